#pragma once
// The extinguisher, the special of colour 3 at level 2, turns the plain items of colour 4 around it into
// colour 0: its view-less form, which the logical copies of the board run when an extinguisher record is
// destroyed.
#include "engine/core/Types.h"

class cBasicCell;
class cBoardPattern;

class cExtinguisherItem
{
public:
    // Every level-0 item of colour 4 on the pattern's cells placed at the cell becomes colour 0 at once,
    // keeping its level, prize and block.
    static void silentExtingushe(const cBoardPattern& pattern, cBasicCell* cell);
    // One cell of the view-less form. The item is recoloured whatever its flags; the data is not read.
    static void OnSilentPattern(cBasicCell* founded_cell, void* data, UInt word);
};
