#pragma once
// The draw record of one particle effect: what the effect control fills and the renderer reads (and partly writes)
// when it places and draws the effect. The renderer keeps a pointer to it until the frame ends.
#include "engine/core/Types.h"
#include "engine/particles/Matrix34.h"

namespace NovaParticles
{
class CEmitter;
}

struct sNovaData
{
    sNovaData() { NovaParticles::MatrixIdentity(&matrix); }

    // The control's position in logical pixels, and a third coordinate the control keeps at 0.
    Float position[2] = {0, 0};
    Float position_z = 0;
    // NovaOffset, and NovaOffsetZ, the effect's z.
    Float offset[2] = {0, 0};
    Float z = 0;
    // NovaScale.
    Float scale = 1.0f;
    // Seconds since the last play.
    Float time = 0;
    // Written by the renderer when use_local_matrix is set.
    NovaParticles::Matrix34 matrix;
    // Radians; the control's angle with its sign reversed.
    Float angle = 0;
    // The placement must be sent again.
    Bool dirty = true;
    Bool use_local_matrix = false;
    // The live emitter; null: nothing to draw.
    NovaParticles::CEmitter* effect = nullptr;
    // The renderer's full-screen state when the placement was last sent.
    Bool placed_fullscreen = false;
};
