// One frame of a level in play against the empty frame of the engine, both in this process on the null platform
// over a copy of the game's data and the build's drawn pictures, drawing on the recording device.
// - BM_EmptyFrame: the engine's frame with no view, as the engine's own benchmark measures it.
// - BM_LevelFrame: the level screen with the full 8 x 8 board of "Game/Board/Board.xml" in play, two special items
//   on it, the progress bar's bubbles after a score, the time bar's flare while it runs up to bought moves and the
//   effects of a match under way; the frame processes every view and draws them. The clock is stopped once the
//   scene is set, so every measured frame shows the same scene. Targets: at most 300x the empty frame (the
//   counter "x_empty") and under 1 ms.
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/stores/cProfile.h"
#include "platform/null/cRecordingDevice.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cTimeBar.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// A clock whose frames last a set time; 0 stops the scene.
class cBenchClock : public cTimer
{
public:
    Float getFrameTime() const override { return step; }
    Float getScaledFrameTime() const override { return step; }
    Float step = 0;
};

double cpuNs()
{
    return double(std::clock()) * 1e9 / CLOCKS_PER_SEC;
}

double g_emptyNs = 0;

// The engine on the null platform over a copy of the game's data with the build's drawn pictures and fonts.
struct sEngineWorld
{
    cTestWorld base;
    cBenchClock* clock = nullptr;

    sEngineWorld()
    {
        if (fs::exists(BuildPaths::bakedData()))
            fs::copy(BuildPaths::bakedData(), base.data(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        base.context().singleInstance = false;
        base.context().noSound = true;
        base.withEngine().start();
        delete cTimer::getInstance();
        clock = new cBenchClock;
        static_cast<Platform::cRecordingDevice*>(cGraphics::getInstance()->getDevice())->recordCalls = false;
    }
    ~sEngineWorld() { cScavenger::freeAll(); }

    // One whole frame, drawn.
    void frame()
    {
        cTimer::getInstance()->setDrawFlag(true);
        cLogic::getInstance()->process();
    }
};

void BM_EmptyFrame(benchmark::State& state)
{
    sEngineWorld world;
    const double start = cpuNs();
    for (auto _ : state)
        cLogic::getInstance()->process();
    g_emptyNs = (cpuNs() - start) / double(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

// A plain or special item of the board put into its cell in place of the one there.
void put(cBoard* board, UInt column, UInt row, Int colour, Int level)
{
    auto* cell = dynamic_cast<cCell*>(board->getCell(column, row));
    if (cell == nullptr)
        return;
    if (auto* old = dynamic_cast<cItem*>(cell->getItem()))
        old->release();
    board->fillCell(cell, board->createItem(eItemColor(colour), eItemLevel(level), Prize_None, Block_Free));
}

// The particle effects showing under the view, for the record of what the frame holds.
Int shownEffects(const cView* view)
{
    Int count = dynamic_cast<const Engine::cNovaEffect*>(view) != nullptr && view->isVisible() ? 1 : 0;
    for (const cView* child : view->getChildren())
        count += shownEffects(child);
    return count;
}

void BM_LevelFrame(benchmark::State& state)
{
    sEngineWorld world;
    Engine::srand(5);
    auto* effects = new cEffectsManager();
    new cBalance();
    new cPlayer(u"Bench");
    auto* screen = new cView(nullptr);
    screen->show();
    screen->enable();
    screen->absoluteEnable();
    auto* game = new cGame(screen);
    auto* board = new cBoard(game);
    game->show();
    game->enable();
    game->absoluteEnable();
    game->startGame(false);
    // The count-down and the board's slide at an eighth of a second a frame.
    world.clock->step = 0.125f;
    for (Int i = 0; i < 400 && !board->isPlaying(); ++i)
        world.frame();
    if (!board->isPlaying())
    {
        state.SkipWithError("the board never played");
        return;
    }
    for (Int i = 0; i < 40; ++i)
        world.frame();
    // Two specials, then a ready line of three that the board's own pass takes.
    put(board, 0, 7, 5, 2);
    put(board, 7, 7, 2, 2);
    const Int colour = 1;
    for (UInt c = 3; c < 6; ++c)
        put(board, c, 2, colour, 0);
    game->addScore(60);
    game->getTimeBar()->appendTime(3, false);
    world.clock->step = 1.0f / 60;
    auto matching = [board] {
        const cBasicItem* item = board->getCell(4, 2)->getItem();
        return item == nullptr || item->isMatching() || item->isMatched();
    };
    for (Int i = 0; i < 60 && !matching(); ++i)
        world.frame();
    world.frame();
    world.frame();
    // The scene stands still from here.
    world.clock->step = 0;
    const double start = cpuNs();
    for (auto _ : state)
        world.frame();
    const double ns = (cpuNs() - start) / double(state.iterations());
    state.counters["x_empty"] = g_emptyNs > 0 ? ns / g_emptyNs : 0;
    state.counters["frame_us"] = ns / 1000.0;
    Int effectsShown = shownEffects(screen);
    if (cView* root = effects->getRoot())
        effectsShown += shownEffects(root);
    state.counters["effects"] = effectsShown;
    delete screen;
    cScavenger::freeAll();
    delete cPlayer::getInstance();
    delete cBalance::getInstance();
    delete effects;
    cProfile::initFunc = nullptr;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
