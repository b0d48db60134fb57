/*
 * Gives the special items one place to offer their tips and play their sound cues. Each helper
 * returns quietly when the manager it needs is absent.
 */
#include "src/Game/Board/Items/Specials/specialSupport.h"

#include "src/Common/cGameSounds.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Tutorial/cTutorials.h"

namespace SpecialSupport
{

void offerTip(eTip tip, cItem* item, Bool force)
{
    cTutorials* tips = cTutorials::getInstance();
    if (tips == nullptr || item == nullptr)
        return;
    // A forced offer skips the manager's permission test, and an unforced one stops while the tip
    // may not be shown.
    if (!force && !tips->isPossible(tip))
        return;
    tips->tryShowTip(tip, item, Vector2(-1, -1), force);
}

void playCue(const String& name)
{
    // A missing sound table drops the cue; nothing is queued for later.
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSoundVariant(name, 0, cGameSounds::PLAY_KEPT);
}

void playCueDelayed(const String& name, Float delay)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playDelayed(name, delay, cGameSounds::PLAY_KEPT);
}

void matchBurst(Int, const Vector2&, Float, cView*) {}

} // namespace SpecialSupport
