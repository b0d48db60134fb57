// The engine's start-up to its first frame, and the CPU cost of one empty frame, on the null platform
// (no window, no device; the clock's pacing sleep advances a manual clock, so only work is measured).
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/support/TestWorld.h"

#include <benchmark/benchmark.h>

namespace
{

// The test world's folders and null platform over a copy of the game's data; each benchmark makes its engines.
struct sBenchWorld
{
    cTestWorld base;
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
    {
        // A drawn frame: the still screen would otherwise rest and draw nothing.
        cGraphics::getInstance()->requestRedraw();
        cLogic::getInstance()->process();
    }
    delete engine;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

} // namespace
