/*
 * Builds board item prototypes: a free level-2 piece of colour 1, 2 or 5 gets its own special
 * class, and every other combination comes from the pieces' factory.
 */
#include "src/Game/Board/Items/Specials/specialFactory.h"

#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Items/Specials/cSortItem.h"
#include "src/Game/Board/Items/Specials/cUltraItem.h"
#include "src/Game/Board/Items/cItem.h"

iBoardItem* makeSpecialPrototype(cView* parent, Int color, Int level, Int block)
{
    if (block == Block_Free && level == 2)
    {
        switch (color)
        {
        case 1:
            return new cUltraItem(parent);
        case 2:
            return new cSortItem(parent);
        case 5:
            return new cLightningItem(parent);
        default:
            break;
        }
    }
    // Reached also by colour 3 at level 2, by every level other than 2 and by every blocked kind.
    return cItem::makePrototype(parent, color, level, block);
}
