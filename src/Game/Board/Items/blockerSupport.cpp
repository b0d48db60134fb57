/*
 * Gathers the steps blockers share when they lose a layer or leave: a score by block kind, a
 * one-shot effect under the board and a sound cue. Each step is skipped when its singleton is
 * absent.
 */
#include "src/Game/Board/Items/blockerSupport.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"

namespace BlockerSupport
{

Long scoreUnblock(cItem& item, Long factor)
{
    const cBalance* balance = cBalance::getInstance();
    // Without a tuning table the score is 0, yet it is still added and shown. Example: an unblock
    // score of 50 for the kind with factor 2 gives 100.
    const Long score = balance != nullptr ? Long(balance->getUnblockScore(UInt(item.getBlock()))) * factor : 0;
    if (cGame* game = cGame::getInstance())
        game->addScore(score);
    cCell* cell = item.getBoardCell();
    // The score pops over the cell when the item lies in one, else over the item's own position.
    if (cMatcher* matcher = cMatcher::getInstance())
        matcher->showSingleScores(UInt(item.getBlock()), cell != nullptr ? cell->getPosition() : item.getPosition(),
                                  score);
    return score;
}

void fireEffect(const String& id, const Vector2& position)
{
    // The copy deletes itself when its life ends.
    cEffectsManager::playEffectOnce(id, cBoard::getInstance(), position);
}

void playCue(const String& name)
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSound(name);
}

} // namespace BlockerSupport
