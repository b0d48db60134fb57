/*
 * Turns board grids written as text into cell tables and back, for board tests. parse splits a
 * grid into rows at each newline or '/' and each row into whitespace-separated tokens; makeItem
 * turns one token into an item and describe writes an item back as its token in a fixed order.
 * fill and makeTable build a table of the grid's size and place the items in it, toText writes any
 * table in the same notation, and normalize joins the two to give a grid's canonical text. settle
 * lets a table fall and match until it is still, using the cMatcher singleton, which the test must
 * make first.
 */
#include "tests/support/TextGrid.h"

#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCellTable.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace TextGrid
{

namespace
{

using ROWS = std::vector<std::vector<String>>;

// flush turns the line gathered so far into tokens and drops lines with none, so "0 1 /\n 2 3"
// gives two rows of two tokens.
ROWS parse(const String& grid)
{
    ROWS rows;
    String line;
    auto flush = [&rows, &line] {
        std::istringstream words(line);
        std::vector<String> tokens;
        for (String token; words >> token;)
            tokens.push_back(token);
        if (!tokens.empty())
            rows.push_back(std::move(tokens));
        line.clear();
    };
    for (char c : grid)
    {
        if (c == '\n' || c == '/')
            flush();
        else
            line.push_back(c);
    }
    // Takes the last row, which has no separator after it.
    flush();
    // Every row is checked against the first; an empty grid has no rows, passes and gives an empty
    // table.
    for (const auto& row : rows)
        if (row.size() != rows.front().size())
            throw std::invalid_argument("the rows of the grid differ in length: " + grid);
    return rows;
}

// Reads the decimal digits from at and leaves at on the first character after them: for "1^2L"
// with at 2, it returns 2 and leaves at on 'L'.
UInt readNumber(const String& token, std::size_t& at)
{
    const std::size_t from = at;
    UInt value = 0;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9')
        value = value * 10 + static_cast<UInt>(token[at++] - '0');
    if (at == from)
        throw std::invalid_argument("a number is missing in the token \"" + token + "\"");
    return value;
}

} // namespace

// Returns a new item that the caller owns, or null for "." and "#". "3^1L*" gives colour 3, level
// 1, Block_Locked and Prize_Crystal.
cBasicItem* makeItem(const String& token)
{
    if (token == "." || token == "#")
        return nullptr;
    // Colour 6 is none of the item colours: the shipped stone's own.
    if (token.empty() || token[0] < '0' || token[0] > '6')
        throw std::invalid_argument("a token starts with a colour 0 to 6: \"" + token + "\"");
    auto item = std::make_unique<cBasicItem>();
    item->setColor(static_cast<eItemColor>(token[0] - '0'));
    std::size_t at = 1;
    // The level may only follow the colour digit directly; every later character is read as a
    // letter.
    if (at < token.size() && token[at] == '^')
    {
        ++at;
        const UInt level = readNumber(token, at);
        if (level > 2)
            throw std::invalid_argument("levels are 0 to 2: \"" + token + "\"");
        item->setLevel(static_cast<eItemLevel>(level));
    }
    // The letters may come in any order, and 'u' reads the number that follows it.
    while (at < token.size())
    {
        const char c = token[at++];
        switch (c)
        {
        case 'L':
            item->setBlock(Block_Locked);
            break;
        case 'C':
            item->setBlock(Block_Binded1);
            break;
        case 'D':
            item->setBlock(Block_Binded2);
            break;
        case 'I':
            item->setBlock(Block_Blocked);
            break;
        case '*':
            item->setPrize(Prize_Crystal);
            break;
        case 'k':
            item->setPrize(Prize_Key);
            break;
        case 'a':
            item->setAutomatchable(false);
            break;
        case 'm':
            item->setMulticolor(true);
            break;
        case 'u':
            item->setUpgrade(readNumber(token, at));
            break;
        default:
            throw std::invalid_argument(String("unknown letter '") + c + "' in the token \"" + token + "\"");
        }
    }
    // The unique_ptr frees the item when a later letter throws; only a whole token hands it to the
    // caller.
    return item.release();
}

// Writes the item in makeItem's notation, in one fixed order: colour, then "^level" when not 0,
// block letter, prize, 'a', 'm', "u" and the upgrade. So "3*L" comes back as "3L*".
String describe(const cBasicItem& item)
{
    String text = std::to_string(item.getColor());
    if (item.getLevel() != 0)
        text += "^" + std::to_string(item.getLevel());
    static const char blocks[] = {'\0', 'L', 'C', 'D', 'I'};
    // Block values outside 1 to 4 add no letter.
    if (item.getBlock() > 0 && item.getBlock() < 5)
        text += blocks[item.getBlock()];
    if (item.getPrize() == Prize_Crystal)
        text += '*';
    else if (item.getPrize() == Prize_Key)
        text += 'k';
    if (!item.isAutomatchable())
        text += 'a';
    if (item.isMulticolor())
        text += 'm';
    if (item.getUpgrade() != 0)
        text += "u" + std::to_string(item.getUpgrade());
    return text;
}

// The width comes from the first row, since parse made every row as long. A "#" cell is marked
// blocked and gets no item; an item and its cell are linked both ways.
void fill(cCellTable& table, const String& grid)
{
    const ROWS rows = parse(grid);
    const UInt height = static_cast<UInt>(rows.size());
    const UInt width = height > 0 ? static_cast<UInt>(rows.front().size()) : 0;
    table.generateTable(width, height);
    for (UInt row = 0; row < height; ++row)
        for (UInt column = 0; column < width; ++column)
        {
            const String& token = rows[row][column];
            cBasicCell* cell = table.getCell(column, row);
            if (token == "#")
                cell->setBlocked(true);
            if (cBasicItem* item = makeItem(token))
            {
                cell->setItem(item);
                item->setCell(cell);
            }
        }
}

std::unique_ptr<cCellTable> makeTable(const String& grid)
{
    auto table = std::make_unique<cCellTable>();
    fill(*table, grid);
    return table;
}

// Rows are joined by '\n' and cells by one space, whatever separators the grid was written with.
String toText(const cCellTable& table)
{
    String text;
    for (UInt row = 0; row < table.getRows(); ++row)
    {
        if (row > 0)
            text += '\n';
        for (UInt column = 0; column < table.getColumns(); ++column)
        {
            if (column > 0)
                text += ' ';
            const cBasicCell* cell = table.getCell(column, row);
            if (cell->getItem() != nullptr)
                text += describe(*cell->getItem());
            else
                text += cell->isBlocked() ? "#" : ".";
        }
    }
    return text;
}

// "0  1/# ." comes back as "0 1\n# .", so grids that differ only in spacing or separators compare
// equal.
String normalize(const String& grid)
{
    return toText(*makeTable(grid));
}

// Null both for an empty cell and for a cell getCell does not return.
cBasicItem* itemAt(const cCellTable& table, UInt column, UInt row)
{
    const cBasicCell* cell = table.getCell(column, row);
    return cell != nullptr ? cell->getItem() : nullptr;
}

// Each pass lets the items fall, then processes matches. The count is the passes that matched
// something: it stops when processMatches finds none or when testMatchAll reports no more.
UInt settle(cCellTable& table)
{
    cMatcher* matcher = cMatcher::getInstance();
    if (matcher == nullptr)
        throw std::logic_error("settling a table needs the match collector");
    UInt passes = 0;
    for (;;)
    {
        table.fall();
        if (!table.processMatches())
            return passes;
        ++passes;
        if (!matcher->testMatchAll())
            return passes;
    }
}

} // namespace TextGrid
