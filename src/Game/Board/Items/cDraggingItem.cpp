/*
 * Makes a board piece that can be dragged. A press records the cursor position and raises the
 * piece. Each frame then measures how far the cursor has travelled from that point. Once the
 * travel passes a threshold fixed at construction, the piece picks the neighbour lying within 45
 * degrees of the drag and tries an interchange with it. m_dragging ties clicked, process,
 * unclicked and the release paths together, and isIdle reports the piece busy while it is set. A
 * drag that finds no neighbour in its cone plays a sound and calls cancelMove.
 */
#include "src/Game/Board/Items/cDraggingItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"

#include <cmath>

namespace
{
// 45 degrees in radians: the widest angle between the drag and a neighbour's direction that still
// selects that neighbour.
constexpr Float quarterTurn = 0.78539816f;
} // namespace

// Rounding can push a normalised dot product just past ±1, where std::acos would give NaN; the
// clamps turn such values into the end angles.
Float clampedAcos(Float c)
{
    if (c <= -1)
        return 3.14159265f;
    // For example, a drag exactly along a cell offset can yield 1.0000001 here, and this returns 0
    // instead of NaN.
    if (c >= 1)
        return 0;
    return std::acos(c);
}

cDraggingItem::cDraggingItem(cView* parent) : cRollingItem(parent)
{
    // Used when there is no tuning table or its interchange distance is not positive.
    Float k = 0.3f;
    if (const cBalance* balance = cBalance::getInstance(); balance != nullptr && balance->m_interchangeDistance > 0)
        k = balance->m_interchangeDistance;
    Float d = 0;
    if (const cBoard* board = cBoard::getInstance())
        d = std::sqrt(board->getDelta().x * board->getDelta().x + board->getDelta().y * board->getDelta().y);
    // Example: a cell delta of (60, 0) gives d = 60, and with k = 0.3 the threshold is 9 pixels.
    // It is stored squared (81) so that process can compare without a square root. With no board,
    // d is 0, so any travel at all passes.
    const Float threshold = 0.5f * k * d;
    m_dragThresholdSq = threshold * threshold;
}

cDraggingItem::cDraggingItem(const cDraggingItem& source)
    : cRollingItem(source), m_dragThresholdSq(source.m_dragThresholdSq)
{
}

cDraggingItem* cDraggingItem::clone() const
{
    return new cDraggingItem(*this);
}

void cDraggingItem::process()
{
    Engine::guard("void cDraggingItem::process()", [&] {
        // The base step runs every frame, dragging or not.
        cRollingItem::process();
        if (!m_dragging)
            return;
        // Without a logic instance the drag vector keeps its last value.
        if (cLogic* logic = cLogic::getInstance())
        {
            const Vector2& cursor = logic->getCursorPosition();
            m_dragVector = Vector2(cursor.x - m_pressPosition.x, cursor.y - m_pressPosition.y);
        }
        const Float travelSq = m_dragVector.x * m_dragVector.x + m_dragVector.y * m_dragVector.y;
        // Travel exactly at the threshold still counts as not yet dragged.
        if (travelSq <= m_dragThresholdSq)
            return;
        m_targetCell = nullptr;
        if (cCell* own = getBoardCell())
        {
            const Float travel = std::sqrt(travelSq);
            // The loop stops at the first qualifying direction, so only a drag on an exact
            // diagonal, which lies in two cones, depends on this order.
            for (Int direction = 0; direction < 4 && m_targetCell == nullptr; ++direction)
            {
                auto* neighbour = dynamic_cast<cCell*>(own->getNeighborCell(eCellDirection(direction)));
                if (neighbour == nullptr)
                    continue;
                const Vector2 offset(neighbour->getPosition().x - getPosition().x,
                                     neighbour->getPosition().y - getPosition().y);
                const Float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
                // A neighbour at the same position would make the cosine a division by zero.
                if (length <= 0)
                    continue;
                // Example: a drag of (10, 10) against an offset of (60, 0) gives cos = 600 /
                // (14.14 × 60) ≈ 0.707 and an angle of about 0.785. That sits on the boundary,
                // which the tolerance lets through.
                const Float angle =
                    clampedAcos((m_dragVector.x * offset.x + m_dragVector.y * offset.y) / (travel * length));
                // A drag of exactly 45 degrees belongs to the earlier direction, whatever the rounding.
                if (angle <= quarterTurn + 1e-5f)
                    m_targetCell = neighbour;
            }
        }
        // Past the threshold the drag always ends, whatever follows: the piece is deselected, its
        // press is released and it stops being held.
        m_dragging = false;
        if (isSelected())
            deselect();
        // This calls the button's release directly, bypassing this class's unclicked and
        // cRollingItem's.
        cButtonPrototype::unclicked();
        setHeld(false);
        if (m_targetCell != nullptr)
        {
            cCell* target = m_targetCell;
            auto* other = dynamic_cast<cItem*>(target->getItem());
            // The target is cleared before interchange runs, so nothing stale is left if the swap
            // starts new moves.
            m_targetCell = nullptr;
            // An empty cell, a busy neighbour or one the swap is refused with (a piece that never moves) ends the drag
            // where it is, back among the neighbours' depths, with the refused move's nudge.
            if (other == nullptr || !other->isIdle() || !interchange(*other))
            {
                // 45 is the resting depth that copies start at and afterMoved restores.
                setDeep(45);
                nudgeTowards(*target);
            }
            return;
        }
        // Reached when no neighbour lies within 45 degrees, for example on a board edge with the
        // drag pointing outward.
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("ItemCantMove");
        cancelMove();
    });
}

void cDraggingItem::clicked()
{
    Engine::guard("void cDraggingItem::clicked()", [&] {
        cRollingItem::clicked();
        // Only a valid, idle, settled, unpartnered and unlocked piece starts a drag; otherwise
        // just the base click has run.
        if (!isValid() || !isIdle() || !isFrontSettled() || getPartner() != nullptr || isLocked())
            return;
        hideHelp();
        setFreedItem(nullptr);
        select();
        // The press completed a move: the interchange runs and the press ends here.
        if (!isIdle())
        {
            cButtonPrototype::unclicked();
            return;
        }
        if (cLogic* logic = cLogic::getInstance())
            m_pressPosition = logic->getCursorPosition();
        // The piece is raised above the resting depth 45 for as long as it is pressed.
        setDeep(100);
        setHeld(true);
        m_targetCell = nullptr;
        m_dragVector = Vector2();
        // A piece caught mid-roll is turned back to its first frame before it is held.
        if (getAnimFrame() != 0)
        {
            makeHorizontal();
            setAnimFrame(0);
        }
        // This is set last so that the isIdle test above is not made false by the drag itself.
        m_dragging = true;
    });
}

void cDraggingItem::unclicked()
{
    cRollingItem::unclicked();
    // When process has already ended the drag, the flag is false and this does nothing more.
    if (m_dragging)
    {
        // Released where it was pressed: the piece stays selected, and raised above its neighbours until its next
        // move ends.
        setHeld(false);
        m_dragging = false;
    }
}

void cDraggingItem::forceFree()
{
    // The flag is cleared before the base runs, so the base sees a piece that is not being
    // dragged.
    m_dragging = false;
    cRollingItem::forceFree();
}

void cDraggingItem::afterMoved()
{
    cRollingItem::afterMoved();
    // Every finished move returns the piece to the resting depth, undoing the raise to 100.
    setDeep(45);
}

void cDraggingItem::release()
{
    m_dragging = false;
    cRollingItem::release();
}

Bool cDraggingItem::isIdle() const
{
    // A piece being dragged counts as busy, so code that waits for idle pieces waits for the drag
    // to end.
    return cRollingItem::isIdle() && !m_dragging;
}
