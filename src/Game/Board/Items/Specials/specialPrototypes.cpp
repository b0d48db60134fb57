/*
 * Chooses the class of a new board item prototype. Free pieces (block 0) with a special colour and
 * level get that special's class, and everything else, blockers included, comes from
 * cItem::makePrototype.
 */
#include "src/Game/Board/Items/Specials/specialPrototypes.h"

#include "src/Game/Board/Items/Specials/cCornerItem.h"
#include "src/Game/Board/Items/Specials/cDragLineItem.h"
#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"
#include "src/Game/Board/Items/Specials/cFrogItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Items/Specials/cSortItem.h"
#include "src/Game/Board/Items/Specials/cUltraItem.h"
#include "src/Game/Board/Items/cItem.h"

namespace SpecialItems
{

iBoardItem* makePrototype(cView* parent, Int color, Int level, Int block)
{
    // Blocked kinds never become specials; colour and level decide only among free pieces.
    if (block == 0)
    {
        if (color == 0 && level == 1)
            return new cCornerItem(parent);
        if (color == 0 && level == 2)
            return new cCornerUniversalItem(parent);
        // Level 1 of colours 1 and 3 share the drag-line item, while level 2 of those colours
        // gives the ultra and extinguisher items, so no pair is caught twice.
        if ((color == 1 || color == 3) && level == 1)
            return new cDragLineItem(parent);
        if (color == 2 && level == 1)
            return new cFrogItem(parent);
        if (color == 3 && level == 2)
            return new cExtinguisherItem(parent);
        if (color == 1 && level == 2)
            return new cUltraItem(parent);
        if (color == 2 && level == 2)
            return new cSortItem(parent);
        if (color == 5 && level == 2)
            return new cLightningItem(parent);
    }
    // Level 0, colour 4 at any level, colour 5 at level 1 and any nonzero block end here.
    return cItem::makePrototype(parent, color, level, block);
}

} // namespace SpecialItems
