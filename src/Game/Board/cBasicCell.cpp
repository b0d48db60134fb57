/*
 * Implements the logic cell: four neighbour links kept in an array indexed by direction, the
 * two-sided link to its item, and the fall-target lookup. The fall lookup asks the owning table
 * for its fall direction and then checks that neighbour.
 */
#include "src/Game/Board/cBasicCell.h"

#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cCellTable.h"

#include <cassert>

// The board overwrites this from its "diagonal" key each time it reads its layout.
Bool diagonalMode = false;

cBasicCell::cBasicCell(cCellTable* table) : m_table(table) {}

// Links stay at their defaults (null cell, direction 4), and column and row stay 0, so a copied
// cell is not placed until the table sets them.
cBasicCell::cBasicCell(const cBasicCell& source)
    : m_item(source.m_item), m_visited(source.m_visited), m_blocked(source.m_blocked), m_table(source.m_table),
      m_poolIndex(source.m_poolIndex)
{
}

cBasicCell::~cBasicCell() noexcept(false)
{
    unlinkItem();
}

void cBasicCell::unlinkItem()
{
    // The item's back pointer is cleared only while it still names this cell, so an item that has
    // already moved to another cell keeps that link.
    if (m_item != nullptr && m_item->getCell() == this)
        m_item->setCell(nullptr);
    m_item = nullptr;
}

void cBasicCell::setPoint(const cPoint2& point)
{
    m_column = static_cast<UInt>(point.x);
    m_row = static_cast<UInt>(point.y);
}

void cBasicCell::release()
{
    unlinkItem();
    // The cell is gone after this line, and the caller must not touch it again.
    delete this;
}

void cBasicCell::setLink(const eCellDirection& direction, cBasicCell* cell)
{
    assert(direction >= 0 && direction < 4);
    m_links[direction] = sLink{cell, direction};
}

const cBasicCell::sLink& cBasicCell::getLink(const eCellDirection& direction) const
{
    assert(direction >= 0 && direction < 4);
    return m_links[direction];
}

cBasicCell* cBasicCell::getNeighborCell(const eCellDirection& direction) const
{
    // Callers pass 0 to 3; the value 4 only ever stands in an unset link.
    assert(direction >= 0 && direction < 4);
    return m_links[direction].cell;
}

cBasicCell* cBasicCell::getFallCell() const
{
    if (m_table == nullptr)
        return nullptr;
    return getFallCell(m_table->getFallDirection());
}

cBasicCell* cBasicCell::getFallCell(const eCellDirection& direction) const
{
    cBasicCell* neighbour = getNeighborCell(direction);
    // A neighbour that holds an item or is blocked cannot take a falling item, so it is reported
    // as null.
    if (neighbour == nullptr || neighbour->getItem() != nullptr || neighbour->isBlocked())
        return nullptr;
    return neighbour;
}
