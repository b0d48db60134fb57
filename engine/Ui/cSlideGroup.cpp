/*
 * Moves views by one vertical offset. process() turns elapsed timer time into whole units and
 * steps the offset toward the limit or toward 0, in the direction grow() or shrink() chose.
 * apply() then places each live control at its base position minus the offset and drops entries
 * whose views are gone. Base positions are recorded when views are added.
 */
#include "engine/Ui/cSlideGroup.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "engine/core/cTimer.h"

#include <cmath>

namespace
{

// A last time below this means process() has not run yet, and the first call only records the
// time.
constexpr Float notStarted = 0.00001f;
// Position units per second.
constexpr Float speed = 350 * 2;

} // namespace

void cSlideGroup::process()
{
    Engine::guard("void cSlideGroup::process()", [&] {
        auto* timer = cTimer::getInstance();
        if (timer == nullptr)
            return;
        if (m_lastTime < notStarted)
            m_lastTime = timer->getTotalTime();
        const Float now = timer->getTotalTime();
        Float step = (now - m_lastTime) * speed;
        // Time that does not make a whole unit yet carries over to the next frame.
        if (!(step >= 1))
            return;
        // For example, a 1/60 second frame gives 11.67 units, floored to 11; since m_lastTime
        // moves to now, the 0.67 is not carried over.
        step = std::floor(step);
        m_lastTime = now;
        if (m_growing)
        {
            if (m_offset >= m_limit)
                return;
            m_offset += step;
            if (m_offset > m_limit)
                m_offset = m_limit;
        }
        else
        {
            // An offset that lands exactly on 0 stops here on the next step without m_done being
            // set.
            if (m_offset <= 0)
                return;
            m_offset -= step;
            if (m_offset < 0)
            {
                m_offset = 0;
                m_done = true;
            }
        }
        apply();
    });
}

void cSlideGroup::addView(cView* view)
{
    if (view == nullptr)
        return;
    // Adding the same view again replaces its entry and takes its current position as the base
    // again.
    m_views[view->getSerial()] = {view};
    if (auto* control = dynamic_cast<cControl*>(view))
        m_basePositions[view->getSerial()] = control->getPosition();
}

void cSlideGroup::addScreen(cView* screen, const UI::VIEW_SET& backgroundViews)
{
    if (screen == nullptr)
        return;
    // The set's address is kept, not a copy, so the set must stay valid while the screen lives.
    m_screens[screen->getSerial()] = {screen, &backgroundViews};
    for (cView* view : backgroundViews)
        if (auto* control = dynamic_cast<cControl*>(view))
            m_basePositions[view->getSerial()] = control->getPosition();
}

void cSlideGroup::setBasePosition(const cView* view, const Vector2& base)
{
    if (view != nullptr)
        m_basePositions[view->getSerial()] = base;
}

Vector2 cSlideGroup::getBasePosition(const cView* view)
{
    return m_basePositions[view->getSerial()];
}

void cSlideGroup::grow(Float limit)
{
    m_growing = true;
    m_limit = limit;
    m_done = false;
}

void cSlideGroup::shrink()
{
    m_growing = false;
    m_done = false;
}

void cSlideGroup::place(cView* view)
{
    auto* control = dynamic_cast<cControl*>(view);
    if (control == nullptr)
        return;
    const Vector2 base = getBasePosition(view);
    // For a base of (100, 400) and an offset of 50, the control goes to (100, 350).
    control->setPosition(Vector2(base.x, base.y - m_offset));
}

void cSlideGroup::apply()
{
    // A screen or view that is gone is passed over and forgotten.
    for (auto it = m_screens.begin(); it != m_screens.end();)
    {
        if (!cView::isAlive(it->second.screen, it->first))
        {
            it = m_screens.erase(it);
            continue;
        }
        for (cView* view : *it->second.views)
            if (cView::isValid(view))
                place(view);
        ++it;
    }
    for (auto it = m_views.begin(); it != m_views.end();)
    {
        // A view that is gone loses its base position too, since its serial keys both maps.
        if (it->second.view == nullptr || !cView::isAlive(it->second.view, it->first))
        {
            m_basePositions.erase(it->first);
            it = m_views.erase(it);
            continue;
        }
        place(it->second.view);
        ++it;
    }
}
