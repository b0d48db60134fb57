#include "engine/Ui/cView.h"

#include "engine/Ui/UI.h"
#include "engine/core/cScavenger.h"

#include <algorithm>

namespace
{
std::uint64_t nextSerial()
{
    static std::uint64_t serial = 0;
    return ++serial;
}
} // namespace

cView::cView(cView* parent) : m_serial(nextSerial())
{
    setParent(parent);
}

cView::~cView() noexcept(false)
{
    UI::forget(this);
    while (!m_children.empty())
        delete m_children.back();
    setParent(nullptr);
    cScavenger::forget(this);
}

void cView::setParent(cView* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent != nullptr)
    {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (m_parent != nullptr)
        m_parent->m_children.push_back(this);
}
