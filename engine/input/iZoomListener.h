#pragma once
// A receiver of zoom steps: wheel turns and two-finger pinches, with the position they happened at.
#include "engine/core/Types.h"

class iZoomListener
{
public:
    virtual ~iZoomListener() = default;
    // A wheel step is the number of notches, positive away from the user, at the cursor's client position; a
    // pinch step is the distance the two points came closer, at their midpoint.
    virtual void onZoom(const Vector2& position, Float delta)
    {
        (void)position;
        (void)delta;
    }
};
