#pragma once
// The input devices over SDL2: every keyboard, mouse and joystick event is buffered per device at the moment
// the event pump polls it, as long as the device is acquired; devices can be acquired only while the window
// has the keyboard focus, and losing the focus unacquires them all.
#include "platform/iInputDevices.h"

#include <SDL.h>

#include <deque>
#include <vector>

namespace Platform::sdl
{

class cSdlInputDevices : public iInputDevices
{
public:
    ~cSdlInputDevices() override;

    Bool open(WindowId window, UInt bufferSize) override;
    void close() override;
    eDeviceResult acquire(eInputDevice device) override;
    eDeviceResult unacquire(eInputDevice device) override;
    eDeviceResult setExclusive(eInputDevice device, Bool exclusive) override;
    eDeviceResult readBuffered(eInputDevice device, std::span<sDeviceRecord> records, UInt& count) override;
    eDeviceResult readKeyboardState(std::span<Byte, 256> keys) override;
    eDeviceResult readMouseState(sMouseState& state) override;
    eDeviceResult readJoystickState(sJoystickState& state) override;
    Bool mouseButtonsSwapped() override;
    CursorId getSystemCursor() override;
    void setSystemCursor(CursorId cursor) override;

    // Exposed for tests of the event translation.
    void onEvent(const SDL_Event& event);

private:
    struct sDevice
    {
        Bool exists = false;
        Bool acquired = false;
        Bool exclusive = false;
        Bool overflowed = false;
        std::deque<sDeviceRecord> buffer;
    };

    sDevice& device(eInputDevice which) { return m_devices[static_cast<int>(which)]; }
    void push(eInputDevice which, UInt offset, UInt data);
    void setFocus(Bool focused);
    void applyRelativeMode();

    std::array<sDevice, 3> m_devices;
    UInt m_bufferSize = 0;
    WindowId m_window = 0;
    Bool m_open = false;
    Bool m_focused = false;
    int m_listener = 0;
    Bool m_joystickSubsystem = false;
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_joystickId = -1;
    sMouseState m_mouse;
    std::vector<SDL_Cursor*> m_cursors;
};

} // namespace Platform::sdl
