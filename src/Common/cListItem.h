#pragma once
// A row of a scrollable list: a control of class T whose hit test also asks its parent, so that a row under the
// list's Layout takes a press only inside itself, inside the Layout, inside the list's Mask, and not at all while
// the Layout is locked by a drag.
#include "engine/Ui/cControl.h"

template <class T> class cListItem : public T
{
public:
    explicit cListItem(cView* parent) : T(parent) {}
    cListItem(const cListItem& source) : T(source) {}

    // The control's own turned rectangle, then the parent's test when the parent is a control that is not locked.
    Bool pointInRect(const Vector2& point) override
    {
        if (!this->cControl::pointInRect(point))
            return false;
        auto* parent = dynamic_cast<cControl*>(this->getParent());
        if (parent == nullptr)
            return true;
        return parent->pointInRect(point) && !parent->isLocked();
    }
};
