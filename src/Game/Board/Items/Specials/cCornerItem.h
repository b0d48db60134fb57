#pragma once
// The corner, the special of colour 0 at level 1: a match through it gathers its arms in all four directions at
// once, and a line that reaches it goes on straight and turns to both sides, so lines of its colour that meet at
// it (an L, a T, a cross) are one match. It moves, selects and falls as the ordinary piece does, and it matches even
// while it could still fall.
#include "src/Game/Board/Items/cDraggingItem.h"

class cCornerItem : public cDraggingItem
{
public:
    explicit cCornerItem(cView* parent) : cDraggingItem(parent) {}
    cCornerItem(const cCornerItem& source) = default;
    ~cCornerItem() noexcept(false) override = default;

    cCornerItem* clone() const override;
    void checkTutorialShow() override;
    void reshowTutorial() override;

    // The corner's match: every arm that starts at a matchable neighbour it can match with; true when the graph
    // reaches the match length. A null match only tests. Nothing while the board starts or finishes.
    Bool checkMatch(cMatchGraph* match) override;
    // Reached by a line from `from` heading in `direction`: it joins the line once and branches ahead and to both
    // sides; never 0, so the line before it always counts it.
    UInt continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match) override;
    // The plain piece's test without the fall test.
    Bool isMatchable() const override;

protected:
    // Steps 2 and 3 of a line through the corner: its answer when it is reached from `from` in `direction`.
    UInt branch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match);
};

// The universal corner, the special of colour 0 at level 2: bends lines like the corner and takes the colour of
// the neighbour or the line it meets, so it joins arms of one colour and closes matches of several colours at once.
// Its colour is changed only inside one build and is always its own again afterwards.
class cCornerUniversalItem : public cCornerItem
{
public:
    explicit cCornerUniversalItem(cView* parent) : cCornerItem(parent) {}
    cCornerUniversalItem(const cCornerUniversalItem& source) = default;
    ~cCornerUniversalItem() noexcept(false) override = default;

    cCornerUniversalItem* clone() const override;
    void checkTutorialShow() override;
    void reshowTutorial() override;

    // Plays "BonusBrownExp" (not restarted while it plays), then matches as every piece does.
    void match() override;
    using cCornerItem::match;
    // One candidate match per colour met among the neighbours, down, left, up, right; each that reaches the match
    // length is merged into the match.
    Bool checkMatch(cMatchGraph* match) override;
    // Joins the line once in the colour of `from` and branches as the corner does; 0 without `from` or when it is
    // already in the line.
    UInt continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match) override;
};
