#pragma once
// The bomb, the special of colour 4 at level 2: its view-less explosion, which the logical copies of the board
// set off when a bomb record is destroyed or a long straight match runs without views.
#include "engine/core/Types.h"

class cBasicCell;
class cBoardPattern;

class cBombItem
{
public:
    // Destroys, at once and without effects, every valid item on the pattern's cells placed at the cell.
    static void silentBombExplosion(const cBoardPattern& pattern, cBasicCell* cell);
    // One cell of the silent explosion; the data and the word are not read.
    static void OnBombPattern(cBasicCell* founded_cell, void* data, UInt word);
};
