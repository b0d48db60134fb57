#include "engine/input/cInput.h"

namespace
{
constexpr eControl controlCount = 1101;
}

cInput::cInput(sContext&) : m_controls(controlCount) {}

cInput::~cInput() = default;

void cInput::bind(eControl control, fHandler handler, cView* view)
{
    if (handler != nullptr && control >= 0 && control < controlCount)
        m_controls[static_cast<size_t>(control)].insert({handler, view});
}

void cInput::unbind(eControl control, ControlHandler handler, cView* view)
{
    if (handler != nullptr && control >= 0 && control < controlCount)
        m_controls[static_cast<size_t>(control)].erase({handler, view});
}

void cInput::insertChar(char16_t) {}

void cInput::insertKey(UInt) {}

void cInput::process() {}

void cInput::acquireDevices() {}

void cInput::unacquireDevices() {}
