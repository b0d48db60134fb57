#pragma once
// The informal blocker (kind 4): an obstacle with a face of its own that fills a cell, falls like any piece and
// never matches or moves by the player. Only a special that destroys the cell's piece removes it, scoring the
// unblock score once. It has no eyes and no overshoot; every eighth frame of its roll faces front.
#include "src/Game/Board/Items/cRollingItem.h"

class cInformalItem : public cRollingItem
{
public:
    explicit cInformalItem(cView* parent);
    cInformalItem(const cInformalItem& source);
    ~cInformalItem() noexcept(false) override = default;

    cInformalItem* clone() const override;
    // The press plays "BreakInformal"; nothing is selected, and a selected neighbour's swap onto it is refused.
    void clicked() override;
    // Falls on when it can, else turns to its front; no overshoot.
    void afterMoved() override;
    // No eye animation: an idle piece that cannot fall shows its face at the front frame.
    void openEyes() override;
    void closeEyes() override;
    // Frames 0, 8, 16 ... face front.
    Bool isFront() const override;
    // The ordinary destruction (the prize acts), then the unblock score once, whatever the multiplier, and
    // "BreakInformal".
    void destroy() override;

private:
    void showFront();
};
