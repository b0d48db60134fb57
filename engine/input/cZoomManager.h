#pragma once
// Zoom listeners: wheel steps and pinch gestures reach every registered listener.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <vector>

class iZoomListener
{
public:
    virtual ~iZoomListener() = default;
    // The cursor position in client pixels and the step (one wheel notch is 1.0).
    virtual void onZoom(const Vector2& position, Float step) = 0;
};

class cZoomManager : public Engine::cSingleton<cZoomManager>
{
public:
    cZoomManager() = default;
    ~cZoomManager() override = default;

    static void notify(const Vector2& position, Float step);
    // The pinch step, once per frame.
    static void process();

    void addListener(iZoomListener* listener) { m_listeners.push_back(listener); }
    void removeListener(iZoomListener* listener);

private:
    std::vector<iZoomListener*> m_listeners;
};
