#include "src/Game/Board/readBoardSize.h"

#include "engine/core/cString.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"

#include <cstdint>

void readBoardSize(const iXML& xml, const String& fileName, UInt& cols, UInt& rows)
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
    cols = readCols;
    rows = readRows;
}
