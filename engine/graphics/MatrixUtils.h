#pragma once
// The 4 x 4 matrix operations of meshes, animations and lights: row-major matrices applied to row vectors, so a
// product A x B applies A first, then B.
#include "platform/iRenderDevice.h"

// out = a x b (out[i][j] = sum over k of a[i][k] b[k][j]); out must not be a or b.
void multiplyMatrix(Platform::sMatrix& out, const Platform::sMatrix& a, const Platform::sMatrix& b);
// Rows x, y and z (fourth column 0) and the origin as the last row (fourth column 1).
void matrixFromAxes(Platform::sMatrix& out, const Vector3& x, const Vector3& y, const Vector3& z,
                    const Vector3& origin);
// The inverse of an affine matrix: the upper-left 3 x 3 part inverted by cofactors over its determinant, the
// translation row -translation x that inverse, the last column 0, 0, 0, 1. False (out untouched) when the 3 x 3
// part is singular.
Bool inverseAffine(Platform::sMatrix& out, const Platform::sMatrix& m);
// The rotation by angle (radians) about a unit axis, built from the quaternion (axis sin(-angle/2), cos(-angle/2))
// normalised to length 1: about y, row 0 is (cos, 0, -sin) and row 2 (sin, 0, cos); about x, row 1 is
// (0, cos, sin) and row 2 (0, -sin, cos).
void rotationAxis(Platform::sMatrix& out, const Vector3& axis, Float angle);
