// Feeds arbitrary bytes, read as an XML document, to the board pattern readers: the root as one pattern and as a
// list of patterns, every child of the root as a list too, as the match collector reads its pattern nodes. Every
// pattern that loads is walked from each cell of a small board and past its corners, once with an action that
// only counts and once with the silent explosion and recolouring over plain items. Points beyond the integers
// must be refused, offsets at the ends of the integers must never wrap onto the board, and nothing may grow
// beyond what the document holds.
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"
#include "src/Game/Board/cBoardPatterns.h"
#include "src/Game/Board/cCellTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

constexpr UInt side = 4;

void count(cBasicCell* cell, void* data, UInt word)
{
    if (cell == nullptr || word != 7)
        std::abort();
    ++*static_cast<std::size_t*>(data);
}

// A board of plain items of every colour and level, specials included.
std::unique_ptr<cCellTable> makeBoard()
{
    auto table = std::make_unique<cCellTable>();
    table->generateTable(side, side);
    UInt index = 0;
    for (cBasicCell* cell : table->getCells())
    {
        auto* item = new cBasicItem();
        item->setColor(static_cast<eItemColor>(index % 6));
        item->setLevel(static_cast<eItemLevel>((index / 6) % 3));
        cell->setItem(item);
        item->setCell(cell);
        ++index;
    }
    return table;
}

void walk(const cBoardPattern& pattern)
{
    auto table = makeBoard();
    // Every call is for a cell of the board; a walk makes at most one call per point, or per cell with ForAll.
    const std::size_t most = pattern.isForAll() ? side * side : pattern.getPoints().size();
    for (Int x = -1; x <= Int(side); ++x)
        for (Int y = -1; y <= Int(side); ++y)
        {
            std::size_t calls = 0;
            pattern.forEachPoint(table.get(), cPoint2(x, y), &count, &calls, 7);
            if (calls > most)
                std::abort();
        }
    cExtinguisherItem::silentExtingushe(pattern, table->getCell(1, 1));
    cBombItem::silentBombExplosion(pattern, table->getCell(2, 2));
    cBombItem::silentBombExplosion(pattern, table->getCell(0, 0));
}

void tryPattern(iXML* node)
{
    cBoardPattern pattern;
    try
    {
        pattern.loadXML(node);
    }
    catch (const String&)
    {
        return;
    }
    walk(pattern);
}

void tryList(iXML* node)
{
    cBoardPatterns list;
    try
    {
        list.loadXML(node);
    }
    catch (const String&)
    {
        return;
    }
    for (UInt index = 0; index <= list.getCount(); ++index)
        walk(list.getPattern(index));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML document;
    if (!readFuzzXml(document, data, size))
        return 0;
    tryPattern(&document);
    tryList(&document);
    const UInt children = document.getNodeCount();
    for (UInt index = 0; index < children && index < 8; ++index)
    {
        iXML* child = nullptr;
        if (document.get(index, child, nullptr) && child != nullptr)
            tryList(child);
    }
    return 0;
}
