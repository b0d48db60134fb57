#pragma once
// What the lightning, sort and ultra items share: their tips, their cues and the match bursts on the items they hit.
// Each helper answers for an absent manager (no tips, no sound table, no effects) by doing nothing.
#include "engine/core/Types.h"
#include "src/Tutorial/eTip.h"

class cItem;
class cView;

namespace SpecialSupport
{

// Offers the tip at the item: unforced only while the tips manager may show it, forced whenever it exists.
void offerTip(eTip tip, cItem* item, Bool force);
// The cue through the kept instance of its name.
void playCue(const String& name);
// The cue queued for later, through the kept instance of its name.
void playCueDelayed(const String& name, Float delay);
// The burst "SimpleMatch" + colour digit at the position, under the parent when one is given, started after the
// delay; nothing when the effect cannot be made.
void matchBurst(Int colour, const Vector2& position, Float delay, cView* parent);

} // namespace SpecialSupport
