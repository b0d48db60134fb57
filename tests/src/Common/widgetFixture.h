#pragma once
// The game's reusable widgets over the text fixture, with scripted input devices: the input exists before the
// frame driver, so whole frames run the input handlers, the button pass and the process walk in their order. The
// cursor is the frame driver's own value (there is no renderer to map a window position).
#include "engine/input/cInput.h"
#include "platform/null/cNullInputDevices.h"
#include "tests/engine/text/textFixture.h"

#include <memory>

class cWidgetFixture : public cTextFixture
{
protected:
    static constexpr UInt escapeKey = Control::key::escape;

    // The input, then the text fixture (stores, string table, frame driver, root view); the frame driver binds
    // the button pass to the input it finds. With a strings file, the string table is read from it instead of the
    // text fixture's.
    void startWidgets(const String& stringsFile = "")
    {
        auto devices = std::make_unique<Platform::cNullInputDevices>();
        m_devices = devices.get();
        Platform::installInputDevices(std::move(devices));
        sContext context;
        context.hWnd = 7;
        input = std::make_unique<cInput>(context);
        input->acquireDevices();
        if (stringsFile.empty())
        {
            startText();
            return;
        }
        world.writeData("sys/strings.xml", stringsFile);
        world.withText();
        start(false);
        strings = &world.strings();
        root = std::make_unique<cView>(nullptr);
        root->show();
        root->enable();
    }

    void TearDown() override
    {
        // Views may unbind from the input while they are deleted: it goes last.
        cTextFixture::TearDown();
        input.reset();
        Platform::installInputDevices(nullptr);
    }

    // One whole frame with the cursor at the point.
    void frame(Float x, Float y)
    {
        cursor(x, y);
        logic->process();
    }
    void frames(Int count, Float x = 0, Float y = 0)
    {
        for (Int i = 0; i < count; ++i)
            frame(x, y);
    }
    // The primary button pressed or released at the point, in one frame.
    void press(Float x, Float y)
    {
        m_devices->mouseButton(0, true);
        frame(x, y);
    }
    void release(Float x, Float y)
    {
        m_devices->mouseButton(0, false);
        frame(x, y);
    }
    // Escape pressed and released in one frame.
    void escape(Float x = 0, Float y = 0)
    {
        m_devices->key(escapeKey, true);
        m_devices->key(escapeKey, false);
        frame(x, y);
    }
    // Wheel notches of 120, positive away from the user, in one frame.
    void wheel(Long notches, Float x, Float y)
    {
        m_devices->mouseWheel(notches * 120);
        frame(x, y);
    }

    Platform::cNullInputDevices* m_devices = nullptr;
    std::unique_ptr<cInput> input;
};
