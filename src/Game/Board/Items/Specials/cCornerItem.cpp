/*
 * Builds match graphs for the corner and the universal corner. checkMatch starts at the item: it
 * marks the item as matching, adds it as the graph's root and calls continueMatch on each joinable
 * neighbour. continueMatch adds a piece once, and branch then fans out in every direction except
 * straight back, so lines of one colour that meet at the corner become one graph. After each build
 * the matching flags are cleared through the graph. The universal corner borrows a neighbour's
 * colour, or the line's colour, only for the length of one build.
 */
#include "src/Game/Board/Items/Specials/cCornerItem.h"

#include "engine/core/Guard.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/iTips.h"
#include "src/Game/Board/Items/Specials/itemTips.h"
#include "src/Game/Board/Matches/cMatchGraph.h"
#include "src/Game/Board/cBoard.h"

namespace
{

// Matches are built only while a level plays: never before the first, nor while the board fills at the start or
// empties at the end.
Bool boardRefuses()
{
    return !matchingAllowed;
}

// A neighbour that may take the line on from the item.
cBasicItem* joinable(const cBasicItem& item, const eCellDirection direction)
{
    // Null when there is no neighbour, when the neighbour cannot match now, or when the colours do
    // not fit; callers skip that direction.
    cBasicItem* next = item.getNeighborItem(direction);
    if (next == nullptr || !next->isMatchable() || !item.canMatchingWith(next))
        return nullptr;
    return next;
}

} // namespace

// ---- The corner ----

cCornerItem* cCornerItem::clone() const
{
    return new cCornerItem(*this);
}

void cCornerItem::checkTutorialShow()
{
    ItemTips::offer(Tip_CORNER_ELEMENT, this);
}

void cCornerItem::reshowTutorial()
{
    hideHelp();
    ItemTips::reshow(Tip_CORNER_ELEMENT, this);
}

Bool cCornerItem::isMatchable() const
{
    if (!cBasicItem::isMatchable())
        return false;
    if (isDestroyDeferred() || isBusy() || isShaking() || isInertionMoving() || isInterchanging() ||
        isIncorrectMoving() || isAnimated() || getInterchangeState() != 0 || isReplaceDeferred())
        return false;
    // A key the player is being shown does not leave the board under the tip.
    if (getPrize() == Prize_Key)
        if (const iTips* tips = iTips::get(); tips != nullptr && tips->getFollowedItem() == this)
            return false;
    return true;
}

Bool cCornerItem::checkMatch(cMatchGraph* match)
{
    return Engine::guard("bool cCornerItem::buildMatch(cMatch* _match)", [&]() -> Bool {
        if (boardRefuses())
            return false;
        // A corner that is already matched starts no second graph, so a piece gathered by another
        // match is not built again.
        if (!isMatchable() || getCell() == nullptr || isMatched())
            return false;
        const UInt length = getMatchLength();
        cMatchGraph graph;
        // Marked before the arms are walked, so an arm that comes back to the corner does not add
        // it as a node again.
        setMatching(true);
        graph.addNode(this);
        for (Int d = 0; d < 4; ++d)
        {
            const eCellDirection direction = eCellDirection(d);
            if (cBasicItem* next = joinable(*this, direction))
                next->continueMatch(direction, this, graph);
        }
        // The corner counts as one node, so with a match length of 3 its arms together must add at
        // least two pieces.
        const Bool accepted = graph.getSize() >= length;
        if (accepted && match != nullptr)
            match->addGraph(graph);
        // Every piece the walk marked is unmarked, whether or not the graph was kept, so the next
        // build starts clean.
        graph.forEach(&cMatchGraph::eachMatchingDisable);
        setMatching(false);
        return accepted;
    });
}

UInt cCornerItem::continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    if (boardRefuses())
        return 0;
    if (!isMatching())
    {
        setMatching(true);
        match.addNode(this);
        match.addArc(from, this, direction);
    }
    // A corner that is already in the line still branches; only its node and arc are not added
    // again.
    return branch(direction, from, match);
}

UInt cCornerItem::branch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    // The corner counts itself, and each arm adds its neighbour (the + 1) plus whatever that
    // neighbour's continuation returns. Example: if one matching piece beside it returns 0, the
    // answer is 1 + 0 + 1 = 2.
    UInt count = 1;
    const eCellDirection back = cBasicCell::opposite(direction);
    for (Int d = 0; d < 4; ++d)
    {
        const eCellDirection way = eCellDirection(d);
        if (way == back)
            continue;
        cBasicItem* next = joinable(*this, way);
        // The piece it came from is also skipped by identity, on top of the back direction.
        if (next == nullptr || next == from)
            continue;
        count += next->continueMatch(way, this, match) + 1;
    }
    return count;
}

// ---- The universal corner ----

cCornerUniversalItem* cCornerUniversalItem::clone() const
{
    return new cCornerUniversalItem(*this);
}

void cCornerUniversalItem::checkTutorialShow()
{
    ItemTips::offer(Tip_UNIVERSAL_ELEMENT, this);
}

void cCornerUniversalItem::reshowTutorial()
{
    hideHelp();
    ItemTips::reshow(Tip_UNIVERSAL_ELEMENT, this);
}

void cCornerUniversalItem::match()
{
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->playSoundVariant("BonusBrownExp", 0, cGameSounds::PLAY_KEPT);
    cCornerItem::match();
}

Bool cCornerUniversalItem::checkMatch(cMatchGraph* match)
{
    return Engine::guard("bool cCornerUniversalItem::checkMatch(cMatch* _match)", [&]() -> Bool {
        if (boardRefuses() || !isMatchable() || getCell() == nullptr)
            return false;
        const UInt length = getMatchLength();
        const eItemColor own = getColor();
        Bool result = false;
        for (Int i = 0; i < 4; ++i)
        {
            cBasicItem* first = getNeighborItem(eCellDirection(i));
            if (first == nullptr || !first->isMatchable())
                continue;
            // The colour is taken before the colour test, so canMatchingWith and every arm below
            // are judged in the neighbour's colour.
            setColor(first->getColor());
            if (!canMatchingWith(first))
                continue;
            cMatchGraph graph;
            setMatching(true);
            graph.addNode(this);
            // The directions before i were already tried for this colour, or hold another colour.
            for (Int j = i; j < 4; ++j)
            {
                const eCellDirection way = eCellDirection(j);
                if (cBasicItem* next = joinable(*this, way))
                    next->continueMatch(way, this, graph);
            }
            if (graph.getSize() >= length)
            {
                result = true;
                if (match != nullptr)
                    match->addGraph(graph);
            }
            graph.forEach(&cMatchGraph::eachMatchingDisable);
            setMatching(false);
        }
        // Restored once after all tries, including those dropped at the colour test, so the corner
        // leaves the build in its own colour.
        setColor(own);
        return result;
    });
}

UInt cCornerUniversalItem::continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match)
{
    // Unlike the plain corner, it answers 0 once it is in the line, so a second line that reaches
    // it adds nothing and does not branch again.
    if (boardRefuses() || isMatching() || from == nullptr)
        return 0;
    setMatching(true);
    match.addNode(this);
    match.addArc(from, this, direction);
    const eItemColor own = getColor();
    // The line's colour is borrowed only while branching, so the arms beyond must match the line
    // and not the corner's own colour.
    setColor(from->getColor());
    const UInt count = branch(direction, from, match);
    setColor(own);
    return count;
}
