#pragma once
// A board point of two integers: as a start point a cell's column and row, in a board pattern an offset from
// the start cell. Negative offsets reach up and to the left.
#include "engine/core/Types.h"

struct cPoint2
{
    Int x = 0; // column
    Int y = 0; // row
    cPoint2() = default;
    cPoint2(Int column, Int row) : x(column), y(row) {}
    bool operator==(const cPoint2&) const = default;
};
