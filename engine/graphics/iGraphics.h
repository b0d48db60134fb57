#pragma once
// The renderer's interface and its draw records.
#include "engine/core/Types.h"

struct sNovaData;
class cTexture;

class iGraphics
{
public:
    // One textured quad: four corners with texture coordinates and colours.
    struct sSprite
    {
        Vector3 points[4];
        Vector2 uv[4];
        DXColor colors[4];
    };
    // A mesh unit drawn between the sprites.
    struct sUnit
    {
        void* mesh = nullptr;
    };
    // A free-form element: a triangle list.
    struct sElement
    {
        UInt vertexCount = 0;
    };

    virtual ~iGraphics() noexcept(false) = default;
};
