// The piece's matching and its end: the match test and walk, the match it makes, the delayed match and destruction,
// the destruction itself (score, prize, the cell freed) and the delayed replacement by another piece.
#include "engine/core/Guard.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/Prizes/cPrize.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"

// ---- Match, destruction and replacement ----

Bool cItem::checkMatch(cMatchGraph* match)
{
    // Refused first by the board-wide flag, then for a piece that cannot match or still has room
    // to fall, so a piece in mid-fall never starts a line.
    if (!matchingAllowed)
        return false;
    if (!isMatchable() || canFall())
        return false;
    return cBasicItem::checkMatch(match);
}

// The walk arriving from a neighbour applies the same refusals and answers 0, so the chain stops
// at this piece.
UInt cItem::continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    if (!matchingAllowed)
        return 0;
    if (!isMatchable() || canFall())
        return 0;
    return cBasicItem::continueMatch(direction, from, match);
}

cBasicMatch* cItem::createMatch()
{
    // The colour's number is joined to the name, so colour 3 looks up "TypicalMatch3". With no
    // matcher or no such prototype, the basic match is made.
    if (cMatcher* matcher = cMatcher::getInstance())
        if (cBasicMatch* made = matcher->createMatch<cTypicalMatch>("TypicalMatch" + std::to_string(Int(getColor()))))
            return made;
    return cBasicItem::createMatch();
}

Bool cItem::match(const Float& delay)
{
    setMatched(true);
    setMatching(true);
    // Asked again while waiting, the wait starts over, lengthened by the new delay.
    m_match.arm();
    // The delay field is never cleared by arm, so delays add up: match(0.1) and then match(0.2)
    // wait 0.3 from the second call. A zero or negative delay adds nothing.
    if (delay > 0)
        m_match.delay += delay;
    return true;
}

void cItem::match()
{
    setMatched(true);
    setMatching(true);
    // Only when this is the piece a key last freed, and only if the player's one-move record is
    // not yet set.
    if (freedItem == this)
        if (cPlayer* player = cPlayer::getInstance(); player != nullptr && !player->getFreeCatchedWithOneMove())
            player->setFreeCatchedWithOneMove(true);
    // No added time, so the wait is the destroy delay as it stands: 0.3 s on a fresh item.
    deferredDestroy(0);
}

void cItem::deferredDestroy(const Float& delay)
{
    // A second request while one waits is dropped. Unlike match, the count is not restarted.
    if (m_destroy.pending)
        return;
    m_destroy.arm();
    // The addition stays on the field: 0.3 with 0.2 waits 0.5 s, and any later arm starts from
    // 0.5.
    if (delay > 0)
        m_destroy.delay += delay;
}

void cItem::destroy()
{
    Engine::guard("void cItem::destroy()", [&] {
        cBoard* board = cBoard::getInstance();
        // A prize is destroyed as a prize; any prize view is hidden either way.
        if (auto* prize = dynamic_cast<cPrize*>(m_prizeView))
            prize->destroy();
        if (m_prizeView != nullptr)
            m_prizeView->hide();
        // A free item that no match took scores on its own; matched items were scored by the collector.
        if (!isMatched() && getBlock() == Block_Free)
        {
            const cBalance* balance = cBalance::getInstance();
            // Match score for level and upgrade times (multiplier + 1): 50 with multiplier 2 gives
            // 150. With no balance the score is 0, yet it is still added and shown.
            const Long score = balance != nullptr ? Long(balance->getMatchScore(UInt(getLevel()), getUpgrade())) *
                                                        (m_scoreMultiplier + 1)
                                                  : 0;
            if (cGame* game = cGame::getInstance())
                game->addScore(score);
            cCell* cell = getBoardCell();
            if (cMatcher* matcher = cMatcher::getInstance())
                matcher->showSingleScores(UInt(getBlock()), cell != nullptr ? cell->getPosition() : getPosition(),
                                          score);
        }
        if (m_levelUp != 0)
        {
            // A level-up replaces the piece instead: level 1 with levelUp 1 becomes 2, which also
            // records the colour's maximum update. replaceBy releases the item, so the fall delay
            // below is skipped.
            const Int next = Int(getLevel()) + m_levelUp;
            if (next > 0 && board != nullptr && board->isItemAvailable(getColor(), eItemLevel(next)))
            {
                if (next == 2)
                    board->putMaximumUpdate(Int(getColor()));
                replaceBy(getColor(), eItemLevel(next), Prize_None, Block_Free);
                return;
            }
        }
        cBasicCell* cell = getCell();
        if (cell != nullptr && board != nullptr && cell->getTable() != nullptr)
        {
            // The piece above, against the fall direction, waits in proportion to its column:
            // column 3 with a delay of 0.05 waits 0.15.
            const eCellDirection up = cBasicCell::opposite(cell->getTable()->getFallDirection());
            cBasicCell* above = cell->getNeighborCell(up);
            if (above != nullptr)
                if (auto* item = dynamic_cast<cItem*>(above->getItem()))
                    item->setFallDelay(Float(above->getColumn()) * board->getCalFallDelay());
        }
        release();
    });
}

void cItem::deferredReplaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                              const eItemBlock& block, const Float& delay)
{
    // While a replacement waits, a new request and its values are ignored.
    if (m_replace.pending)
        return;
    m_replaceColor = color;
    m_replaceLevel = level;
    m_replacePrize = prize;
    m_replaceBlock = block;
    // Set rather than added. Being strict, it falls due only once elapsed passes it.
    m_replace.delay = delay;
    m_replace.arm();
}

void cItem::replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                      const eItemBlock& block)
{
    Engine::guard("void cItem::replaceBy(...)", [&] {
        // The cell is refilled before the release; without a board the item is only released.
        if (cBoard* board = cBoard::getInstance())
            board->fillCell(getBoardCell(), color, level, prize, block);
        release();
    });
}
