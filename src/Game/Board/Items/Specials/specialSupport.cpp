#include "src/Game/Board/Items/Specials/specialSupport.h"

#include "src/Common/cGameSounds.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"

#include <string>

namespace SpecialSupport
{

void playCue(const String& name)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSoundVariant(name, 0, cGameSounds::PLAY_KEPT);
}

void playCueDelayed(const String& name, Float delay)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playDelayed(name, delay, cGameSounds::PLAY_KEPT);
}

void matchBurst(Int colour, const Vector2& position, Float delay, cView* parent)
{
    cEffectsManager* effects = cEffectsManager::getInstance();
    cSimpleMatchEffect* burst = effects != nullptr
                                    ? effects->createEffect<cSimpleMatchEffect>("SimpleMatch" + std::to_string(colour))
                                    : nullptr;
    if (burst == nullptr)
        return;
    // A burst given a parent is placed and run there; one without stays under the effect cache's root.
    if (parent != nullptr)
        burst->setParent(parent);
    burst->setStartDelay(delay);
    burst->setPosition(position);
    burst->show();
    if (parent != nullptr)
        burst->enable();
    burst->startEffect();
}

} // namespace SpecialSupport
