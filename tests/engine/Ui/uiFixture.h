#pragma once
// The UI tests' fixture: the renderer fixture's world with the test pictures and the frames part (a frame clock
// with a fixed step and the frame driver, whose cursor the tests set), under the names these tests use. New tests
// take a cTestWorld directly (tests/support/TestWorld.h).
#include "engine/Ui/UI.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/graphics/graphicsFixture.h"
#include "tests/support/cFixedTimer.h"

#include <cstring>
#include <memory>
#include <vector>

class cUiFixture : public cGraphicsFixture
{
protected:
    // The stores, the renderer, the clock and the frame driver, with the test pictures in the data folder.
    void start(bool renderer = true)
    {
        world.writeTestPictures();
        world.withFrames();
        build(R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)", renderer);
        timer = &world.timer();
        logic = &world.logic();
    }

    // A layout node parsed from text; it lives as long as the fixture.
    iXML* node(const String& text)
    {
        nodes.push_back(std::make_unique<cXML>());
        String error;
        if (!cXML::readFromMemory(error, nodes.back().get(), text.data(), static_cast<UInt>(text.size())))
            ADD_FAILURE() << error << " in " << text;
        return nodes.back().get();
    }

    void cursor(Float x, Float y) { logic->getCursorPosition() = Vector2(x, y); }

    // One whole frame of the frame driver with the cursor at a logical position (the window is at the origin).
    void frame(Int x, Int y)
    {
        world.moveCursor(x, y);
        logic->process();
    }

    String syslog() const { return world.syslog(); }

    cFixedTimer* timer = nullptr;
    cLogic* logic = nullptr;
    std::vector<std::unique_ptr<cXML>> nodes;
};
