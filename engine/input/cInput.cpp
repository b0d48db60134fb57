/*
 * Turns buffered keyboard, mouse and joystick records into calls to handlers bound by views, once
 * per frame in process. Handlers are kept as pairs of handler, view and the view's serial: one set
 * per control, plus sets for characters, key codes, mouse movement and joystick axes. process
 * first delivers the queued characters and key codes. It then collects the control handlers for
 * every buffered record, and the anyControl handlers with each one, into a list and calls them.
 * Last it reports mouse and joystick movement. The keyboard snapshot read by isKeyPresed is taken
 * on demand and kept until the end of the next process.
 */
#include "engine/input/cInput.h"

#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"
#include "engine/input/KeyNames.h"
#include "platform/Platform.h"

using Platform::eDeviceResult;
using Platform::eInputDevice;

namespace
{

// Device offsets of the mouse buttons and the joystick buttons in the buffered records.
constexpr UInt mouseButtonFirst = 12;
constexpr UInt mouseButtonLast = 19;
constexpr UInt joystickButtonFirst = 48;
constexpr UInt joystickButtonLast = 79;

Bool isPressed(const Platform::sDeviceRecord& record)
{
    return (record.data & Platform::pressedBit) != 0;
}

// Used by bind, unbind and unbindControl, so a control out of range is ignored without any error.
Bool validControl(eControl control)
{
    return control >= 0 && control < cInput::controlCount;
}

// The pair records the view's serial at bind time beside its address. A null view gets serial 0.
template <class F> sHandler<F> makePair(F handler, cView* view)
{
    return sHandler<F>{handler, view, view != nullptr ? view->getSerial() : 0};
}

// A null handler is never added or removed.
template <class F> void add(HANDLER_SET<F>& set, F handler, cView* view)
{
    if (handler != nullptr)
        set.insert(makePair(handler, view));
}

template <class F> void remove(HANDLER_SET<F>& set, F handler, cView* view)
{
    if (handler != nullptr)
        set.erase(makePair(handler, view));
}

// Handlers are called from this snapshot rather than from the set, so a handler that binds or
// unbinds does not change the loop it is running in.
template <class F> void copyInto(std::vector<sHandler<F>>& list, const HANDLER_SET<F>& set)
{
    list.assign(set.begin(), set.end());
}

} // namespace

// m_controls holds one handler set per control before the body runs, so unbindAll has a set to
// clear for every control.
cInput::cInput(sContext& context) : m_controls(static_cast<size_t>(controlCount))
{
    Engine::guard("cInput::cInput(sContext &context)", [&] {
        m_window = context.hWnd;
        m_devices = &Platform::inputDevices();
        // The cursor shown at start is kept so that the destructor and restoreCursor can set it
        // back.
        m_savedCursor = m_devices->getSystemCursor();
        makeKeyNames();
        unbindAll();
        // The devices are created in shared use and not acquired; activation acquires them.
        m_hasJoystick = m_devices->open(m_window, bufferSize);
    });
}

cInput::~cInput() noexcept(false)
{
    Engine::guard("cInput::~cInput()", [&] {
        if (m_devices != nullptr)
        {
            m_devices->close();
            m_devices->setSystemCursor(m_savedCursor);
        }
        m_devices = nullptr;
    });
}

void cInput::makeKeyNames()
{
    for (const sKeyName& entry : keyNameTable())
        m_keyNames[entry.code] = entry.name;
}

String& cInput::getKeyName(eControl key)
{
    return m_keyNames[key];
}

void cInput::bind(eControl control, fHandler handler, cView* view)
{
    if (validControl(control))
        add(m_controls[static_cast<size_t>(control)], handler, view);
}

void cInput::unbind(eControl control, ControlHandler handler, cView* view)
{
    if (validControl(control))
        remove(m_controls[static_cast<size_t>(control)], handler, view);
}

void cInput::unbindControl(eControl control)
{
    if (validControl(control))
        m_controls[static_cast<size_t>(control)].clear();
}

void cInput::unbindAll()
{
    for (auto& set : m_controls)
        set.clear();
}

void cInput::bindKeyboard(fCharHandler handler, cView* view)
{
    add(m_charHandlers, handler, view);
}

void cInput::unbindKeyboard()
{
    m_charHandlers.clear();
}

void cInput::unbindKeyboard(fCharHandler handler, cView* view)
{
    remove(m_charHandlers, handler, view);
}

void cInput::bindMouse(fMouseHandler handler, cView* view)
{
    add(m_mouseHandlers, handler, view);
}

void cInput::unbindMouse(fMouseHandler handler, cView* view)
{
    remove(m_mouseHandlers, handler, view);
}

void cInput::bindKey(fKeyHandler handler, cView* view)
{
    add(m_keyHandlers, handler, view);
}

void cInput::unbindKey(fKeyHandler handler, cView* view)
{
    remove(m_keyHandlers, handler, view);
}

void cInput::unbindKeys()
{
    m_keyHandlers.clear();
}

void cInput::bindJoystick(fJoystickHandler handler, cView* view)
{
    add(m_joystickHandlers, handler, view);
}

void cInput::unbindJoystick(fJoystickHandler handler, cView* view)
{
    remove(m_joystickHandlers, handler, view);
}

// Characters past queueSize in one frame are dropped. process delivers the queue and then empties
// it.
void cInput::insertChar(char16_t character)
{
    if (m_characterCount < queueSize)
        m_characters[m_characterCount++] = character;
}

void cInput::insertKey(UInt key)
{
    // Key codes past queueSize in one frame are dropped, just as characters are.
    if (m_keyCount < queueSize)
        m_keys[m_keyCount++] = key;
}

// Only marks the click. process later fires the primaryPressed and then the primaryReleased
// handlers.
void cInput::clickCursor()
{
    m_clickPending = true;
}

// process answers this by calling every mouse handler with the wheel control and a value of 0.
void cInput::changeCursor()
{
    m_cursorChangePending = true;
}

void cInput::getKeyboardStates()
{
    m_keyStates.fill(0);
    // The result does not matter: a keyboard that cannot be read reads as all keys up.
    m_devices->readKeyboardState(m_keyStates);
    m_keyStatesValid = true;
}

Bool cInput::isKeyPresed(eControl key)
{
    // A code outside the state array reads as up, without reading the keyboard.
    if (key < 0 || key >= static_cast<eControl>(m_keyStates.size()))
        return false;
    if (!m_keyStatesValid)
        getKeyboardStates();
    return (m_keyStates[static_cast<size_t>(key)] & Platform::pressedBit) != 0;
}

// Tells the readers whether to use the records. An overflowed buffer still counts as usable, while
// any failure skips the device for this frame.
Bool cInput::judge(eInputDevice device, eDeviceResult result)
{
    switch (result)
    {
    case eDeviceResult::Ok:
    case eDeviceResult::BufferOverflow:
        return true;
    // A device taken away is acquired again like one that was never acquired, rather than ending the game.
    case eDeviceResult::NotAcquired:
    case eDeviceResult::InputLost:
        m_devices->acquire(device);
        return false;
    default:
        return false;
    }
}

// Each record also fires the anyControl handlers, after the control's own. For example, a key with
// two handlers bound plus one anyControl handler adds three calls.
void cInput::appendControl(CALL_LIST& calls, eControl control)
{
    const auto& set = m_controls[static_cast<size_t>(control)];
    calls.insert(calls.end(), set.begin(), set.end());
    const auto& any = m_controls[static_cast<size_t>(anyControl)];
    calls.insert(calls.end(), any.begin(), any.end());
}

void cInput::readKeyboard(CALL_LIST& calls)
{
    UInt count = 0;
    if (!judge(eInputDevice::Keyboard, m_devices->readBuffered(eInputDevice::Keyboard, m_keyboardBuffer, count)))
        return;
    // The loop stops at bufferSize even if the device reports a larger count, so it never reads
    // past the buffer.
    for (UInt i = 0; i < count && i < bufferSize; ++i)
    {
        const auto& record = m_keyboardBuffer[i];
        if (record.offset > 255)
            continue;
        // A press maps to the offset plus keyPressedOffset, and a release to the offset itself.
        // Offset 30 pressed gives control 30 + keyPressedOffset.
        appendControl(calls,
                      static_cast<eControl>(record.offset) + (isPressed(record) ? Control::keyPressedOffset : 0));
    }
}

void cInput::readMouse(CALL_LIST& calls)
{
    UInt count = 0;
    if (!judge(eInputDevice::Mouse, m_devices->readBuffered(eInputDevice::Mouse, m_mouseBuffer, count)))
        return;
    // The swap setting is read only when there are records. When it is set, the primary and
    // secondary controls trade places for both press and release.
    Bool swapped = count > 0 && m_devices->mouseButtonsSwapped();
    for (UInt i = 0; i < count && i < bufferSize; ++i)
    {
        const auto& record = m_mouseBuffer[i];
        if (record.offset < mouseButtonFirst || record.offset > mouseButtonLast)
            continue;
        // For example, offset 13 pressed gives mousePressedFirst + 1, and offset 12 released gives
        // mouseReleasedFirst.
        eControl control = (isPressed(record) ? Control::mousePressedFirst : Control::mouseReleasedFirst) +
                           static_cast<eControl>(record.offset - mouseButtonFirst);
        if (swapped)
        {
            switch (control)
            {
            case Control::primaryReleased:
                control = Control::secondaryReleased;
                break;
            case Control::secondaryReleased:
                control = Control::primaryReleased;
                break;
            case Control::primaryPressed:
                control = Control::secondaryPressed;
                break;
            case Control::secondaryPressed:
                control = Control::primaryPressed;
                break;
            default:
                break;
            }
        }
        appendControl(calls, control);
    }
}

void cInput::readJoystick(CALL_LIST& calls)
{
    if (!hasJoystick())
        return;
    UInt count = 0;
    if (!judge(eInputDevice::Joystick, m_devices->readBuffered(eInputDevice::Joystick, m_joystickBuffer, count)))
        return;
    for (UInt i = 0; i < count && i < bufferSize; ++i)
    {
        const auto& record = m_joystickBuffer[i];
        if (record.offset < joystickButtonFirst || record.offset > joystickButtonLast)
            continue;
        // For example, offset 50 released gives joystickReleasedFirst + 2.
        appendControl(calls, (isPressed(record) ? Control::joystickPressedFirst : Control::joystickReleasedFirst) +
                                 static_cast<eControl>(record.offset - joystickButtonFirst));
    }
}

void cInput::updateMouse()
{
    Platform::sMouseState state;
    if (!judge(eInputDevice::Mouse, m_devices->readMouseState(state)))
        return;
    copyInto(m_mouseCalls, m_mouseHandlers);
    for (const auto& pair : m_mouseCalls)
    {
        // Each of the three values is reported only when it is not zero.
        if (state.x != 0)
            pair.m_handler(Control::mouseX, state.x, pair.m_instance);
        if (state.y != 0)
            pair.m_handler(Control::mouseY, state.y, pair.m_instance);
        if (state.wheel != 0)
            pair.m_handler(Control::mouseWheel, state.wheel, pair.m_instance);
    }
}

void cInput::updateJoystick()
{
    if (!hasJoystick())
        return;
    Platform::sJoystickState state;
    if (!judge(eInputDevice::Joystick, m_devices->readJoystickState(state)))
        return;
    // Six axes and then two sliders, delivered as controls joystickAxisFirst to joystickAxisFirst
    // + 7.
    const Long values[8] = {state.axes[0], state.axes[1], state.axes[2],    state.axes[3],
                            state.axes[4], state.axes[5], state.sliders[0], state.sliders[1]};
    copyInto(m_joystickCalls, m_joystickHandlers);
    for (const auto& pair : m_joystickCalls)
    {
        // Every axis is reported every frame, moved or not; a centred hat is not reported.
        for (eControl i = 0; i < 8; ++i)
            pair.m_handler(Control::joystickAxisFirst + i, values[i], pair.m_instance);
        for (eControl i = 0; i < 4; ++i)
            if (UInt hat = state.hats[static_cast<size_t>(i)]; hat != Platform::hatCentred)
                pair.m_handler(Control::joystickHatFirst + i, static_cast<Long>(hat), pair.m_instance);
    }
}

void cInput::process()
{
    Engine::guard("void cInput::process()", [&] {
        // Left Alt held discards the frame's characters and key codes, so Alt+Enter types nothing.
        if (!m_charHandlers.empty() && !isKeyPresed(Control::key::leftAlt))
        {
            copyInto(m_charCalls, m_charHandlers);
            for (UInt i = 0; i < m_characterCount; ++i)
                for (const auto& pair : m_charCalls)
                    pair.m_handler(m_characters[i], pair.m_instance);
        }
        // The queue is emptied even when no handler is bound or Alt is held, so nothing carries
        // over into the next frame.
        m_characterCount = 0;

        if (!m_keyHandlers.empty() && !isKeyPresed(Control::key::leftAlt))
        {
            copyInto(m_keyCalls, m_keyHandlers);
            for (UInt i = 0; i < m_keyCount; ++i)
                for (const auto& pair : m_keyCalls)
                    pair.m_handler(m_keys[i], pair.m_instance);
        }
        m_keyCount = 0;

        // Pairs are copied before any is called: binding changes made by handlers apply from the next delivery.
        m_calls.clear();
        readKeyboard(m_calls);
        readMouse(m_calls);
        readJoystick(m_calls);
        // A click from clickCursor fires the primary press and release handlers after the devices'
        // records. The anyControl handlers are not added for it.
        if (m_clickPending)
        {
            m_clickPending = false;
            const auto& pressed = m_controls[static_cast<size_t>(Control::primaryPressed)];
            const auto& released = m_controls[static_cast<size_t>(Control::primaryReleased)];
            m_calls.insert(m_calls.end(), pressed.begin(), pressed.end());
            m_calls.insert(m_calls.end(), released.begin(), released.end());
        }
        for (const auto& handler : m_calls)
            Engine::guard("handler.m_handler(handler.m_instance) \"input\\\\InputWin\" 519",
                          [&] { handler.m_handler(handler.m_instance); });
        m_calls.clear();

        if (m_cursorChangePending)
        {
            m_cursorChangePending = false;
            copyInto(m_mouseCalls, m_mouseHandlers);
            for (const auto& pair : m_mouseCalls)
                pair.m_handler(Control::mouseWheel, 0, pair.m_instance);
        }

        updateMouse();
        updateJoystick();
        // The next isKeyPresed reads the keyboard afresh, including the Alt checks at the start of
        // the next process.
        m_keyStatesValid = false;
    });
}

Bool cInput::acquireDevices()
{
    // All three acquires are attempted even when one fails. Without a joystick, the joystick
    // counts as acquired.
    Bool keyboard = Platform::succeeded(m_devices->acquire(eInputDevice::Keyboard));
    Bool mouse = Platform::succeeded(m_devices->acquire(eInputDevice::Mouse));
    Bool joystick = !hasJoystick() || Platform::succeeded(m_devices->acquire(eInputDevice::Joystick));
    return keyboard && mouse && joystick;
}

Bool cInput::unacquireDevices()
{
    // As with acquiring, all devices are tried, and a missing joystick counts as success.
    Bool keyboard = Platform::succeeded(m_devices->unacquire(eInputDevice::Keyboard));
    Bool mouse = Platform::succeeded(m_devices->unacquire(eInputDevice::Mouse));
    Bool joystick = !hasJoystick() || Platform::succeeded(m_devices->unacquire(eInputDevice::Joystick));
    return keyboard && mouse && joystick;
}

void cInput::exclusiveMouse(Bool exclusive)
{
    // Calling again with the same mode does nothing. Otherwise the mouse is unacquired around the
    // mode change and acquired again.
    if (exclusive == m_exclusiveMouse)
        return;
    m_exclusiveMouse = exclusive;
    m_devices->unacquire(eInputDevice::Mouse);
    m_devices->setExclusive(eInputDevice::Mouse, exclusive);
    m_devices->acquire(eInputDevice::Mouse);
}

void cInput::exclusiveJoystick(Bool exclusive)
{
    // Without a joystick, nothing is changed and the recorded mode stays as it was.
    if (!hasJoystick() || exclusive == m_exclusiveJoystick)
        return;
    m_exclusiveJoystick = exclusive;
    m_devices->unacquire(eInputDevice::Joystick);
    m_devices->setExclusive(eInputDevice::Joystick, exclusive);
    m_devices->acquire(eInputDevice::Joystick);
}

void cInput::setCursor(Platform::CursorId cursor)
{
    // Repeat calls with the same cursor do not reach the devices.
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_devices->setSystemCursor(cursor);
}

void cInput::restoreCursor()
{
    // m_cursor is reset as well, so that a later setCursor with any other cursor takes effect.
    m_cursor = m_savedCursor;
    m_devices->setSystemCursor(m_savedCursor);
}
