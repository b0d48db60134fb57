/*
 * Passes a special item's tip to the tips manager, pointed at the item: offer only when the
 * manager allows it now, reshow forced; both answer false without a manager.
 */
#include "src/Game/Board/Items/Specials/itemTips.h"

#include "src/Tutorial/cTutorials.h"

namespace ItemTips
{

Bool offer(eTip tip, cItem* item)
{
    cTutorials* tips = cTutorials::getInstance();
    if (tips == nullptr || !tips->isPossible(tip))
        return false;
    return tips->tryShowTip(tip, item, Vector2(-1, -1), false);
}

Bool reshow(eTip tip, cItem* item)
{
    cTutorials* tips = cTutorials::getInstance();
    return tips != nullptr && tips->tryShowTip(tip, item, Vector2(-1, -1), true);
}

} // namespace ItemTips
