#pragma once
// The board's item factory with the special items: the class of each special colour and level, and the items'
// own factory (the ordinary piece and the blockers) for everything else.
#include "engine/core/Types.h"

class cView;
class iBoardItem;

namespace SpecialItems
{

// A new prototype under the parent for the colour and level (block 0) or the blocker kind (block 1 to 4).
iBoardItem* makePrototype(cView* parent, Int color, Int level, Int block);

} // namespace SpecialItems
