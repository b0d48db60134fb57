// Feeds arbitrary bytes, read as an XML document, to the board's size reader: the root and every child of it as a
// board layout's node. A size that is accepted builds the grid of that size, which must hold exactly cols x rows
// cells, at least one and never more than a board may have, with a finite delta of no zero part; a refused one
// must say so with the file's name.
#include "engine/core/cString.h"
#include "engine/xml/cXML.h"
#include "src/Common/cBalance.h"
#include "src/Game/Board/cCellTable.h"
#include "src/Game/Board/readBoardSize.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void tryNode(const iXML& node)
{
    UInt cols = 0;
    UInt rows = 0;
    Vector2 delta;
    try
    {
        readBoardSize(node, "Game/Board/Board.xml", cols, rows, delta);
    }
    catch (const Engine::cTrace& error)
    {
        if (error.rfind("Game/Board/Board.xml: ", 0) != 0)
            std::abort();
        return;
    }
    const std::uint64_t cells = std::uint64_t(cols) * rows;
    if (cells == 0 || cells > cBalance::maxBoardCells)
        std::abort();
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || delta.x == 0 || delta.y == 0)
        std::abort();
    cCellTable table;
    table.generateTable(cols, rows);
    if (table.getCellCount() != cells)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cXML document;
    String error;
    if (!cXML::readFromMemory(error, &document, reinterpret_cast<const char*>(data), static_cast<UInt>(size)))
        return 0;
    tryNode(document);
    for (UInt i = 0; i < document.getNodeCount(); ++i)
    {
        iXML* child = nullptr;
        if (document.get(i, child, nullptr) && child != nullptr)
            tryNode(*child);
    }
    return 0;
}
