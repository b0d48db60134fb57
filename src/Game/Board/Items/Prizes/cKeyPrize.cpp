/*
 * Gives the key prize its action on destruction. It takes a flying key from the effect cache,
 * places it under the board at the prize's position and lets it find its own lock. When the key or
 * the board is missing, it unlocks the nearest locked item directly. The burst and the sound play
 * in every case.
 */
#include "src/Game/Board/Items/Prizes/cKeyPrize.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cKeyEffect.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "src/Game/Board/cBoard.h"

cKeyPrize::cKeyPrize(cView* parent) : cPrize(parent) {}

cKeyPrize::cKeyPrize(const cKeyPrize& from) : cPrize(from) {}

cPrize* cKeyPrize::clone() const
{
    return new cKeyPrize(*this);
}

void cKeyPrize::destroy()
{
    Engine::guard("void cKeyPrize::destroy()", [&] {
        cEffectsManager* effects = cEffectsManager::getInstance();
        cBoard* board = cBoard::getInstance();
        auto* key = effects != nullptr ? effects->createEffect<cKeyEffect>("FlyKey") : nullptr;
        if (key != nullptr && board != nullptr)
        {
            key->setParent(board);
            key->setPosition(getPosition());
            key->unlockNear();
        }
        else
        {
            if (key != nullptr)
                discard(key);
            // The cast gives null, and nothing is unlocked, when there is no nearest item or it is
            // not a locked item.
            if (auto* lock = dynamic_cast<cLockedItem*>(cBoard::getNeerLockedItem(getPosition())))
                lock->unlock();
        }
        cEffectsManager::playEffectOnce("MatchKey", board, getPosition());
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("MatchingKey");
    });
}
