// The cost of an empty frame (beginRender + endRender). Built twice: over the recording device, where its CPU time
// is the engine's own; and as cGraphics_gl_bench over the GL device on an SDL window (needs a display, for example
// Xvfb with llvmpipe; give the screen room for two 800 x 600 windows), where its wall time is the figure (target: at
// most 0.6 ms). Beside it the GL build measures the least any frame costs there: a bare SDL2 GL window cleared and
// swapped by the plainest GL code. The figure is EmptyFrameAgainstBare: our empty frame and the bare window's,
// alternated in rounds on two windows side by side, their medians and the ratio ours / bare.
#include "engine/graphics/cGraphics.h"

#include "platform/Platform.h"
#ifndef KAV_BENCH_GL
#include "platform/null/cRecordingDevice.h"
#else
#include <SDL.h>
#include <SDL_opengl.h>
#endif

#include <benchmark/benchmark.h>

#ifdef KAV_BENCH_GL
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>
#endif

namespace
{

// Runs body with the graphics on a window of their own, shown; skips the benchmark when no window can be made.
template <typename Body> void onOwnWindow(benchmark::State& state, Body body)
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
#else
        // On the screen: the program shows its window only once it reads its messages, which this one never does,
        // and a hidden window's present puts nothing on the screen.
        SDL_ShowWindow(SDL_GetWindowFromID(static_cast<Uint32>(context.hWnd)));
#endif
        body(graphics, context.hWnd);
    }
    Platform::windows().destroyWindow(context.hWnd);
}

void emptyFrame(benchmark::State& state)
{
    onOwnWindow(state, [&](cGraphics& graphics, Platform::WindowId) {
        for (auto _ : state)
        {
            graphics.beginRender();
            graphics.endRender();
        }
    });
}
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond);

#ifdef KAV_BENCH_GL
// The floor: an 800 x 600 window of its own with SDL's default frame-buffer attributes, as a program of its own gets
// them whatever our window was made with, and an OpenGL 3.3 core context, cleared and swapped by the plainest GL code.
struct sBareWindow
{
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    decltype(&glClearColor) clearColor = nullptr;
    decltype(&glClear) clear = nullptr;

    bool open(int left = 0)
    {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("bare", left, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (gl == nullptr)
            return false;
        clearColor = reinterpret_cast<decltype(&glClearColor)>(SDL_GL_GetProcAddress("glClearColor"));
        clear = reinterpret_cast<decltype(&glClear)>(SDL_GL_GetProcAddress("glClear"));
        SDL_GL_SetSwapInterval(0);
        return clearColor != nullptr && clear != nullptr;
    }
    void makeCurrent() { SDL_GL_MakeCurrent(window, gl); }
    void frame()
    {
        clearColor(0.2f, 0.4f, 0.8f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    ~sBareWindow()
    {
        if (gl != nullptr)
            SDL_GL_DeleteContext(gl);
        if (window != nullptr)
            SDL_DestroyWindow(window);
    }
};

void bareClearAndSwap(benchmark::State& state)
{
    sBareWindow bare;
    if (!bare.open())
    {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state)
        bare.frame();
}
BENCHMARK(bareClearAndSwap)->Unit(benchmark::kMicrosecond);

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The figure: rounds of empty frames of ours, then as many of the bare window's, on windows side by side; the median
// time of a frame of each over the rounds. A frame of ours is presented by the next one's beginRender, so a round
// times as many presents and clears of each.
void EmptyFrameAgainstBare(benchmark::State& state)
{
    onOwnWindow(state, [&](cGraphics& graphics, Platform::WindowId ourId) {
        SDL_Window* ourWindow = SDL_GetWindowFromID(static_cast<Uint32>(ourId));
        SDL_GLContext ourGl = SDL_GL_GetCurrentContext();
        // The bare window beside ours, on the side with room for it.
        int left = 0, top = 0;
        SDL_GetWindowPosition(ourWindow, &left, &top);
        SDL_Rect display{};
        SDL_GetDisplayBounds(0, &display);
        const int bareLeft = left >= 800 ? 0 : std::min(left + 800, std::max(0, display.w - 800));
        auto bare = std::make_unique<sBareWindow>();
        if (!bare->open(bareLeft))
        {
            state.SkipWithError("no GL context");
            bare.reset();
        }
        constexpr int frames = 50;
        for (auto _ : state)
        {
            if (bare == nullptr)
                break;
            std::vector<double> ourTimes, bareTimes;
            for (int round = 0; round < 9; ++round)
            {
                SDL_GL_MakeCurrent(ourWindow, ourGl);
                graphics.beginRender();
                graphics.endRender();
                auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < frames; ++i)
                {
                    graphics.beginRender();
                    graphics.endRender();
                }
                ourTimes.push_back(secondsSince(start) / frames);
                bare->makeCurrent();
                bare->frame();
                start = std::chrono::steady_clock::now();
                for (int i = 0; i < frames; ++i)
                    bare->frame();
                bareTimes.push_back(secondsSince(start) / frames);
            }
            auto median = [](std::vector<double>& times) {
                std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
                return times[times.size() / 2];
            };
            const double ours = median(ourTimes), floor = median(bareTimes);
            state.SetIterationTime(ours);
            state.counters["ours_us"] = ours * 1e6;
            state.counters["bare_us"] = floor * 1e6;
            state.counters["ratio"] = ours / floor;
        }
        bare.reset();
        SDL_GL_MakeCurrent(ourWindow, ourGl);
    });
}
BENCHMARK(EmptyFrameAgainstBare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
