/*
 * Ordering a line of items by colour when the sort item is destroyed. match records in m_direction
 * the axis on which matched partners lie; the value is 4 until an axis is chosen. destroy runs
 * sortItems once, guarded by m_sorted. sortItems chooses a random axis if none was recorded, then
 * lets buildLine fill m_items and m_cells in pairs from the own line and, when upgraded, from
 * parallel lines. It then sorts the items by colour and the cells by position, and moves the first
 * item to the first cell, the second to the second, and so on. The two working lists are emptied
 * at the end.
 */
#include "src/Game/Board/Items/Specials/cSortItem.h"

#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "src/Game/Board/Items/Specials/specialSupport.h"
#include "src/Game/Board/cCell.h"

namespace
{

cCell* neighbour(cCell* cell, Int direction)
{
    // A null cell gives null, so neighbour(neighbour(c, d), d) is safe at the board's edge.
    return cell != nullptr ? cell->getNeighborCell(static_cast<eCellDirection>(direction)) : nullptr;
}

} // namespace

cSortItem::cSortItem(cView* parent) : cDraggingItem(parent) {}

cSortItem::cSortItem(const cSortItem& source)
    : cDraggingItem(source), m_sorted(source.m_sorted), m_direction(source.m_direction)
{
}

cSortItem::~cSortItem() noexcept(false)
{
    m_items.clear();
    m_cells.clear();
}

cSortItem* cSortItem::clone() const
{
    return new cSortItem(*this);
}

Bool cSortItem::isAxisMatched(Int direction) const
{
    // The direction and its opposite: direction 1 checks 1 and 3.
    for (Int way : {direction, (direction + 2) % 4})
    {
        cBasicItem* partner = getNeighborItem(static_cast<eCellDirection>(way));
        if (partner != nullptr && partner->isMatched() && canMatchingWith(partner))
            return true;
    }
    return false;
}

void cSortItem::match()
{
    Engine::guard("void cSortItem::match()", [&] {
        // The column is looked at first and an axis once chosen stays.
        for (Int axis = 0; axis < 2; ++axis)
            if (isAxisMatched(axis) && m_direction == 4)
                m_direction = axis;
        cItem::match();
    });
}

void cSortItem::destroy()
{
    Engine::guard("void cSortItem::destroy()", [&] {
        if (!m_sorted)
            sortItems();
        cItem::destroy();
    });
}

void cSortItem::sortItems()
{
    Engine::guard("void cSortItem::sortItems()", [&] {
        m_sorted = true;
        // Keeps the formula's result in 0 to 3 for values below 32768: for example, 20000 gives
        // 2.44, truncated to 2.
        if (m_direction < 0 || m_direction > 3)
            m_direction = Int(Float(Engine::rand()) * (1.0f / 32768.0f) * 4.0f);
        cCell* own = getBoardCell();
        // m_sorted is already set, so a cell-less sort item never tries again.
        if (own == nullptr)
            return;
        buildLine(own, m_items, m_cells);
        // The two sides perpendicular to the axis: for direction 0 they are 1 and 3.
        const Int sideA = (m_direction + 1) % 4;
        const Int sideB = (m_direction + 3) % 4;
        if (getUpgrade() == 2)
        {
            // Upgrade 2 sorts three parallel lines. When one side is past the edge, the line two
            // steps out on the other side replaces it. For example, with no cell on sideA, the
            // lines are the own line, b2 and b.
            if (cCell* a = neighbour(own, sideA))
                buildLine(a, m_items, m_cells);
            else if (cCell* b2 = neighbour(neighbour(own, sideB), sideB))
                buildLine(b2, m_items, m_cells);
            if (cCell* b = neighbour(own, sideB))
                buildLine(b, m_items, m_cells);
            else if (cCell* a2 = neighbour(neighbour(own, sideA), sideA))
                buildLine(a2, m_items, m_cells);
        }
        else if (getUpgrade() == 1)
        {
            // Upgrade 1 adds one line, on sideA if it exists and on sideB otherwise; buildLine
            // ignores a null cell, so with no line on either side only the own line is sorted.
            if (cCell* a = neighbour(own, sideA))
                buildLine(a, m_items, m_cells);
            else
                buildLine(neighbour(own, sideB), m_items, m_cells);
        }
        for (cItem* item : m_items)
            item->setBusy(true);
        if (m_items.empty())
            return;
        // std::list::sort is stable, so items of equal colour keep their collection order.
        m_items.sort(&cSortItem::CompareItemColors);
        // For a column axis the cells are ordered by row, then by column, so the lowest colour
        // goes to the top-most cell of the left-most line.
        if (m_direction == Direction_PreviousColumn || m_direction == Direction_NextColumn)
            m_cells.sort(&cSortItem::CompareCellsByRow);
        else
            m_cells.sort(&cSortItem::CompareCellsByColumn);
        // buildLine pushes an item and its cell together, so both lists have the same length and
        // this iterator never runs past the end.
        auto cell = m_cells.begin();
        for (cItem* item : m_items)
        {
            // Busy is cleared just before the move so the item can accept the move.
            item->setBusy(false);
            item->move(*cell);
            ++cell;
        }
        m_items.clear();
        m_cells.clear();
        SpecialSupport::playCue("BonusGreenMix");
    });
}

void cSortItem::buildLine(cCell* cell, ITEMS_LIST& items, CELLS_LIST& cells)
{
    if (cell == nullptr)
        return;
    auto take = [&](cCell* at) {
        auto* item = dynamic_cast<cItem*>(at->getItem());
        // The sort item itself is on its way off the board: it keeps its cell out of the sort.
        if (item != nullptr && item != this && item->isValid() && item->isIdle())
        {
            items.push_back(item);
            cells.push_back(at);
        }
    };
    take(cell);
    // Walks outward from the cell on the axis's side to the edge, then on the opposite side.
    for (Int way : {m_direction, (m_direction + 2) % 4})
        for (cCell* at = neighbour(cell, way); at != nullptr; at = neighbour(at, way))
            take(at);
}

bool cSortItem::CompareCellsByRow(cCell* a, cCell* b)
{
    // Row first, then column; the Int casts keep the comparison signed.
    if (a->getRow() == b->getRow())
        return Int(a->getColumn()) < Int(b->getColumn());
    return Int(a->getRow()) < Int(b->getRow());
}

bool cSortItem::CompareCellsByColumn(cCell* a, cCell* b)
{
    if (a->getColumn() == b->getColumn())
        return Int(a->getRow()) < Int(b->getRow());
    return Int(a->getColumn()) < Int(b->getColumn());
}

bool cSortItem::CompareItemColors(cItem* a, cItem* b)
{
    return a->getColor() < b->getColor();
}

void cSortItem::checkTutorialShow()
{
    cDraggingItem::checkTutorialShow();
    // The base class's prize tips are offered before the sort item's own tip.
    SpecialSupport::offerTip(Tip_SORT_ELEMENT, this, false);
}

void cSortItem::reshowTutorial()
{
    hideHelp();
    SpecialSupport::offerTip(Tip_SORT_ELEMENT, this, true);
}
