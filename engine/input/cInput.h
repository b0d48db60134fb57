#pragma once
// The input layer: buffered keyboard, mouse and joystick read once per frame and handed to bound handlers.
#include "engine/core/cSingleton.h"
#include "engine/core/sContext.h"

#include <set>
#include <utility>
#include <vector>

class cView;

using eControl = Int;
using fHandler = void (*)(cView* view);
using ControlHandler = fHandler;
using fCharHandler = void (*)(UInt character, cView* view);
using fKeyHandler = void (*)(UInt key, cView* view);
using fMouseHandler = void (*)(eControl control, Long value, cView* view);
using fJoystickHandler = void (*)(eControl control, Long value, cView* view);

class cInput : public Engine::cSingleton<cInput>
{
public:
    explicit cInput(sContext& context);
    ~cInput() override;

    virtual void bind(eControl control, fHandler handler, cView* view);
    virtual void unbind(eControl control, ControlHandler handler, cView* view);
    virtual void insertChar(char16_t character);
    virtual void insertKey(UInt key);
    virtual void process();

    void acquireDevices();
    void unacquireDevices();

private:
    std::vector<std::set<std::pair<fHandler, cView*>>> m_controls;
};
