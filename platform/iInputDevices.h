#pragma once
// The keyboard, the mouse and the joystick as buffered devices that the input layer polls once per frame, and
// the system cursor. Devices deliver only while acquired; they can be acquired only while the window has focus.
#include "engine/core/Types.h"
#include "platform/sMessage.h"

#include <array>
#include <span>

namespace Platform
{

// A cursor as the engine sees it: an opaque handle that only comes from this interface; 0 is none.
using CursorId = std::uintptr_t;

enum class eInputDevice
{
    Keyboard,
    Mouse,
    Joystick,
};

// The result of a device call. Ok and BufferOverflow are successes; the others deliver nothing.
enum class eDeviceResult
{
    Ok,
    BufferOverflow, // more events arrived than the buffer holds; the buffered ones are still returned
    NotAcquired,    // the device is not acquired; acquire it and read again in a later frame
    InputLost,      // the device was taken away; treat as not acquired
    Other,          // any other failure (the window has no focus, the joystick is gone)
};

inline Bool succeeded(eDeviceResult result)
{
    return result == eDeviceResult::Ok || result == eDeviceResult::BufferOverflow;
}

// One buffered event. offset names the object: for the keyboard the key code (0-255, PC set-1 scan codes);
// for the mouse 0 X, 4 Y, 8 wheel, 12 + b button b (0-7); for the joystick 0-20 the six axes (4 apart),
// 24 and 28 the sliders, 32-44 the hats, 48 + n button n (0-31). For keys and buttons bit 7 of data is set
// while pressed; for axes data is the value (two's complement), for hats the angle.
struct sDeviceRecord
{
    UInt offset = 0;
    UInt data = 0;
};

constexpr UInt pressedBit = 0x80;
constexpr UInt hatCentred = 0xFFFFFFFFu;

// Relative motion since the previous read: X and Y in device units, the wheel 120 per notch, positive away
// from the user. Buttons have bit 7 set while pressed.
struct sMouseState
{
    Long x = 0;
    Long y = 0;
    Long wheel = 0;
    std::array<Byte, 8> buttons{};
};

// Absolute positions: axes and sliders from -32768 to 32768; hats in hundredths of a degree clockwise from
// north, hatCentred when centred (or absent); buttons have bit 7 set while pressed.
struct sJoystickState
{
    std::array<Long, 6> axes{}; // X, Y, Z, rotation X, rotation Y, rotation Z
    std::array<Long, 2> sliders{};
    std::array<UInt, 4> hats{hatCentred, hatCentred, hatCentred, hatCentred};
    std::array<Byte, 32> buttons{};
};

class iInputDevices
{
public:
    virtual ~iInputDevices() = default;

    // Creates the keyboard, the mouse and, when one is attached, the joystick for the window: shared use,
    // not acquired, each buffering up to bufferSize events. Returns whether a joystick exists; a joystick that
    // is unplugged later stays "existing" but can no longer be acquired. Joystick hot-plug is not offered.
    virtual Bool open(WindowId window, UInt bufferSize) = 0;
    // Releases the devices; the interface may be opened again.
    virtual void close() = 0;

    // Acquiring an acquired device succeeds; so does unacquiring an unacquired one. A device that does not
    // exist answers Other.
    virtual eDeviceResult acquire(eInputDevice device) = 0;
    virtual eDeviceResult unacquire(eInputDevice device) = 0;
    // Exclusive use of the mouse hides the cursor and keeps it in the window while acquired. Change it only
    // while the device is unacquired.
    virtual eDeviceResult setExclusive(eInputDevice device, Bool exclusive) = 0;

    // Moves up to records.size() buffered events, oldest first, into records and sets count.
    virtual eDeviceResult readBuffered(eInputDevice device, std::span<sDeviceRecord> records, UInt& count) = 0;
    // One byte per key code, bit 7 set while the key is down. Nothing is written unless the read succeeds.
    virtual eDeviceResult readKeyboardState(std::span<Byte, 256> keys) = 0;
    virtual eDeviceResult readMouseState(sMouseState& state) = 0;
    virtual eDeviceResult readJoystickState(sJoystickState& state) = 0;

    // Whether the user's settings exchange the primary and the secondary mouse button in the events.
    virtual Bool mouseButtonsSwapped() = 0;

    // The system cursor now shown, and showing another one that this interface handed out.
    virtual CursorId getSystemCursor() = 0;
    virtual void setSystemCursor(CursorId cursor) = 0;
};

} // namespace Platform
