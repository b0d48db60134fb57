#include "engine/Ui/cControl.h"

#include "engine/Ui/UI.h"

cControl::cControl(cView* parent) : cView(parent) {}

cControl::~cControl() noexcept(false)
{
    if (m_inDrawList)
        UI::removeControl(this);
}

void cControl::showed()
{
    if (!m_inDrawList)
        UI::addControl(this);
    cView::showed();
}

void cControl::hid()
{
    if (m_inDrawList)
        UI::removeControl(this);
    cView::hid();
}
