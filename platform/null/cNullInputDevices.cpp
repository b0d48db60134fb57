// Implements: scripted keyboard, mouse and joystick with the acquire rules of the real devices.
// Not implemented: any real device; nothing happens unless a test scripts it.
#include "platform/null/cNullInputDevices.h"

#include <algorithm>
#include <memory>

namespace Platform
{

// Rebuilds every device record from scratch, which also clears counters, buffers and any forced
// result. The keyboard and mouse always exist, but the joystick exists only if the test set
// joystickAttached before this call. The return value reports that same joystick flag.
Bool cNullInputDevices::open(WindowId target, UInt size)
{
    for (auto& entry : m_devices)
        entry = sDevice{};
    device(eInputDevice::Keyboard).exists = true;
    device(eInputDevice::Mouse).exists = true;
    device(eInputDevice::Joystick).exists = joystickAttached;
    keys.fill(0);
    mouse = sMouseState{};
    joystick = sJoystickState{};
    window = target;
    bufferSize = size;
    isOpen = true;
    return joystickAttached;
}

// Only existence and acquisition are dropped, so buffers and counters survive for inspection.
// Later reads answer Other unless a forced result is set.
void cNullInputDevices::close()
{
    for (auto& entry : m_devices)
        entry.exists = entry.acquired = false;
    isOpen = false;
}

eDeviceResult cNullInputDevices::acquire(eInputDevice which)
{
    sDevice& entry = device(which);
    // The call is counted before any check, so refused attempts show up in acquireCalls too.
    ++entry.acquireCalls;
    // After loseFocus, every acquire fails with Other until the test sets focused back to true.
    if (!entry.exists || !focused)
        return eDeviceResult::Other;
    entry.acquired = true;
    return eDeviceResult::Ok;
}

eDeviceResult cNullInputDevices::unacquire(eInputDevice which)
{
    sDevice& entry = device(which);
    ++entry.unacquireCalls;
    if (!entry.exists)
        return eDeviceResult::Other;
    entry.acquired = false;
    return eDeviceResult::Ok;
}

eDeviceResult cNullInputDevices::setExclusive(eInputDevice which, Bool exclusive)
{
    sDevice& entry = device(which);
    if (!entry.exists)
        return eDeviceResult::Other;
    entry.exclusive = exclusive;
    return eDeviceResult::Ok;
}

eDeviceResult cNullInputDevices::check(sDevice& entry)
{
    // A forced result wins even over a device that does not exist. Only after that come missing
    // (Other) and then not acquired (NotAcquired).
    if (entry.forcedRead)
        return *entry.forcedRead;
    if (!entry.exists)
        return eDeviceResult::Other;
    if (!entry.acquired)
        return eDeviceResult::NotAcquired;
    return eDeviceResult::Ok;
}

eDeviceResult cNullInputDevices::readBuffered(eInputDevice which, std::span<sDeviceRecord> records, UInt& count)
{
    sDevice& entry = device(which);
    ++entry.bufferedReads;
    // Zeroed first so that a failed read reports no records.
    count = 0;
    eDeviceResult result = check(entry);
    if (!succeeded(result))
        return result;
    // Records are taken from the front. With 5 buffered and a span of 2, this read returns 2 and
    // the other 3 wait for the next read.
    size_t taken = std::min(records.size(), entry.buffer.size());
    std::copy_n(entry.buffer.begin(), taken, records.begin());
    entry.buffer.erase(entry.buffer.begin(), entry.buffer.begin() + static_cast<std::ptrdiff_t>(taken));
    count = static_cast<UInt>(taken);
    // Overflow is reported once, alongside whatever records were delivered, and is then cleared.
    if (entry.overflowed)
    {
        entry.overflowed = false;
        return eDeviceResult::BufferOverflow;
    }
    return result;
}

eDeviceResult cNullInputDevices::readKeyboardState(std::span<Byte, 256> out)
{
    sDevice& entry = device(eInputDevice::Keyboard);
    ++entry.stateReads;
    eDeviceResult result = check(entry);
    if (succeeded(result))
        std::copy(keys.begin(), keys.end(), out.begin());
    return result;
}

eDeviceResult cNullInputDevices::readMouseState(sMouseState& state)
{
    sDevice& entry = device(eInputDevice::Mouse);
    ++entry.stateReads;
    eDeviceResult result = check(entry);
    if (!succeeded(result))
        return result;
    // The caller gets the accumulated motion before it is reset.
    state = mouse;
    // Motion is relative: a read takes it away.
    mouse.x = mouse.y = mouse.wheel = 0;
    return result;
}

eDeviceResult cNullInputDevices::readJoystickState(sJoystickState& state)
{
    sDevice& entry = device(eInputDevice::Joystick);
    ++entry.stateReads;
    eDeviceResult result = check(entry);
    if (succeeded(result))
        state = joystick;
    return result;
}

void cNullInputDevices::push(eInputDevice which, UInt offset, UInt data)
{
    sDevice& entry = device(which);
    // Events for a missing or unacquired device vanish silently, with no overflow mark.
    if (!entry.exists || !entry.acquired)
        return;
    // Once bufferSize records are held, new events are dropped and the overflow is flagged. With a
    // bufferSize of 0, every pushed event overflows.
    if (entry.buffer.size() >= bufferSize)
    {
        entry.overflowed = true;
        return;
    }
    entry.buffer.push_back({offset, data});
}

void cNullInputDevices::key(UInt code, Bool pressed)
{
    // The state array changes only while the keyboard is acquired and the code is below 256. The
    // buffered event still goes through push's own checks.
    if (code < keys.size() && device(eInputDevice::Keyboard).acquired)
        keys[code] = pressed ? pressedBit : 0;
    push(eInputDevice::Keyboard, code, pressed ? pressedBit : 0);
}

void cNullInputDevices::mouseButton(UInt button, Bool pressed)
{
    if (button < mouse.buttons.size() && device(eInputDevice::Mouse).acquired)
        mouse.buttons[button] = pressed ? pressedBit : 0;
    // Buttons are buffered at offset 12 plus their index, so button 1 becomes offset 13.
    push(eInputDevice::Mouse, 12 + button, pressed ? pressedBit : 0);
}

void cNullInputDevices::mouseMove(Long dx, Long dy)
{
    if (!device(eInputDevice::Mouse).acquired)
        return;
    mouse.x += dx;
    mouse.y += dy;
    // An axis with zero motion adds no event. Negative deltas are stored as their UInt conversion.
    if (dx != 0)
        push(eInputDevice::Mouse, 0, static_cast<UInt>(dx));
    if (dy != 0)
        push(eInputDevice::Mouse, 4, static_cast<UInt>(dy));
}

void cNullInputDevices::mouseWheel(Long amount)
{
    if (!device(eInputDevice::Mouse).acquired)
        return;
    mouse.wheel += amount;
    push(eInputDevice::Mouse, 8, static_cast<UInt>(amount));
}

void cNullInputDevices::joystickButton(UInt button, Bool pressed)
{
    if (button < joystick.buttons.size() && device(eInputDevice::Joystick).acquired)
        joystick.buttons[button] = pressed ? pressedBit : 0;
    // Joystick buttons are buffered at offset 48 plus their index.
    push(eInputDevice::Joystick, 48 + button, pressed ? pressedBit : 0);
}

void cNullInputDevices::loseFocus()
{
    focused = false;
    // Counters, the key array and the mouse and joystick states are left as they were.
    for (auto& entry : m_devices)
    {
        entry.acquired = false;
        entry.buffer.clear();
        entry.overflowed = false;
    }
}

// The factory hands out the scripted devices in place of real ones.
std::unique_ptr<iInputDevices> createInputDevices()
{
    return std::make_unique<cNullInputDevices>();
}

} // namespace Platform
