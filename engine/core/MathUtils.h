#pragma once
// Small single-precision routines shared by the game and the animation code.
#include "engine/core/Types.h"

// 1 above 0, -1 below 0, otherwise 0 (also for -0 and not-a-number).
Float sign(Float x);
// Adds dx to the x and dy to the y of each of the four corners quad[0] to quad[3]; z is untouched.
void offsetQuad(Vector3* quad, Float dx, Float dy);
// Scales v to length 1; the zero vector stays as it is.
void normalize(Vector2& v);
// A fast approximation of 1/sqrt(x) for x >= 0 (relative error below about 1e-4); 0 gives a large finite value.
Float invSqrt(Float x);
// The centre of a span of that extent moved the least so that the span lies within 0 to screen; a span as wide as the
// screen or wider is centred on it.
Float keepInside(Float centre, Float extent, Float screen);
