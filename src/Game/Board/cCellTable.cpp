/*
 * Builds a grid of cells by column and row, links each cell to its four neighbours, adds one entry
 * cell per column and one first-in first-out item pool per column, and takes all of it down again
 * in clearAll, which the destructor runs. The match test, the match pass and the possible-move
 * search walk m_cells in creation order and ask each item in turn. fall repeats passes over the
 * columns until a pass moves nothing. A cSearchScope sets m_filledForSearch for the length of a
 * search and puts back the earlier value when it ends.
 */
#include "src/Game/Board/cCellTable.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/Matches/cMatcher.h"

#include <cassert>
#include <cstdint>
#include <utility>

// Starts false; processMatches copies whatever value it holds at that moment into each match it
// hands on.
Bool boardMatchingPass = false;

cCellTable::~cCellTable() noexcept(false)
{
    // The qualified call runs this class's clearAll even when a derived table overrides it, since
    // the derived part is already gone by the time this destructor runs.
    Engine::guard("cCellTable::~cCellTable()", [&] { cCellTable::clearAll(); });
}

cBasicCell* cCellTable::getCell(const UInt& column, const UInt& row) const
{
    // Both values are unsigned, so a negative coordinate cast in wraps to a huge value and fails
    // here; after clearAll both sizes are 0, so every lookup gives null.
    if (column >= m_columns || row >= m_rows)
        return nullptr;
    return m_grid[column][row];
}

Bool cCellTable::checkMatches()
{
    return Engine::guard("const bool cCellTable::checkMatches()", [&] {
        Bool result = false;
        // checkMatch is evaluated before result, so a true from an earlier item never skips the
        // later items' tests.
        for (cBasicCell* cell : m_cells)
            if (cBasicItem* item = cell->getItem())
                result = item->checkMatch(nullptr) || result;
        return result;
    });
}

cCellTable::cSearchScope::cSearchScope(cCellTable& table) : m_table(table), m_saved(table.m_filledForSearch)
{
    // Trades keep every cell filled, so a full table stays full through the search.
    Bool filled = true;
    // A table with no cells counts as filled, since the loop never sets the flag false.
    for (const cBasicCell* cell : table.m_cells)
        filled = filled && cell->getItem() != nullptr;
    table.m_filledForSearch = filled;
}

cCellTable::cSearchScope::~cSearchScope()
{
    // Restores the value from before this scope, so a scope nested inside another hands the outer
    // one its own value back.
    m_table.m_filledForSearch = m_saved;
}

Bool cCellTable::findPossibleMove(cBasicItem::sPossibleMove& move, const Bool& shuffle)
{
    return Engine::guard("const bool cCellTable::findPossibleMove(cBasicItem::sPossibleMove& _move, const bool& "
                         "_shuffle)",
                         [&] {
                             // A snapshot of the occupied cells' items in cell order; empty cells
                             // are skipped.
                             std::vector<cBasicItem*> items;
                             items.reserve(m_cells.size());
                             for (cBasicCell* cell : m_cells)
                                 if (cBasicItem* item = cell->getItem())
                                     items.push_back(item);
                             // The scope lives until the lambda returns, including the early
                             // return when an item finds a move.
                             const cSearchScope search(*this);
                             if (shuffle)
                             {
                                 // Entry k trades places with entry R mod (k + 1), R joining as many 15-bit draws
                                 // as it takes to cover k + 1 values.
                                 for (std::size_t k = 1; k < items.size(); ++k)
                                 {
                                     // For k = 4, bound is 5 and value % 5 picks index 0 to 4, so
                                     // entry 4 either stays (index 4) or trades with one of the
                                     // four before it.
                                     const std::uint64_t bound = k + 1;
                                     std::uint64_t range = Engine::randMax;
                                     std::uint64_t value = static_cast<std::uint64_t>(Engine::rand());
                                     while (range < bound)
                                     {
                                         range = (range << 15) | Engine::randMax;
                                         value = (value << 15) | static_cast<std::uint64_t>(Engine::rand());
                                     }
                                     // When value % bound equals k, the swap leaves the entry
                                     // where it is.
                                     std::swap(items[k], items[value % bound]);
                                 }
                             }
                             for (cBasicItem* item : items)
                             {
                                 // A stale pair of an earlier item can never be the answer.
                                 move.first = nullptr;
                                 move.second = nullptr;
                                 // The first item whose search succeeds ends the loop, with move
                                 // holding that item's pair.
                                 if (item->findPossibleMatch(move))
                                     return true;
                             }
                             // Also the answer for a table with no items, where the loop never
                             // runs.
                             return false;
                         });
}

Bool cCellTable::processMatches()
{
    return Engine::guard("const bool cCellTable::processMatches()", [&] {
        Bool result = false;
        for (cBasicCell* cell : m_cells)
        {
            cBasicItem* item = cell->getItem();
            if (item == nullptr)
                continue;
            // A match is made for every item before it is tested; the one not handed to the
            // collector goes through realise instead.
            cBasicMatch* match = item->createMatch();
            cMatcher* matcher = cMatcher::getInstance();
            // Without a collector nothing could run the match.
            if (matcher != nullptr && item->checkMatch(match))
            {
                // The automatic flag comes from the global pass marker at the moment the match is
                // collected.
                match->setAutoMatch(boardMatchingPass);
                matcher->addTestMatch(match);
                result = true;
            }
            else
                match->realise();
        }
        return result;
    });
}

void cCellTable::fall()
{
    Engine::guard("void cCellTable::fall()", [&] {
        // Each item's fall may move it only one step, so a column with several gaps takes several
        // passes; the loop ends on the first pass that counts no move.
        for (;;)
        {
            UInt moves = 0;
            // Rows run from m_rows - 1 down to 0; the post-decrement test stops at 0 and runs no
            // pass at all when m_rows is 0.
            for (UInt column = 0; column < m_columns; ++column)
                for (UInt row = m_rows; row-- > 0;)
                {
                    cBasicCell* cell = getCell(column, row);
                    if (cell != nullptr && cell->getItem() != nullptr && cell->getItem()->fall())
                        ++moves;
                }
            if (moves == 0)
                return;
        }
    });
}

cBasicCell* cCellTable::cellConstructor()
{
    return new cBasicCell(this);
}

void cCellTable::generateTable(const UInt& columns, const UInt& rows)
{
    Engine::guard("void cCellTable::generateTable(const UInt& _cols, const UInt& _rows)", [&] {
        // Any earlier grid, its items, entry cells and pooled records are released before the new
        // one is built.
        clearAll();
        // Either size 0 leaves the table empty after clearAll.
        if (columns == 0 || rows == 0)
            return;
        m_columns = columns;
        m_rows = rows;
        // One pool per column; each cell's pool index is its column, so the pool index is always
        // in range for getPool.
        generatePool(columns);
        m_grid.assign(columns, std::vector<cBasicCell*>(rows, nullptr));
        m_cells.reserve(static_cast<std::size_t>(columns) * rows);
        for (UInt column = 0; column < columns; ++column)
            for (UInt row = 0; row < rows; ++row)
            {
                cBasicCell* cell = cellConstructor();
                m_grid[column][row] = cell;
                cell->setPoolIndex(column);
                cell->setColumn(column);
                cell->setRow(row);
                m_cells.push_back(cell);
            }
        // Negative coordinates are caught before the unsigned cast; coordinates past the far edge
        // get null from getCell. Cell (0, 0) thus gets null PreviousColumn and PreviousRow links.
        auto at = [this](Int column, Int row) -> cBasicCell* {
            if (column < 0 || row < 0)
                return nullptr;
            return getCell(static_cast<UInt>(column), static_cast<UInt>(row));
        };
        for (UInt column = 0; column < columns; ++column)
            for (UInt row = 0; row < rows; ++row)
            {
                cBasicCell* cell = m_grid[column][row];
                if (cell == nullptr)
                    continue;
                const Int i = static_cast<Int>(column);
                const Int j = static_cast<Int>(row);
                cell->setLink(Direction_NextRow, at(i, j + 1));
                cell->setLink(Direction_PreviousColumn, at(i - 1, j));
                cell->setLink(Direction_PreviousRow, at(i, j - 1));
                cell->setLink(Direction_NextColumn, at(i + 1, j));
            }
        // Entry cells are neither in m_grid nor in m_cells, so getCell and getCells never return
        // them; each links only to row 0 of its column.
        for (UInt column = 0; column < columns; ++column)
        {
            cBasicCell* entry = cellConstructor();
            entry->setPoolIndex(column);
            entry->setColumn(column);
            entry->setRow(0);
            // The table's own field, not the board's overridable direction.
            entry->setLink(m_fallDirection, m_grid[column][0]);
            m_entryCells.push_back(entry);
        }
    });
}

void cCellTable::clearAll()
{
    Engine::guard("void cCellTable::clearAll()", [&] {
        // Taken out first, so that nothing the releases call can reach a cell on its way out.
        std::vector<cBasicCell*> cells = std::move(m_cells);
        std::vector<cBasicCell*> entryCells = std::move(m_entryCells);
        // Clearing after the move puts the moved-from vectors in a known empty state.
        m_cells.clear();
        m_entryCells.clear();
        m_grid.clear();
        m_columns = 0;
        m_rows = 0;
        // The item lying in a cell is released before the cell itself.
        for (cBasicCell* cell : cells)
        {
            if (cBasicItem* item = cell->getItem())
                item->release();
            cell->release();
        }
        // The table owns its entry cells: a second grid never adds a second set, and plain tables leave none.
        for (cBasicCell* entry : entryCells)
            entry->release();
        clearPools();
    });
}

void cCellTable::generatePool(const UInt count)
{
    // The old records are released before the pools are replaced by count empty ones.
    clearPools();
    m_pools.assign(count, POOL());
}

void cCellTable::clearPools()
{
    Engine::guard("void cCellTable::clearPools()", [&] {
        for (POOL& pool : m_pools)
        {
            // Each pool is emptied before its records are released, the same order clearAll keeps
            // for cells.
            POOL records = std::move(pool);
            pool.clear();
            for (cBasicItem* record : records)
                record->release();
        }
    });
}

cCellTable::POOL& cCellTable::getPool(const UInt& index)
{
    // With NDEBUG defined the check disappears and an out-of-range index is not caught here.
    assert(index < m_pools.size());
    return m_pools[index];
}

void cCellTable::pushPool(const UInt& index, cBasicItem* item)
{
    getPool(index).push_back(item);
}

Bool cCellTable::pullPool(const UInt& index, cBasicItem*& item)
{
    POOL& pool = getPool(index);
    if (pool.empty())
    {
        item = nullptr;
        return false;
    }
    // Records leave from the front in the order pushPool appended them.
    item = pool.front();
    pool.pop_front();
    return true;
}

UInt cCellTable::poolTotalSize() const
{
    // Summed in size_t, then narrowed to UInt on return.
    std::size_t total = 0;
    for (const POOL& pool : m_pools)
        total += pool.size();
    return static_cast<UInt>(total);
}
