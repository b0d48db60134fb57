#pragma once
// What the blockers share when they leave the board or lose a liana: the unblock score of their kind shown over
// their cell, the named one-shot effect under the board, and the named cue.
#include "engine/core/Types.h"

class cItem;

namespace BlockerSupport
{

// The tuning table's unblock score of the item's block kind times the factor, added to the level and shown over
// the item's cell (the item's own position without a cell); the score it gave.
Long scoreUnblock(cItem& item, Long factor);
// A copy of the effect under the board at the position, shown and playing once; nothing when it cannot be made.
void fireEffect(const String& id, const Vector2& position);
// Plays the cue when the game's sounds exist.
void playCue(const String& name);

} // namespace BlockerSupport
