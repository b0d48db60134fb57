/*
 * Fans zoom steps out to listeners. The manager registers itself as the listener of its own pinch
 * detector, so pinch steps and wheel steps from notify both pass through onZoom. The static entry
 * points act on the singleton instance and do nothing without one.
 */
#include "engine/input/cZoomManager.h"

#include <algorithm>

cZoomManager::cZoomManager()
{
    m_pinchDetector.addListener(this);
    m_pinchDetector.setTouchSource(m_touchSource);
}

cZoomManager::~cZoomManager() noexcept
{
    delete m_touchSource;
    m_touchSource = nullptr;
    m_pinchDetector.removeListener(this);
}

void cZoomManager::notify(const Vector2& position, Float delta)
{
    if (auto* manager = getInstance())
        manager->onZoom(position, delta);
}

void cZoomManager::process()
{
    if (auto* manager = getInstance())
        manager->m_pinchDetector.process();
}

void cZoomManager::onZoom(const Vector2& position, Float delta)
{
    // The count is read anew before each call: a listener may add or remove listeners.
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->onZoom(position, delta);
}

void cZoomManager::removeListener(iZoomListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void cZoomManager::setTouchSource(iTouchSource* source)
{
    if (source == m_touchSource)
        return;
    // The old source is deleted before the new one is taken; handing in the same pointer again
    // returns early, so a source in use is never deleted.
    delete m_touchSource;
    m_touchSource = source;
    m_pinchDetector.setTouchSource(source);
}
