#pragma once
// Boards written as text, for rule tests: a grid of tokens turned into a plain cell table of plain item records,
// and a table turned back into the same text for assertions. Rows top to bottom on lines (or separated by "/"),
// cells left to right separated by blanks. One token per cell:
//   .       an empty cell
//   #       a blocked cell without an item
//   0 to 5  an item of that colour at level 0 (6: of no item colour, as the shipped stone), optionally followed by
//     ^1 ^2   its level
//     L C D I blocker: locked (1), caged (2), caged twice (3), informal (4)
//     * k     prize: crystal, key
//     a       not automatchable
//     m       multicolour
//     uN      upgrade N
// Written back in that order, e.g. "4^2u1", "3L*", "0am".
#include "engine/core/Types.h"

#include <memory>

class cBasicItem;
class cCellTable;

namespace TextGrid
{

// A plain table of the grid's size holding a new record per item token; it owns them.
std::unique_ptr<cCellTable> makeTable(const String& grid);
// Generates the table to the grid's size and places the grid's cells and items in it.
void fill(cCellTable& table, const String& grid);
// One token as a new record, null for "." and "#"; a token outside the grammar throws std::invalid_argument.
cBasicItem* makeItem(const String& token);
// The token of a record.
String describe(const cBasicItem& item);
// The table as text: one line per row, single blanks between tokens.
String toText(const cCellTable& table);
// The grid in the form toText writes.
String normalize(const String& grid);
// The item of a grid cell, null for an empty one or outside.
cBasicItem* itemAt(const cCellTable& table, UInt column, UInt row);
// Falls, the logical match pass and the collector's test run, repeated until a pass finds no match or the test
// set runs nothing; the collector must exist. Returns the number of match passes that found something.
UInt settle(cCellTable& table);

} // namespace TextGrid
