#pragma once
// The game tests' fixture over a cTestWorld: the stores over small constants and an 800 x 600 window, the test
// pictures, a frame clock whose step the test sets and the frame driver, whose cursor the test puts where it likes;
// on request the renderer's recording device as well. Layout nodes parsed from text live as long as the fixture.
//
//   class cCloudTest : public cWorldFixture
//   {
//   protected:
//       void SetUp() override { start(false); }
//   };
#include "engine/core/cLogic.h"
#include "engine/xml/cXML.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class cWorldFixture : public ::testing::Test
{
protected:
    // The stores, the test pictures, the frame clock and the frame driver; with renderer, a recording device to
    // draw on as well, its calls so far cleared.
    void start(Bool renderer = true)
    {
        world.writeTestPictures();
        world.withFrames();
        world.writeConstants();
        world.writeSettings();
        if (renderer)
            world.withRenderer();
        world.withStores().start();
        if (renderer)
            world.device().calls.clear();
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

    // The frame driver's cursor at a logical position.
    void cursor(Float x, Float y) { logic->getCursorPosition() = Vector2(x, y); }

    // One whole frame of the frame driver with the cursor at a logical position (the window is at the origin).
    void frame(Int x, Int y)
    {
        world.moveCursor(x, y);
        logic->process();
    }

    String syslog() const { return world.syslog(); }

    cTestWorld world;
    cFixedTimer* timer = nullptr;
    cLogic* logic = nullptr;
    std::vector<std::unique_ptr<cXML>> nodes;
};
