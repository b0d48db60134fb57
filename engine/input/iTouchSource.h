#pragma once
// A supplier of touch points for the pinch detector. Who fills it is outside the engine.
#include "engine/core/Types.h"

class iTouchSource
{
public:
    virtual ~iTouchSource() = default;
    // The number of points now down.
    virtual Int getTouchCount() = 0;
    // The identifier of the index-th point (0 <= index < getTouchCount()).
    virtual Int getTouchId(Int index) = 0;
    // The position of the point with this identifier.
    virtual Vector2 getTouchPosition(Int id) = 0;
};
