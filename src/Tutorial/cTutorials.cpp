#include "src/Tutorial/cTutorials.h"

cTutorials::cTutorials() = default;

cTutorials::~cTutorials() noexcept(false) = default;

Bool cTutorials::tryShowTip(eTip tip, cItem*, const Vector2&, const Bool& force)
{
    if (!force && !isPossible(tip))
        return false;
    m_currentTip = tip;
    return true;
}

Bool cTutorials::tryShowTip(eTip tip, Int, const Vector2&, const Rect&, cView*, Bool force, void (*)(void*))
{
    if (!force && !isPossible(tip))
        return false;
    m_currentTip = tip;
    return true;
}

Bool cTutorials::isPossible(eTip tip) const
{
    return tip >= 0 && tip < Tip_COUNT && !m_done[tip] && m_currentTip == Tip_COUNT;
}

void cTutorials::complete(eTip tip)
{
    if (tip >= 0 && tip < Tip_COUNT)
        m_done[tip] = true;
    if (m_currentTip == tip)
        m_currentTip = Tip_COUNT;
}

void cTutorials::clear()
{
    m_currentTip = Tip_COUNT;
}

void cTutorials::hideTip(eTip tip, Bool)
{
    if (m_currentTip == tip)
        m_currentTip = Tip_COUNT;
}
