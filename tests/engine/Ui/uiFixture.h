#pragma once
// The UI over the recording renderer: the file index, the resource cache, the stores and cGraphics of the
// graphics fixture, plus a frame clock with a fixed step and the frame driver, whose cursor the tests set.
#include "engine/Ui/UI.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/xml/cXML.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/graphics/graphicsFixture.h"

#include <cstring>
#include <memory>
#include <vector>

// A frame clock whose every frame lasts the same time.
class cFixedTimer : public cTimer
{
public:
    Float getFrameTime() const override { return step; }
    Float getScaledFrameTime() const override { return step; }
    Float step = 1.0f / 60;
};

class cUiFixture : public cGraphicsFixture
{
protected:
    // The stores, the renderer, the clock and the frame driver, with a few pictures in the data folder.
    void start(bool renderer = true)
    {
        writeFile("ui/white.png", Fixtures::makePng(Fixtures::Bytes(8 * 8 * 4, 0xFF), 8, 8, ePngPixels::rgba));
        writeFile("ui/other.png", Fixtures::makePng(Fixtures::Bytes(4 * 4 * 4, 0xFF), 4, 4, ePngPixels::rgba));
        world.writeData("ui/sheet.atlas", R"(<sheet texture="ui/sheet.png">
            <frame id="Play" rect="10,20,41,51" source_size="40,40" source_offset="2,3"/>
            <frame id="plain" rect="0,0,63,31"/>
        </sheet>)");
        writeFile("ui/sheet.png", Fixtures::makePng(Fixtures::Bytes(64 * 64 * 4, 0xFF), 64, 64, ePngPixels::rgba));
        build(R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)", renderer);
        timer = std::make_unique<cFixedTimer>();
        logic = std::make_unique<cLogic>();
    }

    void TearDown() override
    {
        cScavenger::freeAll();
        logic.reset();
        timer.reset();
        cGraphicsFixture::TearDown();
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
        world.windows().cursorX = x;
        world.windows().cursorY = y;
        logic->process();
    }

    String syslog() const { return cTestWorld::readFile(world.current / "syslog.log"); }

    std::unique_ptr<cFixedTimer> timer;
    std::unique_ptr<cLogic> logic;
    std::vector<std::unique_ptr<cXML>> nodes;
};
