/*
 * Makes a blocker piece built on the rolling piece that takes no part in selection. A press only
 * plays a cue and refuses a selected neighbour's swap, and its eye calls just turn it to its front
 * face. After a move it keeps falling while it can, and otherwise rests facing front.
 */
#include "src/Game/Board/Items/cInformalItem.h"

#include "engine/core/Guard.h"
#include "src/Game/Board/Items/blockerSupport.h"

cInformalItem::cInformalItem(cView* parent) : cRollingItem(parent) {}

cInformalItem::cInformalItem(const cInformalItem& source) : cRollingItem(source) {}

cInformalItem* cInformalItem::clone() const
{
    return new cInformalItem(*this);
}

void cInformalItem::clicked()
{
    // cItem's click is called, not cRollingItem's, so the rolling piece's own press handling does
    // not run.
    cItem::clicked();
    BlockerSupport::playCue("BreakInformal");
    refuseSelectedNeighbour();
}

void cInformalItem::afterMoved()
{
    if (canFall())
        fall();
    else
        restoreFront();
}

void cInformalItem::showFront()
{
    if (!isIdle() || canFall())
        return;
    makeFace();
    setAnimFrame(0);
}

void cInformalItem::openEyes()
{
    showFront();
}

void cInformalItem::closeEyes()
{
    showFront();
}

Bool cInformalItem::isFront() const
{
    return getAnimFrame() % 8 == 0;
}

void cInformalItem::destroy()
{
    Engine::guard("void cInformalItem::destroy()", [&] {
        // The piece has left its cell by now (its view goes at the end of the frame): the score shows over it.
        cRollingItem::destroy();
        BlockerSupport::scoreUnblock(*this, 1);
        BlockerSupport::playCue("BreakInformal");
    });
}
