// A selected frog whose pattern covers the whole board ("ForAll") rescans an 8 x 8 board every frame; the
// reference is the board's possible-move search over the same board in the same run. Target: the rescan within 2x
// the search (the counter "x_search"). The allocations of a rescan are counted: "allocs_per_candidate" is what one
// visited cell costs beyond the match tests themselves (the frog's own bookkeeping), which must be 0;
// "match_allocs_per_candidate" and the search's "allocs_per_check" show what the shared match test allocates.
// The engine runs in the test world (the null platform over a copy of the game's data); the clock never advances.
#include "bench/support/boardBench.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/xml/cXML.h"
#include "src/Game/Board/Items/Specials/cFrogItem.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{

struct sBenchWorld : sBoardBenchWorld
{
    cFrogItem* frog = nullptr;

    sBenchWorld() : sBoardBenchWorld(&SpecialItems::makePrototype)
    {
        moveless();

        // The frog from its shipped file, in the middle of the board, with the pattern that covers every cell.
        const String bytes = cTestWorld::readFile(base.data() / "Game/Board/Items/item21.xml");
        cXML document;
        String error;
        cXML::readFromMemory(error, &document, bytes.data(), static_cast<UInt>(bytes.size()));
        iBoardItem* proto = SpecialItems::makePrototype(board, 2, 1, 0);
        proto->control().loadXML(&document);
        proto->basic().setColor(eItemColor(2));
        proto->basic().setLevel(eItemLevel(1));
        frog = dynamic_cast<cFrogItem*>(proto->cloneItem());
        frog->setUpgrade(2);
        cCell* middle = dynamic_cast<cCell*>(board->getCell(3, 3));
        if (auto* old = dynamic_cast<cItem*>(middle->getItem()))
        {
            old->release();
            cScavenger::freeAll();
        }
        boardItems.insert(frog);
        board->fillCell(middle, frog);
        frog->select();
    }

    // A board without a move: colours in a pattern of period 3 along rows and columns that no trade lines up.
    void moveless()
    {
        static const Int rows[4][4] = {{0, 1, 2, 3}, {2, 3, 4, 5}, {4, 5, 0, 1}, {1, 0, 3, 2}};
        for (UInt c = 0; c < board->getCols(); ++c)
            for (UInt r = 0; r < board->getRows(); ++r)
            {
                const Int colour = (rows[r % 4][c % 4] + 2 * Int(r / 4) + Int(c / 4) * 3) % 6;
                board->fillCell(dynamic_cast<cCell*>(board->getCell(c, r)),
                                board->createItem(eItemColor(colour), eItemLevel(0), Prize_None, Block_Free));
            }
    }
};

sBenchWorld& world()
{
    static sBenchWorld made;
    return made;
}

double cpuNs()
{
    return double(std::clock()) * 1e9 / CLOCKS_PER_SEC;
}

double g_searchNs = 0;

void BM_PossibleMoveSearch(benchmark::State& state)
{
    sBenchWorld& w = world();
    Engine::srand(7);
    long long allocations = 0;
    const double start = cpuNs();
    for (auto _ : state)
    {
        cBasicItem::sPossibleMove search;
        const long long before = g_allocations;
        benchmark::DoNotOptimize(w.board->getPossibleMove(search));
        allocations += g_allocations - before;
    }
    g_searchNs = (cpuNs() - start) / double(state.iterations());
    // Every item tries its four neighbours, each trade testing both sides.
    const double checks = double(w.board->getCols() * w.board->getRows()) * 4 * 2;
    state.counters["allocs_per_check"] = double(allocations) / double(state.iterations()) / checks;
}
BENCHMARK(BM_PossibleMoveSearch);

void BM_SelectedFrogRescan(benchmark::State& state)
{
    sBenchWorld& w = world();
    cFrogItem& frog = *w.frog;
    if (!frog.areTargetsShown())
    {
        state.SkipWithError("the frog is not selected");
        return;
    }
    const double cells = double(w.board->getCols() * w.board->getRows());
    long long rescanAllocations = 0;
    const double start = cpuNs();
    for (auto _ : state)
    {
        const long long before = g_allocations;
        frog.searchPossibledMoves(true, false);
        rescanAllocations += g_allocations - before;
    }
    const double ns = (cpuNs() - start) / double(state.iterations());
    // The same match tests alone, as the rescan makes them for every cell, once.
    const long long before = g_allocations;
    for (cBasicCell* cell : w.board->getCells())
        if (auto* item = dynamic_cast<cItem*>(cell->getItem()); item != nullptr && item->isInterchangeable())
        {
            frog.swap(*item);
            benchmark::DoNotOptimize(item->buildMatch(nullptr));
            benchmark::DoNotOptimize(frog.buildMatch(nullptr));
            frog.swap(*item);
        }
    const long long matchAllocations = g_allocations - before;
    const double perRescan = double(rescanAllocations) / double(state.iterations());
    const double perMatchPass = double(matchAllocations);
    state.counters["x_search"] = g_searchNs > 0 ? ns / g_searchNs : 0;
    state.counters["allocs_per_candidate"] = (perRescan - perMatchPass) / cells;
    state.counters["match_allocs_per_candidate"] = perMatchPass / cells;
    state.counters["targets"] = double(frog.getMoves().size());
}
BENCHMARK(BM_SelectedFrogRescan);

} // namespace
