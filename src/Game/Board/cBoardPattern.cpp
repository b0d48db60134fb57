/*
 * Parses a pattern's XML and walks its offsets over a cell table. loadXML reads the ForAll flag,
 * then turns each child's Point text into an integer offset with a small reader: blanks, a finite
 * decimal number, exactly one separator character, blanks, the second number, then trailing
 * blanks. forEachPoint either visits every cell, or adds each offset to the start cell and calls
 * the action where the table has a cell.
 */
#include "src/Game/Board/cBoardPattern.h"

#include "engine/core/Guard.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Game/Board/cBasicCell.h"
#include "src/Game/Board/cCellTable.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

Bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void skipBlanks(const String& text, std::size_t& at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
}

// A finite decimal number at the position, which moves past it.
Bool readNumber(const String& text, std::size_t& at, double& value)
{
    // from_chars accepts a leading minus but not a plus, so one plus is stepped over here, and
    // '+-', '++' or a lone '+' fail. Infinity, NaN and values past the double range also fail, and
    // on failure the position stays put.
    std::size_t from = at;
    // The number reader takes no leading plus.
    if (from < text.size() && text[from] == '+')
    {
        ++from;
        if (from >= text.size() || text[from] == '-' || text[from] == '+')
            return false;
    }
    const char* begin = text.data() + from;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(begin, end, value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    at = static_cast<std::size_t>(next - text.data());
    return true;
}

// Truncates toward zero; false when the result is not an Int.
Bool toInt(double value, Int& result)
{
    // Example: 2.9 gives 2 and -2.9 gives -2; a value beyond Int's range fails.
    const double truncated = std::trunc(value);
    if (truncated < static_cast<double>(std::numeric_limits<Int>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<Int>::max()))
        return false;
    result = static_cast<Int>(truncated);
    return true;
}

// Two numbers with exactly one separator character between them, blanks around the numbers allowed. An empty
// text is the origin, as an absent attribute is.
Bool readPoint(const WString& wide, cPoint2& point)
{
    point = cPoint2();
    // Characters beyond ASCII can only be separators; they stand in as one byte that no number contains.
    String text;
    text.reserve(wide.size());
    for (char16_t c : wide)
        text.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    std::size_t at = 0;
    skipBlanks(text, at);
    // Empty or all-blank text gives the origin.
    if (at == text.size())
        return true;
    double x = 0;
    double y = 0;
    // Whatever character follows the first number is the separator. "3, -1" reads 3, takes ',' and
    // the blank after it, then reads -1. In "3 , 1" the blank is the separator, and ',' then fails
    // as a number.
    if (!readNumber(text, at, x) || at >= text.size())
        return false;
    ++at;
    skipBlanks(text, at);
    if (!readNumber(text, at, y))
        return false;
    skipBlanks(text, at);
    // Only trailing blanks may follow the second number, and both numbers must fit an Int.
    return at == text.size() && toInt(x, point.x) && toInt(y, point.y);
}

} // namespace

void cBoardPattern::loadXML(iXML* node)
{
    Engine::guard("void cBoardPattern::loadXML(iXML* _node)", [&] {
        if (node == nullptr)
            return;
        fromWString((*node)[u"ForAll"], m_forAll);
        const UInt count = node->getNodeCount();
        for (UInt index = 0; index < count; ++index)
        {
            iXML* child = nullptr;
            String name;
            // Children that cannot be read are skipped, not treated as errors.
            if (!node->get(index, child, &name) || child == nullptr)
                continue;
            const WString& text = (*child)[u"Point"];
            cPoint2 point;
            // A malformed Point stops the load with the child's index and name; points read before
            // it stay in the list.
            if (!readPoint(text, point))
                throw Engine::cTrace("the child " + toString(static_cast<Int>(index)) + " (\"" + name +
                                     "\") has the Point \"" + toString(text) +
                                     "\", which is not two whole-range numbers with one separator");
            m_points.push_back(point);
        }
    });
}

void cBoardPattern::forEachPoint(cCellTable* table, const cPoint2& start, fPointAction action, void* data,
                                 UInt word) const
{
    Engine::guard("void cBoardPattern::forEachPoint(cCellTable* _table, const cPoint2& _start, fPointAction _action, "
                  "void* _data, UInt _word)",
                  [&] {
                      if (table == nullptr || action == nullptr)
                          return;
                      if (m_forAll)
                      {
                          // The action may change items, never the cells.
                          const std::vector<cBasicCell*>& cells = table->getCells();
                          // With ForAll, the offsets and start are not used, and null entries of
                          // the cell list are passed over.
                          for (std::size_t i = 0; i < cells.size(); ++i)
                              if (cells[i] != nullptr)
                                  action(cells[i], data, word);
                          return;
                      }
                      for (const cPoint2& point : m_points)
                      {
                          // Sums below 0 or past the unsigned range lie outside every table.
                          const std::int64_t column = std::int64_t(start.x) + point.x;
                          const std::int64_t row = std::int64_t(start.y) + point.y;
                          if (column < 0 || row < 0 || column > std::numeric_limits<UInt>::max() ||
                              row > std::numeric_limits<UInt>::max())
                              continue;
                          // Example: start (0, 2) with offset (-1, 0) gives column -1 and is
                          // skipped; offset (1, 0) reaches cell (1, 2) if the table has it.
                          if (cBasicCell* cell = table->getCell(static_cast<UInt>(column), static_cast<UInt>(row)))
                              action(cell, data, word);
                      }
                  });
}
