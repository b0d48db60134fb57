#pragma once
// The particle library's small mathematics: affine matrices of three rows of four floats (rotation and scale in
// columns 0 to 2, translation in column 3; a point p becomes M·(p, 1)), quaternions (w, x, y, z) and axis-angle
// quadruples (angle in radians, then the axis, not normalised). Single precision throughout.
namespace NovaParticles
{

struct Matrix34
{
    float m[3][4];
};

struct Quaternion
{
    float w, x, y, z;
};

struct AxisAngle
{
    float angle, x, y, z;
};

// 1 at row r, column r; 0 elsewhere.
void MatrixIdentity(Matrix34* m);
// Column 0 of every row times sx, column 1 times sy, column 2 times sz, the translation times st.
void MatrixScale(Matrix34* m, float sx, float sy, float sz, float st);
void MatrixTranslate(Matrix34* m, float x, float y, float z);
void MatrixCopy(Matrix34* destination, const Matrix34* source);
void MatrixZero(Matrix34* m);
// out = a·m as affine 4×4 matrices: applied to a point, m acts first and then a. out must not alias a or m.
void MatrixMultiply(const Matrix34* m, const Matrix34* a, Matrix34* out);
// The rotation of a unit quaternion, with a zero translation.
void QuaternionToMatrix(const Quaternion* q, Matrix34* m);
void AxisAngleToQuaternion(const AxisAngle* aa, Quaternion* q);
// True when all twelve floats equal the identity's bit for bit.
bool IsIdentityBits(const Matrix34* m);

} // namespace NovaParticles
