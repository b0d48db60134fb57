// The engine's start-up to its first frame, and the CPU cost of one empty frame, on the null platform
// (no window, no device; the clock's pacing sleep advances a manual clock, so only work is measured).
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/text/utf.h"
#include "platform/null/cNullPlatform.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/support/buildPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

struct sBenchWorld
{
    fs::path root = fs::temp_directory_path() / "kav-bench-logic";
    sBenchWorld()
    {
        fs::remove_all(root);
        fs::create_directories(root / "install");
        fs::create_directories(root / "appdata");
        fs::copy(fs::path(BuildPaths::sourceDir()) / "data", root / "install" / "Data", fs::copy_options::recursive);
        fs::current_path(root);
        auto system = std::make_unique<Platform::cNullSystem>();
        system->program = utf8ToWString((root / "install" / "kavorim").string());
        system->appData = utf8ToWString((root / "appdata").string());
        Platform::installSystem(std::move(system));
        Platform::installWindows(std::make_unique<Platform::cNullWindowSystem>());
        Platform::installClock(std::make_unique<Platform::cNullClock>());
    }
    ~sBenchWorld() { fs::remove_all(root); }
};

void BM_StartToFirstFrame(benchmark::State& state)
{
    sBenchWorld world;
    for (auto _ : state)
    {
        sContext context;
        context.singleInstance = false;
        auto* engine = new cEngine(context);
        cLogic::getInstance()->process();
        state.PauseTiming();
        delete engine;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state)
{
    sBenchWorld world;
    sContext context;
    context.singleInstance = false;
    auto* engine = new cEngine(context);
    // The recording device keeps no list, so every frame measures the same work.
    static_cast<Platform::cRecordingDevice*>(cGraphics::getInstance()->getDevice())->recordCalls = false;
    for (auto _ : state)
        cLogic::getInstance()->process();
    delete engine;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

} // namespace
