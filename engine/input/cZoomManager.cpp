#include "engine/input/cZoomManager.h"

#include <algorithm>

void cZoomManager::notify(const Vector2& position, Float step)
{
    if (auto* manager = getInstance())
        for (iZoomListener* listener : manager->m_listeners)
            listener->onZoom(position, step);
}

void cZoomManager::process() {}

void cZoomManager::removeListener(iZoomListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}
