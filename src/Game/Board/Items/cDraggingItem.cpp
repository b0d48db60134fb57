#include "src/Game/Board/Items/cDraggingItem.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "src/Common/cBalance.h"
#include "src/Game/Board/cBoard.h"

#include <cmath>

Float clampedAcos(Float c)
{
    if (c <= -1)
        return 3.14159265f;
    if (c >= 1)
        return 0;
    return std::acos(c);
}

cDraggingItem::cDraggingItem(cView* parent) : cRollingItem(parent)
{
    Float k = 0.3f;
    if (const cBalance* balance = cBalance::getInstance(); balance != nullptr && balance->m_interchangeDistance > 0)
        k = balance->m_interchangeDistance;
    Float d = 0;
    if (const cBoard* board = cBoard::getInstance())
        d = std::sqrt(board->getDelta().x * board->getDelta().x + board->getDelta().y * board->getDelta().y);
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

void cDraggingItem::clicked()
{
    Engine::guard("void cDraggingItem::clicked()", [&] {
        cRollingItem::clicked();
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
        setDeep(100);
        setHeld(true);
        m_targetCell = nullptr;
        m_dragVector = Vector2();
        if (getAnimFrame() != 0)
        {
            makeHorizontal();
            setAnimFrame(0);
        }
        m_dragging = true;
    });
}

void cDraggingItem::unclicked()
{
    cRollingItem::unclicked();
    if (m_dragging)
    {
        setHeld(false);
        m_dragging = false;
        // Released where it was pressed: back among its neighbours' depths.
        setDeep(45);
    }
}

void cDraggingItem::forceFree()
{
    m_dragging = false;
    cRollingItem::forceFree();
}

void cDraggingItem::afterMoved()
{
    cRollingItem::afterMoved();
    setDeep(45);
}

void cDraggingItem::release()
{
    m_dragging = false;
    cRollingItem::release();
}

Bool cDraggingItem::isIdle() const
{
    return cRollingItem::isIdle() && !m_dragging;
}
