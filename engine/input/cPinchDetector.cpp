/*
 * Turns two touch points into zoom steps. Each process call compares the pair's distance with the
 * last call's and reports how much it shrank, at their midpoint, to every listener. A step needs
 * two calls in a row that see the same two identifiers in the same order; the first call for a new
 * pair only records it. Any other point count, or a new source, drops the tracking.
 */
#include "engine/input/cPinchDetector.h"

#include <algorithm>
#include <cmath>

namespace
{

Float distance(const Vector2& a, const Vector2& b)
{
    Float dx = a.x - b.x;
    Float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void cPinchDetector::setTouchSource(iTouchSource* source)
{
    m_touchSource = source;
    m_tracking = false;
}

void cPinchDetector::removeListener(iZoomListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void cPinchDetector::report(const Vector2& position, Float delta)
{
    // The count is read anew before each call: a listener may add or remove listeners.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->onZoom(position, delta);
}

void cPinchDetector::process()
{
    if (m_touchSource == nullptr)
        return;
    if (m_touchSource->getTouchCount() != 2)
    {
        m_tracking = false;
        return;
    }
    Int a = m_touchSource->getTouchId(0);
    Int b = m_touchSource->getTouchId(1);
    Vector2 pa = m_touchSource->getTouchPosition(a);
    Vector2 pb = m_touchSource->getTouchPosition(b);
    if (m_tracking && a == m_firstId && b == m_secondId)
    {
        Float d = distance(pa, pb);
        Vector2 centre((pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f);
        // Positive when the points came closer: a last distance of 100 and a new one of 80 give a
        // step of 20.
        Float delta = m_lastDistance - d;
        m_lastDistance = d;
        report(centre, delta);
        return;
    }
    m_firstId = a;
    m_secondId = b;
    m_lastDistance = distance(pa, pb);
    m_tracking = true;
}
