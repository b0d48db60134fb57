#pragma once
// What the lightning, sort and ultra items share: their cues and the match bursts on the items they hit. Each
// helper answers for an absent manager (no sound table, no effects) by doing nothing.
#include "engine/core/Types.h"

class cView;

namespace SpecialSupport
{

// The cue through the kept instance of its name.
void playCue(const String& name);
// The cue queued for later, through the kept instance of its name.
void playCueDelayed(const String& name, Float delay);
// The burst "SimpleMatch" + colour digit at the position, under the parent when one is given, started after the
// delay; nothing when the effect cannot be made.
void matchBurst(Int colour, const Vector2& position, Float delay, cView* parent);

} // namespace SpecialSupport
