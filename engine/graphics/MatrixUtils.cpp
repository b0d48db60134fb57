/*
 * Works on the sMatrix 4 x 4 array entry by entry; inverseAffine builds its result in a local
 * matrix and copies it out last, so unlike multiplyMatrix its out may be its input.
 */
#include "engine/graphics/MatrixUtils.h"

#include <cmath>

using Platform::sMatrix;

void multiplyMatrix(sMatrix& out, const sMatrix& a, const sMatrix& b)
{
    // Each entry is row i of a dotted with column j of b; out is written as it goes, which is why
    // it must not alias a or b.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
}

void matrixFromAxes(sMatrix& out, const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& origin)
{
    const Vector3* rows[4] = {&x, &y, &z, &origin};
    for (int i = 0; i < 4; ++i)
    {
        out.m[i][0] = rows[i]->x;
        out.m[i][1] = rows[i]->y;
        out.m[i][2] = rows[i]->z;
        out.m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
}

Bool inverseAffine(sMatrix& out, const sMatrix& m)
{
    const auto& a = m.m;
    // Cofactors of the 3 x 3 part, transposed into the adjugate.
    Float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    Float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    Float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    // Determinant by expansion along row 0; the identity gives c00 = 1, c01 = c02 = 0 and
    // determinant 1.
    Float determinant = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // A singular bone matrix would fill the pose with infinities.
    if (determinant == 0.0f)
        return false;
    Float f = 1.0f / determinant;
    sMatrix r;
    r.m[0][0] = c00 * f;
    r.m[1][0] = c01 * f;
    r.m[2][0] = c02 * f;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * f;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * f;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * f;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * f;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * f;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * f;
    // Translation row: minus the old translation times the inverted 3 x 3 part; the identity with
    // translation (1, 2, 3) gives (-1, -2, -3).
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(a[3][0] * r.m[0][j] + a[3][1] * r.m[1][j] + a[3][2] * r.m[2][j]);
    r.m[3][3] = 1.0f;
    out = r;
    return true;
}

void rotationAxis(sMatrix& out, const Vector3& axis, Float angle)
{
    const Float half = -angle / 2;
    const Float s = std::sin(half);
    Float x = axis.x * s, y = axis.y * s, z = axis.z * s, w = std::cos(half);
    const Float length = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero axis gives no turn.
    if (length > 0)
    {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    }
    // Starts from the identity, so the translation row and the fourth column stay 0, 0, 0, 1 and
    // only the 3 x 3 part is set below.
    out = sMatrix::identity();
    // For axis (0, 0, 1) and 90 degrees, z = -0.7071 and w = 0.7071, so row 0 comes out (0, 1, 0)
    // and row 1 (-1, 0, 0).
    out.m[0][0] = 1 - 2 * (y * y + z * z);
    out.m[0][1] = 2 * (x * y - z * w);
    out.m[0][2] = 2 * (x * z + y * w);
    out.m[1][0] = 2 * (x * y + z * w);
    out.m[1][1] = 1 - 2 * (x * x + z * z);
    out.m[1][2] = 2 * (y * z - x * w);
    out.m[2][0] = 2 * (x * z - y * w);
    out.m[2][1] = 2 * (y * z + x * w);
    out.m[2][2] = 1 - 2 * (x * x + y * y);
}
