/*
 * Implements a board piece's rule logic without views. It keeps the piece's side of its cell link,
 * tries swaps to find a possible move, and moves pieces along the fall direction. checkMatch
 * starts a run on each axis and continueMatch extends it cell by cell. The matching flag marks
 * pieces already in the run, so no walk steps back onto them, and the flags are cleared before the
 * length test. release and destroy end with the piece deleted, so nothing may touch it after them.
 */
#include "src/Game/Board/Items/cBasicItem.h"

#include "engine/core/Guard.h"
#include "src/Common/cBalance.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/Matches/cMatchGraph.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCellTable.h"

#include <sstream>

// The cell is left out, so the copy starts unlinked and never claims the source's cell.
cBasicItem::cBasicItem(const cBasicItem& source)
    : m_matched(source.m_matched), m_matching(source.m_matching), m_keyClaimed(source.m_keyClaimed),
      m_automatchable(source.m_automatchable), m_color(source.m_color), m_prize(source.m_prize),
      m_level(source.m_level), m_block(source.m_block), m_multicolor(source.m_multicolor), m_upgrade(source.m_upgrade),
      m_searchState(source.m_searchState)
{
}

cBasicItem::~cBasicItem() noexcept(false)
{
    // Compared with this piece first, so a cell that now holds another piece is not emptied.
    if (m_cell != nullptr && m_cell->getItem() == this)
        m_cell->setItem(nullptr);
    m_cell = nullptr;
}

UInt cBasicItem::getMatchLength()
{
    const cBalance* balance = cBalance::getInstance();
    return balance != nullptr ? balance->getMatchLengthForMatch() : 3;
}

void cBasicItem::release()
{
    Engine::guard("void cBasicItem::release()", [&] {
        if (m_cell != nullptr && m_cell->getItem() == this)
            m_cell->setItem(nullptr);
        m_cell = nullptr;
        // Last step: once release returns the piece is gone and callers must not use it.
        delete this;
    });
}

void cBasicItem::destroy()
{
    Engine::guard("void cBasicItem::destroy()", [&] {
        // Marked before the special runs: its walks pass over pieces that are not valid, so none of them can
        // destroy this piece a second time while this call still uses it.
        setMatched(true);
        setMatching(true);
        cBasicCell* cell = getCell();
        // Only a level-2 piece lying in a cell sets off a special. Colour 3 uses the extinguisher
        // pattern and colour 4 the bomb pattern, each picked by the upgrade; colour 5's bolt needs
        // no matcher. Other colours are only released.
        if (getLevel() == 2 && cell != nullptr)
        {
            cMatcher* matcher = cMatcher::getInstance();
            switch (static_cast<Int>(getColor()))
            {
            case 3:
                if (matcher != nullptr)
                    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(getUpgrade()), cell);
                break;
            case 4:
                if (matcher != nullptr)
                    cBombItem::silentBombExplosion(matcher->getBombPattern(getUpgrade()), cell);
                break;
            case 5:
                cLightningItem::silentLightningBolt(cell);
                break;
            default:
                break;
            }
        }
        // Released after the special, which has run from this piece's cell.
        release();
    });
}

void cBasicItem::match()
{
    setMatched(true);
    setMatching(true);
    destroy();
}

void cBasicItem::replaceBy(const eItemColor& color, const eItemLevel& level, const eItemPrize& prize,
                           const eItemBlock& block)
{
    // Only the four kind values change; upgrade, flags and cell stay as they were.
    setColor(color);
    setLevel(level);
    setPrize(prize);
    setBlock(block);
}

Bool cBasicItem::canMove(cBasicCell* cell) const
{
    cBasicCell* own = getCell();
    // An occupied target is still accepted. Only a missing or blocked cell, or one that is not
    // among the four neighbours, rules the move out.
    if (own == nullptr || cell == nullptr || cell->isBlocked())
        return false;
    for (Int direction = 0; direction < 4; ++direction)
        if (own->getNeighborCell(static_cast<eCellDirection>(direction)) == cell)
            return true;
    return false;
}

Bool cBasicItem::canFall() const
{
    cBasicCell* own = getCell();
    if (own == nullptr || own->getTable() == nullptr || own->getTable()->isFilledForSearch())
        return false;
    cBasicCell* next = own->getNeighborCell(own->getTable()->getFallDirection());
    if (next == nullptr)
        return false;
    if (next->getItem() == nullptr)
        return true;
    // Recurses along the fall direction. Example: a piece on two pieces above an empty cell
    // answers true, while a stack that ends where there is no next cell answers false.
    return next->getItem()->canFall();
}

Bool cBasicItem::fall()
{
    cBasicCell* own = getCell();
    if (own == nullptr)
        return false;
    // The fall cell need not be the direct neighbour, and it is not checked for being empty.
    cBasicCell* target = own->getFallCell();
    if (target == nullptr)
        return false;
    // The old cell lets go first, then piece and target point at each other.
    own->setItem(nullptr);
    setCell(target);
    target->setItem(this);
    return true;
}

Bool cBasicItem::isMatchable() const
{
    const eItemBlock block = getBlock();
    if (block == Block_Locked || block == Block_Blocked)
        return false;
    if (isMatching())
        return false;
    if (isAutomatchable())
        return true;
    // A piece that is not automatchable matches only while boardMatchingPass is off.
    return !boardMatchingPass;
}

Bool cBasicItem::isInterchangeable() const
{
    return getBlock() == Block_Free && isValid();
}

Bool cBasicItem::isValid() const
{
    return !isMatched() && !isMatching();
}

void cBasicItem::swap(cBasicItem& other)
{
    cBasicCell* mine = getCell();
    cBasicCell* theirs = other.getCell();
    // Either cell may be null, and the piece taking it is then left without a cell. A second swap
    // restores both pieces, which findPossibleMatch relies on.
    other.setCell(mine);
    if (mine != nullptr)
        mine->setItem(&other);
    setCell(theirs);
    if (theirs != nullptr)
        theirs->setItem(this);
}

Bool cBasicItem::findPossibleMatch(sPossibleMove& move)
{
    return Engine::guard("bool cBasicItem::findPossibleMatch(sPossibleMove& _move)", [&] {
        if (move.color != Color_Any && move.color != getColor())
            return false;
        if (!isInterchangeable())
            return false;
        for (Int direction = 0; direction < 4; ++direction)
        {
            cBasicItem* neighbour = getNeighborItem(static_cast<eCellDirection>(direction));
            if (neighbour == nullptr || !neighbour->isInterchangeable())
                continue;
            // Trial swap: both pieces are tested in their new places with no graph, then swapped
            // back before returning, so the board is unchanged.
            swap(*neighbour);
            const Bool mine = checkMatch(nullptr);
            const Bool theirs = neighbour->checkMatch(nullptr);
            swap(*neighbour);
            // This piece wins when both would match. The first direction in enum order that
            // matches ends the search.
            if (mine)
            {
                move.first = this;
                move.second = neighbour;
                return true;
            }
            if (theirs)
            {
                move.first = neighbour;
                move.second = this;
                return true;
            }
        }
        return false;
    });
}

Bool cBasicItem::checkMatch(cMatchGraph* match)
{
    return Engine::guard("bool cBasicItem::checkMatch(cMatchGraph* _match)", [&] {
        if (!isMatchable() || getCell() == nullptr || !isValid())
            return false;
        const UInt length = getMatchLength();
        Bool result = false;
        // One lent graph serves both axes; it keeps its storage from earlier tests.
        const cMatchGraph::cScratch scratch;
        cMatchGraph& run = *scratch;
        // Each axis pairs a direction with its opposite, so the run grows both ways from this
        // piece.
        for (Int axis = 0; axis < 2; ++axis)
        {
            run.clear();
            // Marked so neighbours that extend the run never step back onto this piece.
            setMatching(true);
            run.addNode(this);
            const eCellDirection ways[2] = {static_cast<eCellDirection>(axis),
                                            cBasicCell::opposite(static_cast<eCellDirection>(axis))};
            for (eCellDirection way : ways)
            {
                cBasicItem* neighbour = getNeighborItem(way);
                // The colour first: it is the cheap test and rules most neighbours out.
                if (canMatchingWith(neighbour) && neighbour->isMatchable())
                    neighbour->continueMatch(way, this, run);
            }
            run.forEach(&cMatchGraph::eachMatchingDisable);
            // Example with length 3: one matching neighbour on each side gives size 3 and counts,
            // while one on a single side gives 2 and does not. When both axes qualify, both runs
            // are added.
            if (run.getSize() >= length)
            {
                if (match != nullptr)
                    match->addGraph(run);
                result = true;
            }
        }
        return result;
    });
}

UInt cBasicItem::continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    // 0 tells the caller this piece adds nothing to the run.
    if (isMatching())
        return 0;
    match.addNode(this);
    match.addArc(from, this, direction);
    setMatching(true);
    cBasicItem* neighbour = getNeighborItem(direction);
    // The run ends here and counts 1. Example: B continues to C, C's next neighbour has another
    // colour, so C answers 1 and B answers 2.
    if (!canMatchingWith(neighbour) || !neighbour->isMatchable())
        return 1;
    const UInt further = neighbour->continueMatch(direction, this, match);
    // The cross test below runs only for a piece with the run going on past it.
    if (further == 0)
        return 1;
    // A piece inside the run also looks across; a crossing run joins only when it matches by itself.
    const cMatchGraph::cScratch cross;
    // Cleared because isMatchable refuses a matching piece. It is set again afterwards because the
    // inner test clears its nodes' flags, this piece's among them, and the outer walk still needs
    // it marked.
    setMatching(false);
    if (checkMatch(cross.get()))
        match.addGraph(*cross);
    setMatching(true);
    return further + 1;
}

Bool cBasicItem::canMatchingWith(const cBasicItem* with) const
{
    // One-sided: a multicolour piece asking about a plain one matches only on equal colour.
    return with != nullptr && (with->getColor() == getColor() || with->isMulticolor());
}

cBasicMatch* cBasicItem::createMatch()
{
    return new cBasicMatch();
}

cBasicItem* cBasicItem::getNeighborItem(const eCellDirection& direction) const
{
    cBasicCell* own = getCell();
    if (own == nullptr)
        return nullptr;
    // The link as stored: a table links only cells of its own kind, so a derived cell's typed lookup of the
    // same link (a checked cast) would answer the same cell at many times the cost of this hot path.
    cBasicCell* neighbour = own->cBasicCell::getNeighborCell(direction);
    return neighbour != nullptr ? neighbour->getItem() : nullptr;
}

String cBasicItem::_toString() const
{
    std::ostringstream text;
    // One line with every kind value, flag and derived test, with booleans as 0 or 1.
    text << "Clr: " << getColor() << ", Lvl: " << getLevel() << ", Prz: " << getPrize() << ", Blk: " << getBlock()
         << ", Upg: " << getUpgrade() << ", Multi: " << Int(isMulticolor()) << ", M-ing: " << Int(isMatching())
         << ", M-ed: " << Int(isMatched()) << ", Valid: " << Int(isValid()) << ", Auto-m: " << Int(isAutomatchable())
         << ", Idle: " << Int(isIdle()) << ", M-able: " << Int(isMatchable())
         << ", I-able: " << Int(isInterchangeable());
    return text.str();
}
