#pragma once
// The board's size and spacing as its layout gives them ("cols", "rows" and "delta"), checked before anything is
// built: a board no one could play (no column or no row, neighbours at no distance or at one that is not a number)
// or a grid of more cells than a board may have is refused with the file's name.
#include "engine/core/Types.h"

class iXML;

// Reads the node's "cols", "rows" and "delta" into the values (an absent or unreadable one keeps its value) and
// raises, naming the file, when a size is below zero or zero, their product, taken in 64 bits, exceeds
// cBalance::maxBoardCells, or a part of delta is zero or not finite.
void readBoardSize(const iXML& xml, const String& fileName, UInt& cols, UInt& rows, Vector2& delta);
