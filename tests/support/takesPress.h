#pragma once
// Whether a press of the primary button at a button's place would reach it now, asked without pressing: the button
// pass, run with the logic's pointer there, hovers only the button the press would go to (the topmost window's, none
// beneath a window that covers it, none that is locked or disabled). The pointer is put back and the pass run again,
// so that the look leaves no hover behind and opens no piece's help cloud.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/core/cLogic.h"

inline Bool takesPress(cButtonPrototype* button)
{
    if (button == nullptr || !cView::isValid(button) || !button->isVisible() || !button->isEnabled() ||
        button->isLocked())
        return false;
    Vector2& pointer = cLogic::getInstance()->getCursorPosition();
    const Vector2 rest = pointer;
    pointer = button->getPosition();
    cButtonPrototype::Process();
    const Bool taken = cView::isValid(button) && button->getState() == Engine::BS_HOVER;
    pointer = rest;
    cButtonPrototype::Process();
    return taken;
}
