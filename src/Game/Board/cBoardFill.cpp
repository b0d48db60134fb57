// The board's filling: items made from the prototypes enter their columns from the pools, fall cell by cell,
// and the board's match pass hands what the falls line up to the collector. The random fill chooses the items
// the pools hold.
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCursor.h"
#include "src/Game/cGame.h"

#include <memory>

namespace
{
// A random index below n from the one sequence.
UInt randomIndex(UInt n)
{
    const Float f = Float(Engine::rand()) * (1.0f / 32768.0f);
    return UInt(Float(n) * f);
}
} // namespace

iBoardItem* cBoard::createItem(eItemColor color, eItemLevel level, eItemPrize prize, eItemBlock block)
{
    return Engine::guard("cItem* createItem(...)", [&]() -> iBoardItem* {
        // The level-0 prototype of the colour is what a blocker wraps and the fallback when the
        // asked level has no prototype; getItemProto gives null for a colour of 6 or more, so such
        // a colour yields no base.
        iBoardItem* base = getItemProto(UInt(color), 0);
        // A stone wraps no coloured piece: it needs only its own prototype, whatever colour it is asked for.
        const Bool stone = block == Block_Blocked && getBlockerProto(block) != nullptr;
        // Without a colour base only a stone can still be made; any other request returns null,
        // which fillCell ignores and fill skips.
        if (base == nullptr && !stone)
            return nullptr;
        iBoardItem* item = nullptr;
        // A blocker is made from its own prototype; without one the piece is a plain one and free.
        if (block >= Block_Locked && block <= Block_Blocked && getBlockerProto(block) != nullptr)
        {
            // A non-stone blocker is cloned around the coloured base and takes the asked colour,
            // while a stone is cloned alone; every blocker is reset to level 0 whatever level was
            // asked.
            item = block != Block_Blocked ? getBlockerProto(block)->cloneAround(*base)
                                          : getBlockerProto(block)->cloneItem();
            if (block != Block_Blocked)
                item->basic().setColor(color);
            item->basic().setLevel(eItemLevel(0));
        }
        else
        {
            // The block is forced to free so the state set below matches the plain piece made
            // here, even when a blocker kind was asked but has no prototype.
            block = Block_Free;
            iBoardItem* proto = getItemProto(UInt(color), UInt(level));
            // A missing level prototype falls back to level 0 of the same colour.
            item = (proto != nullptr ? proto : base)->cloneItem();
        }
        cControl& view = item->control();
        // A prize view is made only when its prototype exists and the prize is not Prize_None;
        // otherwise the recorded prize becomes Prize_None so the state never claims a prize with
        // no view.
        if (cPicture* prizeProto = getPrizeProto(UInt(prize)); prizeProto != nullptr && prize != Prize_None)
        {
            cPicture* prizeView =
                prizeFactory != nullptr ? prizeFactory(&view, UInt(prize), prizeProto) : new cPicture(*prizeProto);
            // The parent is set again and the depth copied from the item view, so the prize draws
            // and moves with its piece.
            prizeView->setParent(&view);
            prizeView->show();
            prizeView->setDeep(view.getDeep());
            item->setPrizeView(prizeView);
        }
        else
            prize = Prize_None;
        item->basic().setPrize(prize);
        item->basic().setBlock(block);
        view.setParent(this);
        view.show();
        // The prototypes stay out of the frame's processing; a piece on the board moves and takes clicks.
        view.enable();
        // A piece of the currently hinted colour joins the hint highlight from the moment it is
        // made.
        if (item->basic().getColor() == m_hintedColor)
            item->highlight(true);
        // Registering in boardItems is what lets fall() step the piece.
        boardItems.insert(item);
        if (isFinishing())
            item->forceFree();
        return item;
    });
}

void cBoard::fillCell(cCell* cell, iBoardItem* item)
{
    // A null cell or item does nothing, so a failed createItem passed in by the second overload
    // leaves the cell empty.
    if (cell == nullptr || item == nullptr)
        return;
    item->setPositionBase(cell->getPosition());
    // The link runs both ways, item to cell and cell to item, so both sides agree before any fall
    // step.
    item->basic().setCell(cell);
    cell->setItem(&item->basic());
    item->setEyesOpen(false);
    item->openEyes(0);
}

void cBoard::fillCell(cCell* cell, const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                      const eItemBlock& block)
{
    fillCell(cell, createItem(color, level, prize, block));
}

void cBoard::fill()
{
    Engine::guard("void cBoard::fill()", [&] {
        Bool regenerated = false;
        const std::vector<cBasicCell*>& entries = getEntryCells();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            cBasicCell* entry = entries[i];
            // Only entry cells that are empty and have a cell to fall into take a new piece.
            if (entry->getItem() != nullptr || entry->getFallCell() == nullptr)
                continue;
            m_hideTipPending = true;
            cBasicItem* record = nullptr;
            // pullPool hands over a record of the column's pool; the unique_ptr below frees it
            // once createItem has read its fields, also when no item could be made.
            if (!pullPool(entry->getPoolIndex(), record))
            {
                // A dry pool regenerates the pools once per call; a column that still gets nothing waits.
                if (regenerated)
                    continue;
                // fillRandom runs at most once per call; it skips blockers only when a balance
                // exists and its isBlockersOnlyStart returns true.
                regenerated = true;
                cBalance* balance = cBalance::getInstance();
                fillRandom(balance == nullptr || !balance->isBlockersOnlyStart());
                if (!pullPool(entry->getPoolIndex(), record))
                    continue;
            }
            std::unique_ptr<cBasicItem> owned(record);
            iBoardItem* item =
                createItem(record->getColor(), record->getLevel(), record->getPrize(), record->getBlock());
            if (item == nullptr)
                continue;
            fillCell(dynamic_cast<cCell*>(entry), item);
            // A column at rest waits column x CalFallDelay: a refill sweeps from left to right.
            cBasicCell* t = entry->getNeighborCell(getFallDirection());
            // The delay applies when the cell after the entry is empty and the one after that is
            // empty or holds a piece that is not moving; a piece joining a moving stream gets
            // none. Example: column 3 with CalFallDelay 0.05 waits 0.15 seconds.
            cBasicCell* u =
                (t != nullptr && t->getItem() == nullptr) ? t->getNeighborCell(getFallDirection()) : nullptr;
            if (u != nullptr)
            {
                auto* below = dynamic_cast<iBoardItem*>(u->getItem());
                if (u->getItem() == nullptr || (below != nullptr && !below->isMoving()))
                    item->setFallDelay(Float(u->getColumn()) * m_calFallDelay);
            }
            // The first step starts at once, so the piece is already on its way when fill returns.
            item->fallStep();
        }
    });
}

void cBoard::fall()
{
    Engine::guard("void cBoard::fall()", [&] {
        // Items may leave the set while it is walked (a fall never does, but be safe): walk a copy.
        const std::vector<iBoardItem*> items(boardItems.begin(), boardItems.end());
        for (iBoardItem* item : items)
            if (boardItems.count(item) != 0 && item->fallStep())
                m_hideTipPending = true;
    });
}

Bool cBoard::processMatches()
{
    return Engine::guard("const bool cBoard::processMatches()", [&]() -> Bool {
        // The global flag is read by each match found in this pass and marks it as an auto match;
        // it is cleared on both the normal and the throwing path so it never outlives the pass.
        boardMatchingPass = true;
        Bool result = false;
        try
        {
            for (cBasicCell* cell : getCells())
            {
                cBasicItem* item = cell->getItem();
                if (item == nullptr)
                    continue;
                // Every item makes a match object; a found one goes to the matcher when one
                // exists, and every other one is realised at once.
                cBasicMatch* match = item->createMatch();
                if (item->checkMatch(match))
                {
                    match->setAutoMatch(boardMatchingPass);
                    result = true;
                    if (cMatcher* matcher = cMatcher::getInstance())
                        matcher->addMatch(match);
                    else
                        match->realise();
                }
                else
                    match->realise();
            }
        }
        catch (...)
        {
            boardMatchingPass = false;
            throw;
        }
        boardMatchingPass = false;
        // True when at least one cell's item formed a match.
        return result;
    });
}

void cBoard::removeItem(iBoardItem* item)
{
    if (item == nullptr)
        return;
    // The hint, the selection and the cursor are cleared before the item leaves the set, so none
    // of them is left pointing at it.
    if (m_hintItem == item)
        clearHint();
    if (m_selectedItem == item)
        m_selectedItem = nullptr;
    cCursor* cursor = cCursor::getInstance();
    if (cursor != nullptr && (item->isSelected() || cursor->getParent() == &item->control()))
        cursor->clear();
    // Only unregisters the item; the piece itself is not destroyed here.
    boardItems.erase(item);
}

void cBoard::fillLoad() {}

void cBoard::fillRandom(const Bool& withBlockers)
{
    Engine::guard("void cBoard::fillRandom(const bool& _withBlockers)", [&] {
        // Records of a continued save that have not entered yet are kept: only the dry columns get new ones.
        Bool keepWaiting = false;
        if (m_loadedWaiting)
            for (UInt c = 0; c < m_cols && !keepWaiting; ++c)
                keepWaiting = !getPool(getCell(c, 0)->getPoolIndex()).empty();
        m_loadedWaiting = keepWaiting;
        if (!keepWaiting)
            clearPools();
        // The copy is a scratch table of records, so settling and trial placement never touch the
        // real pieces.
        cCellTable copy;
        copy.generateTable(m_cols, m_rows);
        Int crystals = 0, keys = 0, openLocks = 0, blockers = 0;
        for (UInt c = 0; c < m_cols; ++c)
            for (UInt r = 0; r < m_rows; ++r)
            {
                cBasicItem* item = getCell(c, r)->getItem();
                if (item == nullptr)
                    continue;
                // Crystals and keys are counted over every item, valid or not; only valid items
                // are copied into the scratch table.
                if (item->getPrize() == Prize_Crystal)
                    ++crystals;
                if (item->getPrize() == Prize_Key)
                    ++keys;
                if (!item->isValid())
                    continue;
                auto* record = new cBasicItem(*item);
                cBasicCell* cell = copy.getCell(c, r);
                record->setCell(cell);
                cell->setItem(record);
                // openLocks counts unclaimed locks, and blockers counts every non-free item except
                // locked ones whose key is already claimed.
                if (locksFilter(dynamic_cast<iBoardItem*>(item)))
                    ++openLocks;
                if (item->getBlock() != Block_Free && !(item->getBlock() == Block_Locked && item->isKeyClaimed()))
                    ++blockers;
            }
        cMatcher* matcher = cMatcher::getInstance();
        // The copy falls and matches until no match is found, or until there is no matcher or its
        // testMatchAll returns false.
        for (;;)
        {
            copy.fall();
            if (!copy.processMatches())
                break;
            if (matcher == nullptr || !matcher->testMatchAll())
                break;
        }
        // With waiting records, a column whose pool is non-empty is not dry, and its empty cells
        // get no new record.
        std::vector<Bool> dry(m_cols, true);
        if (keepWaiting)
            // The waiting records take their columns' lowest empty cells in the copy, so the checks see them.
            for (UInt c = 0; c < m_cols; ++c)
            {
                const POOL& pool = getPool(getCell(c, 0)->getPoolIndex());
                dry[c] = pool.empty();
                auto next = pool.begin();
                // Rows are walked from the highest index down, occupied cells skipped, until the
                // pool is used up.
                for (UInt r = m_rows; r-- > 0 && next != pool.end();)
                {
                    cBasicCell* cell = copy.getCell(c, r);
                    if (cell->getItem() != nullptr)
                        continue;
                    auto* record = new cBasicItem(**next++);
                    record->setCell(cell);
                    cell->setItem(record);
                }
            }
        std::vector<cBasicCell*> empties;
        for (cBasicCell* cell : copy.getCells())
            if (cell->getItem() == nullptr && dry[cell->getColumn()])
                empties.push_back(cell);
        // Nothing to place, or no colour to place it with.
        if (empties.empty() || m_availableColors.empty())
            return;

        std::vector<eItemBlock> kinds(empties.size());
        std::vector<eItemPrize> prizes(empties.size());
        cBalance* balance = cBalance::getInstance();
        // The wanted count is the balance share of all cells, truncated: 0.1 on an 8 by 8 grid
        // gives 6.4, so 6.
        const Int blockersWanted =
            (withBlockers && balance != nullptr) ? Int(balance->getCurrentBlockers() * Float(m_cols * m_rows)) : 0;
        cPlayer* player = cPlayer::getInstance();
        const Bool canInformal =
            player != nullptr &&
            (player->getItemAvailable(4, 2) || player->getItemAvailable(1, 2) || player->getItemAvailable(5, 2));
        // Both differences can be zero or negative; the loops below then place nothing.
        const Int keysOwed = openLocks - keys;
        const Int blockersToPlace = blockersWanted - blockers;
        const UInt count = UInt(empties.size());
        Bool success = false;
        // Up to 10 attempts, each starting from clean kinds and prizes.
        for (Int attempt = 0; attempt < 10 && !success; ++attempt)
        {
            Bool needCrystal = false;
            // A crystal is wanted only when the board holds none and the game reports crystals
            // left.
            if (crystals == 0)
                if (cGame* game = cGame::getInstance())
                    needCrystal = game->getCrystalsLeft() > 0;
            Int keysLeft = keysOwed;
            Int left = blockersToPlace;
            success = true;
            std::fill(kinds.begin(), kinds.end(), Block_Free);
            std::fill(prizes.begin(), prizes.end(), Prize_None);
            for (Int tries = 10; left > 0 && tries > 0;)
            {
                const UInt i = randomIndex(count);
                if (kinds[i] != Block_Free)
                {
                    --tries;
                    continue;
                }
                // Example: 10 empties with 2 keys and 3 blockers still to place give 5, so a lock
                // may be drawn; only a total of exactly 0 forbids it.
                const Bool canLocked = Int(count) - keysLeft - left != 0;
                const UInt kind = balance != nullptr ? balance->getBlocker(canLocked, canInformal) : 0;
                // A kind above 4 becomes free but still uses up one blocker; kind 1 adds one key
                // owed.
                kinds[i] = eItemBlock(kind <= 4 ? kind : 0);
                --left;
                if (kind == 1)
                    ++keysLeft;
            }
            // The crystal needs a cell with no prize that is not a stone; ten misses give up for
            // this attempt.
            for (Int tries = 10; needCrystal && tries > 0;)
            {
                const UInt i = randomIndex(count);
                if (prizes[i] == Prize_None && kinds[i] != Block_Blocked)
                {
                    prizes[i] = Prize_Crystal;
                    needCrystal = false;
                }
                else
                    --tries;
            }
            for (Int tries = 10; keysLeft > 0 && tries > 0;)
            {
                const UInt i = randomIndex(count);
                // A key avoids locked and stone cells.
                if (prizes[i] == Prize_None && kinds[i] != Block_Locked && kinds[i] != Block_Blocked)
                {
                    prizes[i] = Prize_Key;
                    --keysLeft;
                }
                else
                    --tries;
            }
            for (UInt k = 0; k < count; ++k)
            {
                cBasicCell* cell = empties[k];
                // A record left by an earlier attempt is released before the cell gets a new one.
                if (cBasicItem* old = cell->getItem())
                    old->release();
                auto* record = new cBasicItem();
                record->setColor(eItemColor(m_availableColors[randomIndex(UInt(m_availableColors.size()))]));
                record->setPrize(prizes[k]);
                record->setBlock(kinds[k]);
                record->setCell(cell);
                cell->setItem(record);
                Int budget = 20;
                // The colour is redrawn up to 20 times while the record would complete a match;
                // the attempt counts as failed when the budget reaches zero.
                while (record->checkMatch(nullptr) && budget > 0)
                {
                    --budget;
                    record->setColor(eItemColor(m_availableColors[randomIndex(UInt(m_availableColors.size()))]));
                }
                if (budget == 0)
                    success = false;
            }
            // An attempt that kept its colours must also leave at least one possible move
            // somewhere on the copy.
            if (success)
            {
                success = false;
                for (cBasicCell* cell : copy.getCells())
                {
                    cBasicItem* record = cell->getItem();
                    cBasicItem::sPossibleMove move;
                    if (record != nullptr && !record->isMatched() && record->findPossibleMatch(move))
                    {
                        success = true;
                        break;
                    }
                }
            }
        }
        // After ten failed attempts the last one is used anyway and only counted.
        if (!success)
            ++m_failedFills;
        for (UInt k = count; k-- > 0;)
        {
            cBasicCell* cell = empties[k];
            cBasicItem* record = cell->getItem();
            if (record == nullptr)
                continue;
            // Each empty cell's record is unlinked from the copy and handed to its column's pool,
            // walking the empties from last to first.
            cell->setItem(nullptr);
            record->setCell(nullptr);
            pushPool(cell->getPoolIndex(), record);
        }
    });
}
