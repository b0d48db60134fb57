#pragma once
// The ordinary board piece of every colour and the base of most special items. A press selects it as a click does
// (or completes a move with the piece already selected); while the button is held the piece is drawn on top and its
// face rolls in whole frames, and releasing it leaves it selected, so a press on a neighbour finishes the move.
#include "src/Game/Board/Items/cRollingItem.h"

class cCell;

class cDraggingItem : public cRollingItem
{
public:
    // The drag threshold: half the cell spacing times the tuning table's interchange distance (0.3 without one).
    explicit cDraggingItem(cView* parent);
    // Not pressed, whatever the source was; the threshold is the source's.
    cDraggingItem(const cDraggingItem& source);
    ~cDraggingItem() noexcept(false) override = default;

    cDraggingItem* clone() const override;
    // The rolling piece's step, then the drag test: past the threshold the neighbour within 45 degrees of the
    // cursor's travel (down, left, up, right first) is taken for an interchange; none plays "ItemCantMove".
    void process() override;
    void clicked() override;
    void unclicked() override;
    void forceFree() override;
    void afterMoved() override;
    void release() override;
    Bool isIdle() const override;

    const Bool& isDragging() const { return m_dragging; }
    const Vector2& getPressPosition() const { return m_pressPosition; }
    const Float& getDragThresholdSq() const { return m_dragThresholdSq; }
    const Vector2& getDragVector() const { return m_dragVector; }

private:
    Bool m_dragging = false;
    Vector2 m_pressPosition;
    Vector2 m_dragVector;
    cCell* m_targetCell = nullptr;
    Float m_dragThresholdSq = 0;
};

// The angle whose cosine is c: pi at or below -1, 0 at or above 1.
Float clampedAcos(Float c);
