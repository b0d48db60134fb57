#pragma once
// The board's size as its layout gives it ("cols" and "rows"), checked before anything is built: a size below
// zero, or a grid of more cells than a board may have, is refused with the file's name.
#include "engine/core/Types.h"

class iXML;

// Reads the node's "cols" and "rows" into the sizes (an absent or unreadable one keeps its value) and raises, naming
// the file, when one is below zero or their product, taken in 64 bits, exceeds cBalance::maxBoardCells.
void readBoardSize(const iXML& xml, const String& fileName, UInt& cols, UInt& rows);
