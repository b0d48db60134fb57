#pragma once
// The input layer: reads the buffered keyboard, mouse and joystick once per frame, together with the typed
// characters and key-down codes the window procedure queued, and hands every event to the handlers bound to
// it. Views own the handlers; a view pointer is only stored, compared and handed back.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"
#include "engine/input/eControl.h"
#include "platform/iInputDevices.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class cView;

using fHandler = void (*)(cView* view);
using ControlHandler = fHandler;
// The character is one UTF-16 code unit.
using fCharHandler = void (*)(UInt character, cView* view);
// The key is the virtual-key code of a key-down message.
using fKeyHandler = void (*)(UInt key, cView* view);
using fMouseHandler = void (*)(eControl control, Long value, cView* view);
using fJoystickHandler = void (*)(eControl control, Long value, cView* view);

// A bound handler and the view it hands back. Within one handler, pairs are ordered by the views' creation
// order (no view first), so the order of calls is the same from run to run.
template <class F> struct sHandler
{
    F m_handler = nullptr;
    cView* m_instance = nullptr;
    std::uint64_t m_serial = 0;
};

template <class F> struct sHandlerOrder
{
    bool operator()(const sHandler<F>& a, const sHandler<F>& b) const
    {
        auto left = reinterpret_cast<std::uintptr_t>(a.m_handler);
        auto right = reinterpret_cast<std::uintptr_t>(b.m_handler);
        if (left != right)
            return left < right;
        if (a.m_serial != b.m_serial)
            return a.m_serial < b.m_serial;
        return reinterpret_cast<std::uintptr_t>(a.m_instance) < reinterpret_cast<std::uintptr_t>(b.m_instance);
    }
};

template <class F> using HANDLER_SET = std::set<sHandler<F>, sHandlerOrder<F>>;

class cInput : public Engine::cSingleton<cInput>
{
public:
    static constexpr eControl controlCount = Control::count;
    static constexpr eControl anyControl = Control::any;
    static constexpr UInt bufferSize = 1024;
    static constexpr UInt queueSize = 1024;

    explicit cInput(sContext& context);
    ~cInput() noexcept(false) override;

    // Binding. Adding ignores a null handler and a pair already bound; removing a pair not bound does nothing.
    // Codes outside 0 to 1100 are ignored.
    virtual void bind(eControl control, fHandler handler, cView* view);
    virtual void unbind(eControl control, ControlHandler handler, cView* view);
    virtual void unbindControl(eControl control);
    // Empties every control set; character, key, mouse and joystick handlers stay bound.
    virtual void unbindAll();
    virtual void bindKeyboard(fCharHandler handler, cView* view);
    virtual void unbindKeyboard();
    virtual void unbindKeyboard(fCharHandler handler, cView* view);
    virtual void bindMouse(fMouseHandler handler, cView* view);
    virtual void unbindMouse(fMouseHandler handler, cView* view);
    virtual void bindKey(fKeyHandler handler, cView* view);
    virtual void unbindKey(fKeyHandler handler, cView* view);
    virtual void unbindKeys();
    virtual void bindJoystick(fJoystickHandler handler, cView* view);
    virtual void unbindJoystick(fJoystickHandler handler, cView* view);

    // Queues filled by the window procedure between frames; an entry beyond 1024 is dropped.
    virtual void insertChar(char16_t character);
    virtual void insertKey(UInt key);
    // The next process delivers a press and a release of the primary button (codes 520 then 512 only).
    virtual void clickCursor();
    // The next process calls every mouse handler with (530, 0).
    virtual void changeCursor();
    // Reads every device and queue once and calls the handlers.
    virtual void process();
    // Whether the key with this key code (0-255) is down; one snapshot serves a whole frame.
    virtual Bool isKeyPresed(eControl key);
    // The readable name of a key code; asking for a code without one stores an empty name for it.
    virtual String& getKeyName(eControl key);
    virtual Bool isExclusiveMouse() { return m_exclusiveMouse; }
    virtual void exclusiveMouse(Bool exclusive);
    virtual Bool hasJoystick() { return m_hasJoystick; }
    virtual void setCursor(Platform::CursorId cursor);
    virtual void restoreCursor();
    virtual Platform::CursorId getCursor() { return m_cursor; }
    virtual Bool isExclusiveJoystick() { return m_exclusiveJoystick; }
    virtual void exclusiveJoystick(Bool exclusive);

    // True when no device refused (an absent joystick counts as success).
    Bool acquireDevices();
    Bool unacquireDevices();
    void getKeyboardStates();

private:
    using CALL_LIST = std::vector<sHandler<fHandler>>;

    void makeKeyNames();
    // True when the read's records may be used; a device that was not acquired is acquired for later frames.
    Bool judge(Platform::eInputDevice device, Platform::eDeviceResult result);
    void appendControl(CALL_LIST& calls, eControl control);
    void readKeyboard(CALL_LIST& calls);
    void readMouse(CALL_LIST& calls);
    void readJoystick(CALL_LIST& calls);
    void updateMouse();
    void updateJoystick();

    Platform::WindowId m_window = 0;
    Platform::iInputDevices* m_devices = nullptr;
    Bool m_hasJoystick = false;
    std::array<Platform::sDeviceRecord, bufferSize> m_keyboardBuffer{};
    std::array<Platform::sDeviceRecord, bufferSize> m_mouseBuffer{};
    std::array<Platform::sDeviceRecord, bufferSize> m_joystickBuffer{};
    std::array<char16_t, queueSize> m_characters{};
    UInt m_characterCount = 0;
    std::array<UInt, queueSize> m_keys{};
    UInt m_keyCount = 0;
    std::vector<HANDLER_SET<fHandler>> m_controls;
    HANDLER_SET<fMouseHandler> m_mouseHandlers;
    HANDLER_SET<fCharHandler> m_charHandlers;
    HANDLER_SET<fKeyHandler> m_keyHandlers;
    HANDLER_SET<fJoystickHandler> m_joystickHandlers;
    std::array<Byte, 256> m_keyStates{};
    Bool m_keyStatesValid = false;
    std::map<eControl, String> m_keyNames;
    Bool m_exclusiveMouse = false;
    Bool m_exclusiveJoystick = false;
    Platform::CursorId m_cursor = 0;
    Platform::CursorId m_savedCursor = 0;
    Bool m_clickPending = false;
    Bool m_cursorChangePending = false;

    // Reused from frame to frame so that a steady frame allocates nothing.
    CALL_LIST m_calls;
    std::vector<sHandler<fCharHandler>> m_charCalls;
    std::vector<sHandler<fKeyHandler>> m_keyCalls;
    std::vector<sHandler<fMouseHandler>> m_mouseCalls;
    std::vector<sHandler<fJoystickHandler>> m_joystickCalls;
};
