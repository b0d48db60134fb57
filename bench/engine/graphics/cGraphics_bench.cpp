// The CPU cost of an empty frame (beginRender + endRender). Built twice: over the recording device, and as
// cGraphics_gl_bench over the GL device on an SDL window (needs a display, for example xvfb-run).
#include "engine/graphics/cGraphics.h"

#include "platform/Platform.h"
#ifndef KAV_BENCH_GL
#include "platform/null/cRecordingDevice.h"
#endif

#include <benchmark/benchmark.h>

namespace
{

void emptyFrame(benchmark::State& state)
{
    sContext context;
    context.hWnd = Platform::windows().createWindow(u"Brannik_bench", u"bench");
    if (context.hWnd == 0)
    {
        state.SkipWithError("no window");
        return;
    }
    {
        cGraphics graphics(context);
#ifndef KAV_BENCH_GL
        // The call log would grow without end over millions of frames.
        static_cast<Platform::cRecordingDevice*>(graphics.getDevice())->recordCalls = false;
#endif
        for (auto _ : state)
        {
            graphics.beginRender();
            graphics.endRender();
        }
    }
    Platform::windows().destroyWindow(context.hWnd);
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
