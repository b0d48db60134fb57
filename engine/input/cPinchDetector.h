#pragma once
// Derives a zoom step once per frame from two touch points: how much closer they came since the last step.
// Neither the listeners nor the touch source are owned.
#include "engine/input/iTouchSource.h"
#include "engine/input/iZoomListener.h"

#include <vector>

class cPinchDetector
{
public:
    // The pinch step: reports only while the same two points stay down in the same order.
    void process();
    // Sets the source (null: none) and forgets the pair being tracked.
    void setTouchSource(iTouchSource* source);
    void addListener(iZoomListener* listener) { m_listeners.push_back(listener); }
    void removeListener(iZoomListener* listener);

private:
    void report(const Vector2& position, Float delta);

    std::vector<iZoomListener*> m_listeners;
    Bool m_tracking = false;
    Int m_firstId = 0;
    Int m_secondId = 0;
    Float m_lastDistance = 0;
    iTouchSource* m_touchSource = nullptr;
};
