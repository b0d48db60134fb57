#pragma once
// The locked blocker: the colour's ordinary piece shut in a cage. It never matches or moves; a key opens it (a free
// piece of the same colour, level and prize takes its cell) and a special that destroys the cell's piece removes
// it with the unblock score. It owns its cage, flare and leap pulse through the view tree and itself.
#include "src/Game/Board/Items/cWrappedItem.h"

class cLockedItem : public cWrappedItem
{
public:
    using cCage = cWrapping;

    explicit cLockedItem(cView* parent);
    // The cage of the blocker prototype around a copy of the target (the colour's ordinary piece); the cage, the
    // flare and the leap pulse are the new item's own.
    cLockedItem(const cLockedItem& copy, const cItem& target);
    ~cLockedItem() noexcept(false) override = default;

    // A copy with views of its own: the same look, cage, flare and pulse.
    cLockedItem* clone() const override;
    // The board's way to build a locked piece: this prototype's cage around a copy of the target.
    iBoardItem* cloneAround(const iBoardItem& target) const override;
    // The rolling piece's keys, then "UnlockDelay", "FrontDeepOffset", "Cage", "Flare" and "ItemLeap"; the cage
    // then takes the item's place and depth.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void setPosition(const Vector2& position) override;
    void setRenderType(const UInt& value) override;
    // The item's depth, the cage FrontDeepOffset above it.
    void setDeep(const Float& deep) override;
    // The press plays "ItemCantMove" and makes the nearest key leap; nothing is selected, and a selected neighbour's
    // swap onto it is refused.
    void clicked() override;
    void checkTutorialShow() override;
    void reshowTutorial() override;

    const Bool& isClosed() const { return m_closed; }
    void setClosed(Bool value) { m_closed = value; }
    // Opens the lock once: score, cue, a free piece of the same colour, level and prize in the cell (the freed
    // item), the record, the effect; the locked item leaves the board.
    void unlock() override;
    // A key heads for this lock: no other key takes it.
    virtual void tryUnlock();
    // The board piece carrying a key nearest to this one; the first met on equal distances; null without one.
    virtual cItem* getNearestKeyItem() const;

    const Float& getUnlockDelay() const { return m_unlockDelay; }
    const Float& getFrontDeepOffset() const { return m_frontDeepOffset; }
    cCage* getCage() const { return m_cage; }

protected:
    // The cage pulses with the piece.
    std::vector<cWrapping*> wrappingViews() const override { return {m_cage}; }

private:
    Float m_unlockDelay = 0.3f;
    cCage* m_cage = nullptr;
    Bool m_closed = true;
    Float m_frontDeepOffset = 3.0f;
};
