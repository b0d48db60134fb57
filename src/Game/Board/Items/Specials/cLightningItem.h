#pragma once
// The lightning, the special of colour 5 at level 2: its view-less bolts, which the logical copies of the board
// fire when a lightning record is destroyed or a long match runs without views.
#include "engine/core/Types.h"
#include "src/Game/Board/cBasicCell.h"

class cLightningItem
{
public:
    // Destroys every valid item on the line through the cell along the direction's axis, both ways to the edge
    // of the table; the cell's own item is left alone.
    static void lightningBolt(cBasicCell* from, const cBasicCell::eCellDirection& direction);
    // The bolt along the column, then along the row, through the cell.
    static void silentLightningBolt(cBasicCell* from);
};
