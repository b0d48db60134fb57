#pragma once
// A set of cell offsets read from XML that names the cells a special acts on around a start cell (the cells a
// bomb blows up, an extinguisher recolours, a frog may jump to), or the whole board. Walking it over a cell
// table calls an action for every cell that exists. A pattern keeps no state of a walk, so one serves any
// number of them.
#include "engine/core/Types.h"
#include "src/Game/Board/cPoint2.h"

#include <vector>

class cBasicCell;
class cCellTable;
class iXML;

// What a walk does with one cell: the cell, and the caller's data and word passed through unchanged.
using fPointAction = void (*)(cBasicCell* cell, void* data, UInt word);

class cBoardPattern
{
public:
    cBoardPattern() = default;
    virtual ~cBoardPattern() = default;

    virtual const Bool& isForAll() const { return m_forAll; }
    virtual void setForAll(const Bool& value) { m_forAll = value; }
    // "ForAll", then one offset per child of any name, in child order: its "Point", two numbers with one
    // separator, each truncated toward zero (a child without one is the start cell itself). Appends to what the
    // pattern holds. A Point of another shape, or beyond the integers, is rejected with the child named.
    virtual void loadXML(iXML* node);
    // With "ForAll", the action for every cell of the table; otherwise for the cell at start + offset of every
    // offset, in order, where the table has one (a listed offset twice: twice). Nothing without a table.
    virtual void forEachPoint(cCellTable* table, const cPoint2& start, fPointAction action, void* data,
                              UInt word) const;

    const std::vector<cPoint2>& getPoints() const { return m_points; }

private:
    std::vector<cPoint2> m_points;
    Bool m_forAll = false;
};
