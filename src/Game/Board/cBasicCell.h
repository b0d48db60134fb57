#pragma once
// The logic half of one place of the board's grid: its four neighbour links, the item lying in it, the table
// that owns it, the pool that feeds it and its column and row. It has no view (the board's cells add one,
// cCell), so plain cells make up the logical copies of the board. A cell never owns its item: cell and item
// point at each other, and whichever side ends the link clears the other's only while it still points back.
#include "engine/core/Types.h"
#include "src/Game/Board/cPoint2.h"

class cBasicItem;
class cCellTable;

// Where a neighbour lies as seen from a cell. The value 4 stands in a link that was never set; the opposite of
// a direction d (0 to 3) is (d + 2) mod 4.
enum eCellDirection : Int
{
    Direction_NextRow = 0,        // down: (column, row + 1)
    Direction_PreviousColumn = 1, // left: (column - 1, row)
    Direction_PreviousRow = 2,    // up: (column, row - 1)
    Direction_NextColumn = 3,     // right: (column + 1, row)
    Direction_None = 4,
};

// Selects the diagonal rule of cCell::getDirection. False at start; the board sets it from its layout.
extern Bool diagonalMode;

class cBasicCell
{
public:
    using eCellDirection = ::eCellDirection;

    struct sLink
    {
        cBasicCell* cell = nullptr;
        eCellDirection direction = Direction_None;
    };

    // No links, no item, not visited, not blocked; pool index, column and row 0.
    explicit cBasicCell(cCellTable* table);
    cBasicCell& operator=(const cBasicCell&) = delete;
    // Unlinks the item when it still points at this cell; the item is never deleted.
    virtual ~cBasicCell() noexcept(false);

    virtual cBasicItem* getItem() const { return m_item; }
    // Sets this side of the link only; the caller keeps the item's side in step.
    virtual void setItem(cBasicItem* item) { m_item = item; }
    virtual cCellTable* getTable() const { return m_table; }
    virtual void setTable(cCellTable* table) { m_table = table; }
    // Scratch value of path searches: they set 1 on the cells they pass and 0 again afterwards. Never read here.
    virtual const Int& getVisited() const { return m_visited; }
    virtual void setVisited(const Int& value) { m_visited = value; }
    virtual const UInt& getPoolIndex() const { return m_poolIndex; }
    virtual void setPoolIndex(const UInt& value) { m_poolIndex = value; }
    // A blocked cell never receives a falling item.
    virtual const Bool& isBlocked() const { return m_blocked; }
    virtual void setBlocked(const Bool& value) { m_blocked = value; }
    virtual const UInt& getColumn() const { return m_column; }
    virtual void setColumn(const UInt& value) { m_column = value; }
    virtual const UInt& getRow() const { return m_row; }
    virtual void setRow(const UInt& value) { m_row = value; }
    // Column and row together: the start point a board pattern takes.
    virtual cPoint2 getPoint() const { return cPoint2(static_cast<Int>(m_column), static_cast<Int>(m_row)); }
    virtual void setPoint(const cPoint2& point);
    // Unlinks the item as the destructor does, then deletes the cell at once.
    virtual void release();
    // The neighbour in a direction 0 to 3, null where the grid ends.
    virtual cBasicCell* getNeighborCell(const eCellDirection& direction) const;
    // The neighbour in the table's fall direction when it exists, is empty and is not blocked; null without a
    // table.
    virtual cBasicCell* getFallCell() const;
    // The neighbour in the direction when it exists, is empty and is not blocked; otherwise null.
    virtual cBasicCell* getFallCell(const eCellDirection& direction) const;

    // Only the table sets links, when it generates its grid.
    void setLink(const eCellDirection& direction, cBasicCell* cell);
    const sLink& getLink(const eCellDirection& direction) const;

    static eCellDirection opposite(eCellDirection direction)
    {
        return static_cast<eCellDirection>((static_cast<Int>(direction) + 2) % 4);
    }

protected:
    // The board cells' copy rule: links reset; item, visited, blocked, table and pool index taken from the
    // source; column and row 0.
    cBasicCell(const cBasicCell& source);
    // Clears the item's side when it still points here, then this side.
    void unlinkItem();

private:
    sLink m_links[4];
    cBasicItem* m_item = nullptr;
    Int m_visited = 0;
    Bool m_blocked = false;
    cCellTable* m_table = nullptr;
    UInt m_poolIndex = 0;
    UInt m_column = 0;
    UInt m_row = 0;
};
