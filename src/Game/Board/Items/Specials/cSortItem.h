#pragma once
// The sort item, the special of colour 2 at level 2. Destroyed, it orders a line of the board by colour: the usable
// items of its own row or column (one or two parallel lines more with an upgrade) slide into the cells they were
// taken from so that the colours rise cell by cell. The line runs along the axis on which its match partners lay,
// the column first; destroyed without such a match it takes a random axis.
#include "src/Game/Board/Items/cDraggingItem.h"

#include <list>

class cCell;

class cSortItem : public cDraggingItem
{
public:
    using ITEMS_LIST = std::list<cItem*>;
    using CELLS_LIST = std::list<cCell*>;

    explicit cSortItem(cView* parent);
    // Empty working lists; the sorted flag and the axis are copied.
    cSortItem(const cSortItem& source);
    ~cSortItem() noexcept(false) override;

    using cDraggingItem::match;

    cSortItem* clone() const override;
    // Records the axis of the match partners, then matches as a piece does.
    void match() override;
    // The first call sorts; every call then ends as a piece's destroy does.
    void destroy() override;
    // The prize tips, then the sort item's own tip.
    void checkTutorialShow() override;
    virtual void reshowTutorial();

    // Collects the lines, orders them by colour and sends every item to its new cell.
    void sortItems();
    // Appends the usable items of the line through the cell along the axis, and their cells: the cell itself, then
    // outward on the axis's side, then outward on the other side. The sort item itself is never taken.
    void buildLine(cCell* cell, ITEMS_LIST& items, CELLS_LIST& cells);

    static bool CompareCellsByRow(cCell* a, cCell* b);
    static bool CompareCellsByColumn(cCell* a, cCell* b);
    static bool CompareItemColors(cItem* a, cItem* b);

    const Bool& isSorted() const { return m_sorted; }
    // 0 to 3, 4 while no axis is chosen.
    const Int& getDirection() const { return m_direction; }
    void setDirection(const Int& value) { m_direction = value; }

private:
    // Whether a matched partner of the sort item lies on the axis of the direction, on either side.
    Bool isAxisMatched(Int direction) const;

    ITEMS_LIST m_items;
    CELLS_LIST m_cells;
    Bool m_sorted = false;
    Int m_direction = 4;
};
