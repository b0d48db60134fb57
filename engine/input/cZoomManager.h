#pragma once
// The zoom-listener manager: wheel turns from the window procedure and pinch steps from its own detector reach
// every zoom listener in the order they were added. Listeners are not owned; the touch source is.
#include "engine/core/cSingleton.h"
#include "engine/input/cPinchDetector.h"
#include "engine/input/iTouchSource.h"
#include "engine/input/iZoomListener.h"

#include <vector>

class cZoomManager : public Engine::cSingleton<cZoomManager>, public iZoomListener
{
public:
    cZoomManager();
    ~cZoomManager() noexcept override;

    virtual iTouchSource* getTouchSource() { return m_touchSource; }

    // Hands a wheel step to every listener of the instance; nothing without an instance.
    static void notify(const Vector2& position, Float delta);
    // The pinch step of the instance's detector, once per frame.
    static void process();

    void onZoom(const Vector2& position, Float delta) override;

    void addListener(iZoomListener* listener) { m_listeners.push_back(listener); }
    void removeListener(iZoomListener* listener);
    // Takes ownership of the source (null: none) and hands it to the pinch detector.
    void setTouchSource(iTouchSource* source);

private:
    std::vector<iZoomListener*> m_listeners;
    iTouchSource* m_touchSource = nullptr;
    cPinchDetector m_pinchDetector;
};
