// One frame of a level in play against the empty frame of the engine, both in this process on the null platform
// over a copy of the game's data and the build's drawn pictures, drawing on the recording device.
// - BM_EmptyFrame: the engine's frame with no view, as the engine's own benchmark measures it.
// - BM_LevelFrame: the level screen with the full 8 x 8 board of "Game/Board/Board.xml" in play, two special items
//   on it, the progress bar's bubbles after a score, the time bar's flare while it runs up to bought moves and the
//   effects of a match under way; the frame processes every view and draws them. The clock is stopped once the
//   scene is set, so every measured frame shows the same scene. Its counter "x_empty" divides by BM_EmptyFrame's
//   separate run, which met another load; the figure is the paired one below. Target: under 1 ms.
// - BM_LevelFrameAgainstEmpty: the same level frame and the empty frame alternated in rounds in one engine, so the
//   machine's load weighs on both alike. The empty frame is the engine's frame with the view collections (the
//   process sets, the fading set and the draw list) and the delayed callbacks set aside, as if no view existed;
//   they are put back for the level frame. The buttons' hover pass still walks the level's buttons. The counters are
//   the medians over the rounds of each frame's processor time and of their ratio (target: "x_empty" at most 100).
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cSleepingTask.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/stores/cProfile.h"
#include "engine/Ui/UI.h"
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

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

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
    // A drawn frame: a still screen would otherwise rest and draw nothing.
    void frame()
    {
        cTimer::getInstance()->setDrawFlag(true);
        cGraphics::getInstance()->requestRedraw();
        cLogic::getInstance()->process();
    }
};

void BM_EmptyFrame(benchmark::State& state)
{
    sEngineWorld world;
    const double start = cpuNs();
    for (auto _ : state)
    {
        // A drawn frame: the still screen would otherwise rest and draw nothing.
        cGraphics::getInstance()->requestRedraw();
        cLogic::getInstance()->process();
    }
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

// The level screen with the scene set and standing still; the world's views and managers live as long as it.
class cLevelScene
{
public:
    cLevelScene()
    {
        Engine::srand(5);
        m_effects = new cEffectsManager();
        new cBalance();
        new cPlayer(u"Bench");
        m_screen = new cView(nullptr);
        m_screen->show();
        m_screen->enable();
        m_screen->absoluteEnable();
        auto* game = new cGame(m_screen);
        auto* board = new cBoard(game);
        game->show();
        game->enable();
        game->absoluteEnable();
        game->startGame(false);
        // The count-down and the board's slide at an eighth of a second a frame.
        m_world.clock->step = 0.125f;
        for (Int i = 0; i < 400 && !board->isPlaying(); ++i)
            m_world.frame();
        if (!board->isPlaying())
            return;
        for (Int i = 0; i < 40; ++i)
            m_world.frame();
        // Two specials, then a ready line of three that the board's own pass takes.
        put(board, 0, 7, 5, 2);
        put(board, 7, 7, 2, 2);
        const Int colour = 1;
        for (UInt c = 3; c < 6; ++c)
            put(board, c, 2, colour, 0);
        game->addScore(60);
        game->getTimeBar()->appendTime(3, false);
        m_world.clock->step = 1.0f / 60;
        auto matching = [board] {
            const cBasicItem* item = board->getCell(4, 2)->getItem();
            return item == nullptr || item->isMatching() || item->isMatched();
        };
        for (Int i = 0; i < 60 && !matching(); ++i)
            m_world.frame();
        m_world.frame();
        m_world.frame();
        // The scene stands still from here.
        m_world.clock->step = 0;
        m_ready = true;
    }
    ~cLevelScene()
    {
        delete m_screen;
        cScavenger::freeAll();
        delete cPlayer::getInstance();
        delete cBalance::getInstance();
        delete m_effects;
        cProfile::initFunc = nullptr;
    }
    bool ready() const { return m_ready; }
    void frame() { m_world.frame(); }
    Int effectsShown() const
    {
        Int count = shownEffects(m_screen);
        if (cView* root = m_effects->getRoot())
            count += shownEffects(root);
        return count;
    }

private:
    sEngineWorld m_world;
    cEffectsManager* m_effects = nullptr;
    cView* m_screen = nullptr;
    bool m_ready = false;
};

void BM_LevelFrame(benchmark::State& state)
{
    cLevelScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("the board never played");
        return;
    }
    const double start = cpuNs();
    for (auto _ : state)
        scene.frame();
    const double ns = (cpuNs() - start) / double(state.iterations());
    state.counters["x_empty"] = g_emptyNs > 0 ? ns / g_emptyNs : 0;
    state.counters["frame_us"] = ns / 1000.0;
    state.counters["effects"] = scene.effectsShown();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

double threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// The view collections a frame walks, set aside while it lives: the frame then runs as if no view existed.
class cViewsAside
{
public:
    cViewsAside()
    {
        std::swap(m_process, UI::getProcess());
        std::swap(m_absolute, UI::getAbsoluteProcess());
        std::swap(m_fading, UI::getTransparenty());
        std::swap(m_controls, UI::getControls());
        std::swap(m_tasks, cSleepingTask::getSet());
    }
    ~cViewsAside()
    {
        std::swap(m_process, UI::getProcess());
        std::swap(m_absolute, UI::getAbsoluteProcess());
        std::swap(m_fading, UI::getTransparenty());
        std::swap(m_controls, UI::getControls());
        std::swap(m_tasks, cSleepingTask::getSet());
    }
    cViewsAside(const cViewsAside&) = delete;
    cViewsAside& operator=(const cViewsAside&) = delete;

private:
    UI::VIEW_SET m_process;
    UI::VIEW_SET m_absolute;
    UI::VIEW_SET m_fading;
    UI::CONTROL_LIST m_controls;
    cSleepingTask::SET m_tasks;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each iteration is a round: a run of empty frames, then a run of level frames.
void BM_LevelFrameAgainstEmpty(benchmark::State& state)
{
    constexpr int framesPerRun = 50;
    cLevelScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("the board never played");
        return;
    }
    std::vector<double> empty, level, ratio;
    for (auto _ : state)
    {
        double emptyNs = 0;
        {
            cViewsAside aside;
            const double start = threadCpuNs();
            for (int i = 0; i < framesPerRun; ++i)
                scene.frame();
            emptyNs = (threadCpuNs() - start) / framesPerRun;
        }
        const double start = threadCpuNs();
        for (int i = 0; i < framesPerRun; ++i)
            scene.frame();
        const double levelNs = (threadCpuNs() - start) / framesPerRun;
        empty.push_back(emptyNs);
        level.push_back(levelNs);
        ratio.push_back(emptyNs > 0 ? levelNs / emptyNs : 0);
    }
    state.counters["empty_ns"] = median(empty);
    state.counters["frame_us"] = median(level) / 1000.0;
    state.counters["x_empty"] = median(ratio);
    state.counters["effects"] = scene.effectsShown();
}
BENCHMARK(BM_LevelFrameAgainstEmpty)->Iterations(41)->Unit(benchmark::kMillisecond);

} // namespace
