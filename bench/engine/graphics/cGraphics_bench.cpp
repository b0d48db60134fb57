// The cost of an empty frame (beginRender + endRender). Built twice: over the recording device, where its CPU time
// is the engine's own; and as cGraphics_gl_bench over the GL device on an SDL window (needs a display, for example
// Xvfb with llvmpipe), where its wall time is the figure (target: at most 0.6 ms). Beside it the GL build measures
// the least any frame costs there: a bare GL context clearing its window and swapping.
#include "engine/graphics/cGraphics.h"

#include "platform/Platform.h"
#ifndef KAV_BENCH_GL
#include "platform/null/cRecordingDevice.h"
#else
#include <SDL.h>
#include <SDL_opengl.h>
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

#ifdef KAV_BENCH_GL
// The floor: an 800 x 600 window of its own, cleared and swapped by the plainest GL code.
void bareClearAndSwap(benchmark::State& state)
{
    // SDL's default frame-buffer attributes, as a program of its own gets them, whatever our window was made with.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext gl = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    auto clearColor = reinterpret_cast<decltype(&glClearColor)>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<decltype(&glClear)>(SDL_GL_GetProcAddress("glClear"));
    if (gl == nullptr || clearColor == nullptr || clear == nullptr)
    {
        state.SkipWithError("no GL context");
        if (window != nullptr)
            SDL_DestroyWindow(window);
        return;
    }
    SDL_GL_SetSwapInterval(0);
    for (auto _ : state)
    {
        clearColor(0.2f, 0.4f, 0.8f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
}
BENCHMARK(bareClearAndSwap)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
