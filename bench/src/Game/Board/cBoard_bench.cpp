// The board's searches on 8 x 8, seeded, against a floor measured in the same run: one pass reading every cell's
// colour.
// - The possible-move search over a board without a move (every item asked, every neighbour trade tried). Target:
//   at most 1,000x the floor (the counter "x_floor"), with no allocation per match check (the counter
//   "allocs_per_check", counted over the timed searches).
// - A full refill: the random pools for an empty board plus its 64 items made from the prototypes and put into
//   their cells. Target: at most 5,000x the floor. The counter "failed_fills" is the share of refills whose 10
//   attempts all failed.
// The engine runs in the test world (the null platform over a copy of the game's data); the clock never advances.
#include "bench/support/boardBench.h"
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{

struct sBenchWorld : sBoardBenchWorld
{
    sBenchWorld() : sBoardBenchWorld(&cItem::makePrototype, &makePrize) {}

    // Items taken off the board at once.
    void empty()
    {
        for (cBasicCell* cell : board->getCells())
            if (auto* item = dynamic_cast<cItem*>(cell->getItem()))
                item->release();
        board->clearPools();
        cScavenger::freeAll();
    }

    // A board without a move: colours in a pattern of period 3 along rows and columns that no trade lines up.
    void moveless()
    {
        empty();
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

double g_floorNs = 0;

double cpuNs()
{
    return double(std::clock()) * 1e9 / CLOCKS_PER_SEC;
}

void BM_Floor_ReadEveryColour(benchmark::State& state)
{
    sBenchWorld& w = world();
    w.moveless();
    Int sum = 0;
    const double start = cpuNs();
    for (auto _ : state)
    {
        for (cBasicCell* cell : w.board->getCells())
            sum += cell->getItem()->getColor();
        benchmark::DoNotOptimize(sum);
    }
    g_floorNs = (cpuNs() - start) / double(state.iterations());
}
BENCHMARK(BM_Floor_ReadEveryColour);

void BM_PossibleMoveSearch_Moveless(benchmark::State& state)
{
    sBenchWorld& w = world();
    w.moveless();
    Engine::srand(7);
    cBasicItem::sPossibleMove move;
    if (w.board->getPossibleMove(move))
    {
        state.SkipWithError("the board has a move");
        return;
    }
    const long long allocationsBefore = g_allocations;
    const double start = cpuNs();
    for (auto _ : state)
    {
        cBasicItem::sPossibleMove search;
        benchmark::DoNotOptimize(w.board->getPossibleMove(search));
    }
    const double ns = (cpuNs() - start) / double(state.iterations());
    const long long allocations = g_allocations - allocationsBefore;
    state.counters["x_floor"] = g_floorNs > 0 ? ns / g_floorNs : 0;
    // Every item tries its four neighbours, each trade testing both sides; the search's own list of the items
    // in shuffled order is one allocation per search and counts here too.
    const double checks = double(w.board->getCols() * w.board->getRows()) * 4 * 2;
    state.counters["allocs_per_check"] = double(allocations) / double(state.iterations()) / checks;
}
BENCHMARK(BM_PossibleMoveSearch_Moveless);

void BM_FullRefill(benchmark::State& state)
{
    sBenchWorld& w = world();
    w.empty();
    Engine::srand(11);
    double spent = 0;
    const UInt failedBefore = w.board->getFailedFills();
    Int fills = 0;
    for (auto _ : state)
    {
        const double start = cpuNs();
        w.board->fillRandom(true);
        for (UInt c = 0; c < w.board->getCols(); ++c)
            for (UInt r = w.board->getRows(); r-- > 0;)
            {
                cBasicItem* record = nullptr;
                if (!w.board->pullPool(c, record))
                    continue;
                w.board->fillCell(dynamic_cast<cCell*>(w.board->getCell(c, r)),
                                  w.board->createItem(record->getColor(), record->getLevel(), record->getPrize(),
                                                      record->getBlock()));
                delete record;
            }
        spent += cpuNs() - start;
        ++fills;
        state.PauseTiming();
        w.empty();
        state.ResumeTiming();
    }
    state.counters["x_floor"] = g_floorNs > 0 ? spent / fills / g_floorNs : 0;
    state.counters["failed_fills"] = double(w.board->getFailedFills() - failedBefore) / fills;
}
BENCHMARK(BM_FullRefill);

} // namespace
