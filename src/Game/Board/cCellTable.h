#pragma once
// The grid of the board: cells by column and row with their neighbour links, one entry cell above each column,
// the fall direction and one first-in first-out item pool per column. The board derives from it; plain tables
// of plain cells and plain item records are the logical copies of the board on which falls, matches and the
// possible-move search run without views. The table owns its cells, its entry cells and the records in its pools.
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cBasicCell.h"

#include <deque>
#include <vector>

// True only while the board's own match pass walks its cells; items that are not automatchable sit that pass
// out, and the matches it finds carry the automatic flag.
extern Bool boardMatchingPass;

class cCellTable
{
public:
    using eCellDirection = ::eCellDirection;
    // The records waiting to enter one column, front first. The pool owns them.
    using POOL = std::deque<cBasicItem*>;

    cCellTable() = default;
    cCellTable(const cCellTable&) = delete;
    cCellTable& operator=(const cCellTable&) = delete;
    // clearAll, then the storage goes.
    virtual ~cCellTable() noexcept(false);

    virtual const eCellDirection& getFallDirection() const { return m_fallDirection; }
    virtual void setFallDirection(const eCellDirection& direction) { m_fallDirection = direction; }
    // Every grid cell, column after column, each column from row 0 down.
    virtual const std::vector<cBasicCell*>& getCells() const { return m_cells; }
    // One cell per column above row 0, outside the grid.
    virtual const std::vector<cBasicCell*>& getEntryCells() const { return m_entryCells; }
    virtual UInt getCellCount() const { return static_cast<UInt>(m_cells.size()); }
    // The grid cell, null outside the grid (negative values passed as unsigned are outside too).
    virtual cBasicCell* getCell(const UInt& column, const UInt& row) const;
    // Every item's match test without a match; true when any item would match. Every item is asked.
    virtual Bool checkMatches();
    // Asks the items, in cell order (shuffled by the one random sequence when asked), for a move that makes a
    // match; the first that finds one ends the search with true.
    virtual Bool findPossibleMove(cBasicItem::sPossibleMove& move, const Bool& shuffle);
    // The logical match pass: every item that matches hands a new match to the collector's test set.
    virtual Bool processMatches();
    // The logical fall: passes over the columns, bottom row first, until a pass moves nothing.
    virtual void fall();
    // Nothing here; the board fills its entry cells from the pools.
    virtual void fill() {}
    // A new cell of this table, not yet placed: a plain cell here.
    virtual cBasicCell* cellConstructor();
    // Makes a columns × rows grid (nothing when either is 0) with its links, entry cells and empty pools.
    virtual void generateTable(const UInt& columns, const UInt& rows);
    // Releases every item lying in the grid, every cell and entry cell and every pooled record.
    virtual void clearAll();
    virtual void generatePool(const UInt count);
    // Releases every pooled record; the number of pools stays.
    virtual void clearPools();
    // The caller keeps the index below the number of pools (a cell's pool index always is).
    virtual POOL& getPool(const UInt& index);
    // Appends a record the pool takes over.
    virtual void pushPool(const UInt& index, cBasicItem* item);
    // Hands the front record to the caller; an empty pool gives null and false.
    virtual Bool pullPool(const UInt& index, cBasicItem*& item);
    virtual UInt poolTotalSize() const;

    const UInt& getColumns() const { return m_columns; }
    const UInt& getRows() const { return m_rows; }
    // True only while a possible-move search runs over a table whose every cell holds an item: nothing can fall
    // then, and the items' fall tests answer at once instead of walking their columns for every trade tried.
    Bool isFilledForSearch() const { return m_filledForSearch; }

    // Marks a possible-move search over the table for as long as it lives (see isFilledForSearch).
    class cSearchScope
    {
    public:
        explicit cSearchScope(cCellTable& table);
        ~cSearchScope();
        cSearchScope(const cSearchScope&) = delete;
        cSearchScope& operator=(const cSearchScope&) = delete;

    private:
        cCellTable& m_table;
        Bool m_saved;
    };

private:
    std::vector<cBasicCell*> m_cells;
    // [column][row]
    std::vector<std::vector<cBasicCell*>> m_grid;
    std::vector<cBasicCell*> m_entryCells;
    eCellDirection m_fallDirection = Direction_NextRow;
    UInt m_columns = 0;
    UInt m_rows = 0;
    std::vector<POOL> m_pools;
    Bool m_filledForSearch = false;
};
