#pragma once
// One key of a comics scene's camera: the zoom centre in screen coordinates, the zoom factor, its time from the
// scene start and the easing that leads to it (0 linear, 1 quadratic, any other value cubic). A plain record the
// comics keeps by value.
#include "engine/core/Types.h"

class iXML;

class cCameraProperty
{
public:
    virtual ~cCameraProperty() = default;

    // "pos" (0,0 when absent), "time" and "scale" (kept when absent, so a key takes them from the key read before
    // it), "movement" (0 when absent). Numbers that do not read, or lie beyond a million, count as absent.
    virtual void loadXML(iXML* xml);

    Vector2 pos;
    Float scale = 1;
    Float time = 0;
    Int movement = 0;
};
