#pragma once
// The two ways a special item offers its context tip: on its own when the tip may still be shown, and again, forced,
// when the player asks for it through the item's help. Both point at the item itself. Nothing without the tips
// manager.
#include "src/Tutorial/eTip.h"

#include "engine/core/Types.h"

class cItem;

namespace ItemTips
{

// Shows the tip at the item when the manager allows it now; whether it was shown.
Bool offer(eTip tip, cItem* item);
// Shows the tip at the item again, forced.
Bool reshow(eTip tip, cItem* item);

} // namespace ItemTips
