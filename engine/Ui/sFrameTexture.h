#pragma once
// The texture rectangle of one animation frame of a control, as the progress controls cut and wrap it: the atlas
// frame of a described atlas (coordinates divided by the image size minus one), otherwise the frame's cell of
// the picture's grid of animation cells.
#include "engine/resources/cAtlas.h"

class cControl;

struct sFrameTexture
{
    // Texture coordinates of the drawn left, top, right and bottom edges, mirrored as the control asks.
    Float left = 0;
    Float top = 0;
    Float right = 1;
    Float bottom = 1;
    // The frame's extent in texture coordinates, before mirroring.
    Float width = 1;
    Float height = 1;
    // Set when the rectangle is an atlas frame; frame then holds its record (source size, offset and trims).
    Bool atlasFrame = false;
    sAtlasFrame frame;

    static sFrameTexture of(const cControl& control, UInt frame);
};
