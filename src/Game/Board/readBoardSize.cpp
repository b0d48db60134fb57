#include "src/Game/Board/readBoardSize.h"

#include "engine/core/cString.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"

#include <cmath>
#include <cstdint>

void readBoardSize(const iXML& xml, const String& fileName, UInt& cols, UInt& rows, Vector2& delta)
{
    // A size below zero would wrap to a huge count: it is refused as it is written.
    for (const char16_t* key : {u"cols", u"rows"})
    {
        LongLong written = 0;
        if (fromWString(xml[key], written) < 0)
            throw Engine::cTrace(fileName + ": the board's " + toString(key) + " \"" + toString(xml[key]) +
                                 "\" is below zero.");
    }
    UInt readCols = cols;
    UInt readRows = rows;
    fromWString(xml[u"cols"], readCols);
    fromWString(xml[u"rows"], readRows);
    // A grid too large to be a board is refused before anything is built; the count is taken in 64 bits, so no
    // pair of sizes wraps into a small one.
    if (static_cast<std::uint64_t>(readCols) * readRows > cBalance::maxBoardCells)
        throw Engine::cTrace(fileName + ": a board of " + std::to_string(readCols) + " x " + std::to_string(readRows) +
                             " cells is too large (at most " + std::to_string(cBalance::maxBoardCells) + " cells).");
    // A board without a column or a row has no cell to play.
    if (readCols == 0 || readRows == 0)
        throw Engine::cTrace(fileName + ": a board of " + std::to_string(readCols) + " x " + std::to_string(readRows) +
                             " cells has no cell to play.");
    // Neighbours at no distance, or at one that is no number, put every piece on one point.
    Vector2 readDelta = delta;
    fromWString(xml[u"delta"], readDelta);
    if (!std::isfinite(readDelta.x) || !std::isfinite(readDelta.y) || readDelta.x == 0 || readDelta.y == 0)
        throw Engine::cTrace(fileName + ": the board's delta \"" + toString(xml[u"delta"]) +
                             "\" does not set its cells apart.");
    cols = readCols;
    rows = readRows;
    delta = readDelta;
}
