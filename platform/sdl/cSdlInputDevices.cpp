// Implements: buffered keyboard (key codes from the scancodes, auto-repeats left out), mouse (buttons,
// motion, wheel at 120 per notch) and the first joystick (8 axes, 4 hats, 32 buttons) fed by the SDL event
// pump; keyboard, mouse and joystick states; exclusive mouse as SDL's relative mouse mode; the system cursor.
// Not implemented: joystick hot-plug (the joystick is taken when the devices open; one unplugged later can no
// longer be acquired); the system's swapped-button setting (SDL reports buttons already mapped, so the
// buttons are never reported as swapped).
#include "platform/sdl/cSdlInputDevices.h"

#include "platform/sdl/cSdlEvents.h"
#include "platform/sdl/sdlKeyCodes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Platform::sdl
{

namespace
{

// Offsets of buffered mouse records: x motion at 0, y motion at 4, wheel at 8, button b at 12 + b,
// so button 1 (secondary) lands at 13.
constexpr UInt mouseButtonOffset = 12;
// Joystick record offsets: axis i at 4 * i (0 to 28), hat h at 32 + 4 * h (32 to 44), button b at
// 48 + b (48 to 79).
constexpr UInt joystickHatOffset = 32;
constexpr UInt joystickButtonOffset = 48;
// Limits on what is read and buffered; readJoystickState puts axes 0 to 5 in state.axes and axes 6
// and 7 in state.sliders.
constexpr int joystickAxes = 8;
constexpr int joystickHats = 4;
constexpr int joystickButtons = 32;

// SDL's buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons, as buttons 0 primary, 1 secondary,
// 2 middle, 3 and 4; -1 for buttons beyond the eighth.
int toMouseButton(Uint8 button)
{
    // Example: SDL button 4 gives 3, button 8 gives 7, and button 9 gives -1, which the caller
    // drops.
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return button >= 4 && button <= 8 ? button - 1 : -1;
    }
}

// Axes reach 32768 at the positive end, as the input layer's range asks.
Long toAxis(Sint16 value)
{
    // SDL axes run from -32768 to 32767; only the top value is moved, so the range becomes
    // symmetric and 32766 passes through unchanged.
    return value == 32767 ? 32768 : value;
}

UInt toHatAngle(Uint8 hat)
{
    // Angles in hundredths of a degree, clockwise from up, so right-down is 13500; centred or any
    // other bit combination gives hatCentred.
    switch (hat)
    {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return hatCentred;
    }
}

} // namespace

cSdlInputDevices::~cSdlInputDevices()
{
    // At process exit the event pump's listener list may already be gone: only SDL's own objects are freed.
    if (m_joystick != nullptr && SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        SDL_JoystickClose(m_joystick);
    // Quits the joystick subsystem only when open started it, balancing that one SDL_InitSubSystem
    // call.
    if (m_joystickSubsystem && SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

Bool cSdlInputDevices::open(WindowId window, UInt bufferSize)
{
    // Closing first drops the previous listener and joystick, so a second open neither registers
    // onEvent twice nor leaks the old joystick.
    close();
    for (auto& entry : m_devices)
        entry = sDevice{};
    m_window = window;
    m_bufferSize = bufferSize;
    m_mouse = sMouseState{};
    // Keyboard and mouse are always present; the joystick is marked present only if SDL opens one
    // below.
    device(eInputDevice::Keyboard).exists = true;
    device(eInputDevice::Mouse).exists = true;

    // Starts from SDL's current keyboard focus; with window 0 any focused window counts, otherwise
    // it must be this window.
    m_focused = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        if (SDL_Window* focus = SDL_GetKeyboardFocus())
            m_focused = window == 0 || SDL_GetWindowID(focus) == window;

    // Sets SDL's hints before the joystick subsystem starts, as prepareSdl must run before any
    // part of SDL does.
    prepareSdl();
    m_joystickSubsystem = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (m_joystickSubsystem && SDL_NumJoysticks() > 0)
    {
        // Only the first joystick SDL lists is taken; its instance id filters joystick events in
        // onEvent.
        m_joystick = SDL_JoystickOpen(0);
        if (m_joystick != nullptr)
        {
            m_joystickId = SDL_JoystickInstanceID(m_joystick);
            device(eInputDevice::Joystick).exists = true;
        }
    }

    // The listener captures this, so it must be removed in close before the object goes away while
    // SDL is still pumping events.
    m_listener = addEventListener([this](const SDL_Event& event) { onEvent(event); });
    m_open = true;
    // The result tells whether a joystick was found, not whether opening failed; keyboard and
    // mouse are usable either way.
    return device(eInputDevice::Joystick).exists;
}

void cSdlInputDevices::close()
{
    if (!m_open)
        return;
    m_open = false;
    removeEventListener(m_listener);
    m_listener = 0;
    for (auto& entry : m_devices)
        entry = sDevice{};
    // With every device reset to unacquired, this turns SDL's relative mouse mode off if open left
    // it on.
    applyRelativeMode();
    if (m_joystick != nullptr && SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    m_joystickId = -1;
    if (m_joystickSubsystem && SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_joystickSubsystem = false;
}

void cSdlInputDevices::applyRelativeMode()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    const sDevice& mouse = device(eInputDevice::Mouse);
    // Relative mode needs all three: mouse acquired, exclusive set and focus held, so
    // setFocus(false) alone switches it off.
    SDL_bool relative = mouse.acquired && mouse.exclusive && m_focused ? SDL_TRUE : SDL_FALSE;
    // Compared first so repeated acquire and focus calls do not re-enter SDL's relative mode each
    // time.
    if (SDL_GetRelativeMouseMode() != relative)
        SDL_SetRelativeMouseMode(relative);
}

eDeviceResult cSdlInputDevices::acquire(eInputDevice which)
{
    sDevice& entry = device(which);
    // Without keyboard focus every acquire fails, matching setFocus, which unacquires everything
    // when focus goes.
    if (!entry.exists || !m_focused)
        return eDeviceResult::Other;
    // A joystick removed after open still exists, but its handle is null, so it can no longer be
    // acquired.
    if (which == eInputDevice::Joystick && m_joystick == nullptr)
        return eDeviceResult::Other;
    entry.acquired = true;
    applyRelativeMode();
    return eDeviceResult::Ok;
}

eDeviceResult cSdlInputDevices::unacquire(eInputDevice which)
{
    sDevice& entry = device(which);
    if (!entry.exists)
        return eDeviceResult::Other;
    entry.acquired = false;
    // Unacquiring discards unread records and a pending overflow, so a later acquire starts with
    // an empty buffer.
    entry.buffer.clear();
    entry.overflowed = false;
    applyRelativeMode();
    return eDeviceResult::Ok;
}

eDeviceResult cSdlInputDevices::setExclusive(eInputDevice which, Bool exclusive)
{
    sDevice& entry = device(which);
    if (!entry.exists)
        return eDeviceResult::Other;
    entry.exclusive = exclusive;
    applyRelativeMode();
    return eDeviceResult::Ok;
}

eDeviceResult cSdlInputDevices::readBuffered(eInputDevice which, std::span<sDeviceRecord> records, UInt& count)
{
    count = 0;
    sDevice& entry = device(which);
    if (!entry.exists)
        return eDeviceResult::Other;
    if (!entry.acquired)
        return eDeviceResult::NotAcquired;
    // Example: 10 records queued and room for 4 gives count 4, and the other 6 wait for the next
    // call in arrival order.
    size_t taken = std::min(records.size(), entry.buffer.size());
    std::copy_n(entry.buffer.begin(), taken, records.begin());
    entry.buffer.erase(entry.buffer.begin(), entry.buffer.begin() + static_cast<std::ptrdiff_t>(taken));
    count = static_cast<UInt>(taken);
    // The overflow flag is reported once, after the records that fit have been copied, so count
    // stays valid on BufferOverflow.
    if (entry.overflowed)
    {
        entry.overflowed = false;
        return eDeviceResult::BufferOverflow;
    }
    return eDeviceResult::Ok;
}

eDeviceResult cSdlInputDevices::readKeyboardState(std::span<Byte, 256> keys)
{
    const sDevice& entry = device(eInputDevice::Keyboard);
    if (!entry.acquired)
        return eDeviceResult::NotAcquired;
    // Keys are indexed by the input key code, not the SDL scancode; scancodes that map to code 0
    // are left out.
    std::fill(keys.begin(), keys.end(), Byte{0});
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; state != nullptr && scancode < count; ++scancode)
        if (state[scancode] != 0)
            if (int code = toInputKeyCode(static_cast<SDL_Scancode>(scancode)); code != 0)
                keys[static_cast<size_t>(code)] = pressedBit;
    return eDeviceResult::Ok;
}

eDeviceResult cSdlInputDevices::readMouseState(sMouseState& state)
{
    if (!device(eInputDevice::Mouse).acquired)
        return eDeviceResult::NotAcquired;
    // Motion and wheel are totals since the previous read and restart at zero; button states
    // persist.
    state = m_mouse;
    m_mouse.x = m_mouse.y = m_mouse.wheel = 0;
    return eDeviceResult::Ok;
}

eDeviceResult cSdlInputDevices::readJoystickState(sJoystickState& state)
{
    const sDevice& entry = device(eInputDevice::Joystick);
    if (!entry.exists || m_joystick == nullptr)
        return eDeviceResult::Other;
    if (!entry.acquired)
        return eDeviceResult::NotAcquired;
    // Starts from a fresh state, so axes, hats and buttons the joystick lacks keep the struct's
    // default values.
    state = sJoystickState{};
    int axes = std::min(SDL_JoystickNumAxes(m_joystick), joystickAxes);
    for (int i = 0; i < axes; ++i)
    {
        Long value = toAxis(SDL_JoystickGetAxis(m_joystick, i));
        if (i < 6)
            state.axes[static_cast<size_t>(i)] = value;
        else
            state.sliders[static_cast<size_t>(i - 6)] = value;
    }
    int hats = std::min(SDL_JoystickNumHats(m_joystick), joystickHats);
    for (int i = 0; i < hats; ++i)
        state.hats[static_cast<size_t>(i)] = toHatAngle(SDL_JoystickGetHat(m_joystick, i));
    int buttons = std::min(SDL_JoystickNumButtons(m_joystick), joystickButtons);
    for (int i = 0; i < buttons; ++i)
        state.buttons[static_cast<size_t>(i)] = SDL_JoystickGetButton(m_joystick, i) != 0 ? pressedBit : 0;
    return eDeviceResult::Ok;
}

Bool cSdlInputDevices::mouseButtonsSwapped()
{
    return false;
}

CursorId cSdlInputDevices::getSystemCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    SDL_Cursor* cursor = SDL_GetCursor();
    if (cursor == nullptr)
        return 0;
    // Each distinct cursor is remembered so setSystemCursor accepts only handles handed out here.
    if (std::find(m_cursors.begin(), m_cursors.end(), cursor) == m_cursors.end())
        m_cursors.push_back(cursor);
    return reinterpret_cast<CursorId>(cursor);
}

void cSdlInputDevices::setSystemCursor(CursorId id)
{
    // Only cursors this interface handed out are shown; any other handle is ignored.
    auto* cursor = reinterpret_cast<SDL_Cursor*>(id);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || std::find(m_cursors.begin(), m_cursors.end(), cursor) == m_cursors.end())
        return;
    SDL_SetCursor(cursor);
}

void cSdlInputDevices::push(eInputDevice which, UInt offset, UInt data)
{
    sDevice& entry = device(which);
    if (!entry.acquired)
        return;
    // When the buffer is full the newest record is dropped, older ones are kept and readBuffered
    // reports the overflow.
    if (entry.buffer.size() >= m_bufferSize)
    {
        entry.overflowed = true;
        return;
    }
    entry.buffer.push_back({offset, data});
}

void cSdlInputDevices::setFocus(Bool focused)
{
    m_focused = focused;
    if (!focused)
        for (auto& entry : m_devices)
        {
            // Losing the focus takes the devices away, as foreground devices are.
            entry.acquired = false;
            entry.buffer.clear();
            entry.overflowed = false;
        }
    applyRelativeMode();
}

void cSdlInputDevices::onEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        // With a window given, focus changes of other windows are ignored.
        if (m_window != 0 && event.window.windowID != m_window)
            break;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            setFocus(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            setFocus(false);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Auto-repeats are dropped, so the buffer sees one press and one release per physical key
        // stroke.
        if (event.key.repeat != 0)
            break;
        int code = toInputKeyCode(event.key.keysym.scancode);
        if (code != 0)
            push(eInputDevice::Keyboard, static_cast<UInt>(code), event.type == SDL_KEYDOWN ? pressedBit : 0);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        int button = toMouseButton(event.button.button);
        // Unmapped buttons and an unacquired mouse change neither the buffer nor the button state.
        if (button < 0 || !device(eInputDevice::Mouse).acquired)
            break;
        UInt data = event.type == SDL_MOUSEBUTTONDOWN ? pressedBit : 0;
        m_mouse.buttons[static_cast<size_t>(button)] = static_cast<Byte>(data);
        push(eInputDevice::Mouse, mouseButtonOffset + static_cast<UInt>(button), data);
        break;
    }
    case SDL_MOUSEMOTION:
        if (!device(eInputDevice::Mouse).acquired)
            break;
        // Relative motion adds up between reads; a negative delta is buffered as the UInt with the
        // same bit pattern.
        m_mouse.x += event.motion.xrel;
        m_mouse.y += event.motion.yrel;
        if (event.motion.xrel != 0)
            push(eInputDevice::Mouse, 0, static_cast<UInt>(event.motion.xrel));
        if (event.motion.yrel != 0)
            push(eInputDevice::Mouse, 4, static_cast<UInt>(event.motion.yrel));
        break;
    case SDL_MOUSEWHEEL:
    {
        if (!device(eInputDevice::Mouse).acquired)
            break;
        // Example: preciseY 1.0 gives 120 and 0.5 gives 60; 0.004 rounds to 0 and is dropped. A
        // flipped direction is negated so that sign means the same for every device.
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        auto amount = static_cast<Long>(std::lround(notches * 120.0f));
        if (amount == 0)
            break;
        m_mouse.wheel += amount;
        push(eInputDevice::Mouse, 8, static_cast<UInt>(amount));
        break;
    }
    case SDL_JOYAXISMOTION:
        if (event.jaxis.which == m_joystickId && event.jaxis.axis < joystickAxes)
            push(eInputDevice::Joystick, 4u * event.jaxis.axis, static_cast<UInt>(toAxis(event.jaxis.value)));
        break;
    case SDL_JOYHATMOTION:
        if (event.jhat.which == m_joystickId && event.jhat.hat < joystickHats)
            push(eInputDevice::Joystick, joystickHatOffset + 4u * event.jhat.hat, toHatAngle(event.jhat.value));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event.jbutton.which == m_joystickId && event.jbutton.button < joystickButtons)
            push(eInputDevice::Joystick, joystickButtonOffset + event.jbutton.button,
                 event.type == SDL_JOYBUTTONDOWN ? pressedBit : 0);
        break;
    case SDL_JOYDEVICEREMOVED:
        if (m_joystick != nullptr && event.jdevice.which == m_joystickId)
        {
            // The device stays known to the input layer; it just cannot be acquired any more.
            SDL_JoystickClose(m_joystick);
            // Nulling the handle makes acquire and readJoystickState fail from now on, while
            // exists stays true.
            m_joystick = nullptr;
            sDevice& entry = device(eInputDevice::Joystick);
            entry.acquired = false;
            entry.buffer.clear();
            entry.overflowed = false;
        }
        break;
    default:
        break;
    }
}

} // namespace Platform::sdl

namespace Platform
{

std::unique_ptr<iInputDevices> createInputDevices()
{
    // Every platform build gets its input devices from SDL through this factory.
    return std::make_unique<sdl::cSdlInputDevices>();
}

} // namespace Platform
