#pragma once
// A list of board patterns, one per upgrade of the special that uses it, in child order.
#include "src/Game/Board/cBoardPattern.h"

#include <vector>

class cBoardPatterns
{
public:
    cBoardPatterns() = default;
    virtual ~cBoardPatterns() = default;

    // The entry of the index. An index past the list (an upgrade the data gives no pattern for) gets the last
    // entry, and an empty list an empty pattern; either is logged once per list.
    virtual const cBoardPattern& getPattern(const UInt& index) const;
    virtual cBoardPattern& getPattern(const UInt& index);
    // One fresh pattern per child, in child order; children of one element name keep document order.
    virtual void loadXML(iXML* node);

    UInt getCount() const { return static_cast<UInt>(m_patterns.size()); }

private:
    std::vector<cBoardPattern> m_patterns;
    cBoardPattern m_empty;
    mutable Bool m_reported = false;
};
