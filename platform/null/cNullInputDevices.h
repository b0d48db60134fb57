#pragma once
// Scripted input devices for tests: events and states are set by the test, results can be forced, and every
// call the input layer makes is counted. Follows the real devices' rules: events reach a device only while it
// is acquired, and it can be acquired only while the window "has focus".
#include "platform/iInputDevices.h"

#include <deque>
#include <optional>

namespace Platform
{

class cNullInputDevices : public iInputDevices
{
public:
    struct sDevice
    {
        Bool exists = false;
        Bool acquired = false;
        Bool exclusive = false;
        Bool overflowed = false;
        std::deque<sDeviceRecord> buffer;
        // When set, every read of the device answers this instead (and delivers nothing unless a success).
        std::optional<eDeviceResult> forcedRead;
        Int acquireCalls = 0;
        Int unacquireCalls = 0;
        Int bufferedReads = 0;
        Int stateReads = 0;
    };

    Bool open(WindowId window, UInt bufferSize) override;
    void close() override;
    eDeviceResult acquire(eInputDevice device) override;
    eDeviceResult unacquire(eInputDevice device) override;
    eDeviceResult setExclusive(eInputDevice device, Bool exclusive) override;
    eDeviceResult readBuffered(eInputDevice device, std::span<sDeviceRecord> records, UInt& count) override;
    eDeviceResult readKeyboardState(std::span<Byte, 256> keys) override;
    eDeviceResult readMouseState(sMouseState& state) override;
    eDeviceResult readJoystickState(sJoystickState& state) override;
    Bool mouseButtonsSwapped() override
    {
        ++swapQueries;
        return swapped;
    }
    CursorId getSystemCursor() override { return cursor; }
    void setSystemCursor(CursorId id) override
    {
        cursor = id;
        ++cursorSets;
    }

    sDevice& device(eInputDevice which) { return m_devices[static_cast<int>(which)]; }

    // Scripting. Each adds a buffered event (dropped unless the device is acquired) and updates the state.
    void key(UInt code, Bool pressed);
    void mouseButton(UInt button, Bool pressed);
    void mouseMove(Long dx, Long dy);
    void mouseWheel(Long amount);
    void joystickButton(UInt button, Bool pressed);
    // Appends a raw event, as a device that is acquired would buffer it.
    void push(eInputDevice which, UInt offset, UInt data);
    // Loses focus as the window does: every device is unacquired and its buffer emptied.
    void loseFocus();

    // What tests set and inspect.
    Bool joystickAttached = false; // read by open
    Bool focused = true;
    Bool swapped = false;
    Int swapQueries = 0;
    CursorId cursor = 1;
    Int cursorSets = 0;
    Bool isOpen = false;
    WindowId window = 0;
    UInt bufferSize = 0;
    std::array<Byte, 256> keys{};
    sMouseState mouse;
    sJoystickState joystick;

private:
    eDeviceResult check(sDevice& device);

    std::array<sDevice, 3> m_devices;
};

} // namespace Platform
