/*
 * Helpers for 3×4 matrices. Each row holds three rotation-and-scale entries and a translation in
 * the last column, with an implied bottom row of 0, 0, 0, 1.
 */
#include "engine/particles/Matrix34.h"

#include <cmath>
#include <cstring>

namespace NovaParticles
{

void MatrixIdentity(Matrix34* m)
{
    MatrixZero(m);
    m->m[0][0] = 1.0f;
    m->m[1][1] = 1.0f;
    m->m[2][2] = 1.0f;
}

void MatrixScale(Matrix34* m, float sx, float sy, float sz, float st)
{
    // Scales columns, not rows: every row's translation entry is multiplied by st.
    for (auto& row : m->m)
    {
        row[0] *= sx;
        row[1] *= sy;
        row[2] *= sz;
        row[3] *= st;
    }
}

void MatrixTranslate(Matrix34* m, float x, float y, float z)
{
    m->m[0][3] += x;
    m->m[1][3] += y;
    m->m[2][3] += z;
}

void MatrixCopy(Matrix34* destination, const Matrix34* source)
{
    std::memcpy(destination->m, source->m, sizeof destination->m);
}

void MatrixZero(Matrix34* m)
{
    for (auto& row : m->m)
        for (float& value : row)
            value = 0.0f;
}

void MatrixMultiply(const Matrix34* m, const Matrix34* a, Matrix34* out)
{
    // out is cleared before a and m are read, so it must not be either of them.
    MatrixZero(out);
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            out->m[i][j] = a->m[i][0] * m->m[0][j] + a->m[i][1] * m->m[1][j] + a->m[i][2] * m->m[2][j];
        // out = a × m, so m is applied first and then a: m's translation is turned by a's 3×3 part
        // and a's translation is added.
        out->m[i][3] = a->m[i][0] * m->m[0][3] + a->m[i][1] * m->m[1][3] + a->m[i][2] * m->m[2][3] + a->m[i][3];
    }
}

void QuaternionToMatrix(const Quaternion* q, Matrix34* m)
{
    const float w = q->w, x = q->x, y = q->y, z = q->z;
    // The standard rotation of a unit quaternion; the translation column is set to 0.
    m->m[0][0] = 1 - 2 * y * y - 2 * z * z;
    m->m[0][1] = 2 * x * y - 2 * w * z;
    m->m[0][2] = 2 * x * z + 2 * w * y;
    m->m[0][3] = 0;
    m->m[1][0] = 2 * x * y + 2 * w * z;
    m->m[1][1] = 1 - 2 * x * x - 2 * z * z;
    m->m[1][2] = 2 * y * z - 2 * w * x;
    m->m[1][3] = 0;
    m->m[2][0] = 2 * x * z - 2 * w * y;
    m->m[2][1] = 2 * y * z + 2 * w * x;
    m->m[2][2] = 1 - 2 * x * x - 2 * y * y;
    m->m[2][3] = 0;
}

void AxisAngleToQuaternion(const AxisAngle* aa, Quaternion* q)
{
    const float half = aa->angle / 2;
    const float s = std::sin(half);
    q->w = std::cos(half);
    q->x = aa->x * s;
    q->y = aa->y * s;
    q->z = aa->z * s;
}

bool IsIdentityBits(const Matrix34* m)
{
    Matrix34 identity;
    MatrixIdentity(&identity);
    // A bitwise comparison: a -0.0 where 0 belongs makes the matrix count as not identity.
    return std::memcmp(identity.m, m->m, sizeof identity.m) == 0;
}

} // namespace NovaParticles
