#pragma once
// What the board, its cursor and its matches ask of a piece on the board. The pieces themselves (cItem and the
// special items) live in the items' area above the board and implement this; the board makes them through the
// factory the items register (cBoard::itemFactory) and reaches their rules through their cBasicItem side.
#include "engine/Ui/cPicture.h"
#include "engine/core/Types.h"

#include <cstdint>

class cBasicItem;
class cItem;

class iBoardItem
{
public:
    virtual ~iBoardItem() noexcept(false) = default;

    // The piece's rules and its view: the same object.
    virtual cBasicItem& basic() = 0;
    virtual cControl& control() = 0;
    // A new copy of this prototype, owned by the caller.
    virtual iBoardItem* cloneItem() const = 0;
    // A blocker prototype's piece built around a copy of the target (the colour's ordinary piece); a prototype
    // that wraps nothing makes a plain copy of itself.
    virtual iBoardItem* cloneAround(const iBoardItem& target) const
    {
        static_cast<void>(target);
        return cloneItem();
    }

    virtual void select() = 0;
    virtual void deselect() = 0;
    virtual const Bool& isSelected() const = 0;
    // Trades places with a neighbour; false when it cannot.
    virtual Bool interchangeWith(iBoardItem& other) = 0;
    virtual void highlight(const Bool& on) = 0;
    // One falling step; true when a move into the fall cell started.
    virtual Bool fallStep() = 0;
    virtual Bool isMoving() const = 0;
    virtual void forceFree() = 0;
    virtual void setPositionBase(const Vector2& position) = 0;
    virtual void openEyes(const Float& delay) = 0;
    // Opens the eyes now; nothing unless the piece is idle.
    virtual void openEyesNow() = 0;
    virtual void setEyesOpen(const Bool& value) = 0;
    virtual const Float& getFallDelay() const = 0;
    virtual void setFallDelay(const Float& value) = 0;
    virtual void setBusy(const Bool& value) = 0;
    virtual void setMatchLength(const UInt& value) = 0;
    // Levels the piece gains when it is destroyed: it comes back as the piece of its colour that much higher.
    virtual const Int& getLevelUp() const = 0;
    virtual void setLevelUp(const Int& value) = 0;
    virtual void setScoreMultiplier(const UInt& value) = 0;
    // Matched and matching, then destroyed after the delay.
    virtual void matchAfter(const Float& delay) = 0;
    // Destroyed after the piece's destroy delay plus this one; a piece no match took then scores on its own.
    virtual void deferredDestroy(const Float& delay) = 0;
    // Scored and off the board, replaced by its level-up piece when it has one.
    virtual void destroyItem() = 0;
    virtual void replaceItem(Int color, Int level, Int prize, Int block) = 0;
    virtual Bool canShowTutorial() const = 0;
    // The piece as the tips manager knows it: tips on the board point at a piece.
    virtual cItem* tipItem() = 0;
    virtual void checkTutorialShow() = 0;
    // The prize picture the board attached.
    virtual void setPrizeView(cPicture* view) = 0;
    // Creation order: the order of the board's item set, the same from run to run.
    virtual std::uint64_t itemSerial() const = 0;
};
