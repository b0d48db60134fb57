#pragma once
// The engine's scalar and small value types, with fixed widths whatever the platform.
#include <cstdint>
#include <string>

using Bool = bool;
using Byte = std::uint8_t;
using UInt16 = std::uint16_t;
using Int = std::int32_t;
using UInt = std::uint32_t;
using Long = std::int32_t;
using ULong = std::uint32_t;
using LongLong = std::int64_t;
using Float = float;
using Double = double;

// Narrow text (single bytes) and UTF-16 text.
using String = std::string;
using WString = std::u16string;

static_assert(sizeof(Int) == 4 && sizeof(Long) == 4 && sizeof(ULong) == 4 && sizeof(LongLong) == 8);
static_assert(sizeof(char16_t) == 2 && sizeof(Bool) == 1);

struct Vector2
{
    Float x = 0;
    Float y = 0;
    Vector2() = default;
    Vector2(Float x_, Float y_) : x(x_), y(y_) {}
    bool operator==(const Vector2&) const = default;
};

struct Vector3
{
    Float x = 0;
    Float y = 0;
    Float z = 0;
    Vector3() = default;
    Vector3(Float x_, Float y_, Float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const Vector3&) const = default;
};

// Left, top, right, bottom.
struct Rect
{
    Float left = 0;
    Float top = 0;
    Float right = 0;
    Float bottom = 0;
    bool operator==(const Rect&) const = default;
};

// A colour of four floats, each 0 to 1.
struct DXColor
{
    Float r = 0;
    Float g = 0;
    Float b = 0;
    Float a = 0;
    DXColor() = default;
    DXColor(Float r_, Float g_, Float b_, Float a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const DXColor&) const = default;
};
