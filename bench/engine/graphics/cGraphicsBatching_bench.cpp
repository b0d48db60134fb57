// Frames of 16 x 16 sprites from one 256 x 256 atlas, each sprite handed to the renderer on its own.
// Built twice:
// - over the recording device (cGraphicsBatching_bench): the engine's own cost of building and batching the sprites
//   into the device's buffers. The figure is BatchingAgainstFloor: the engine's nanoseconds a sprite against a
//   minimal loop writing the same vertices and indices into plain memory, and their ratio (target: at most 2).
// - over the GL device (cGraphicsBatching_gl_bench; needs a display, for example Xvfb with llvmpipe): whole frames
//   of 1,000, 10,000 and 50,000 sprites, beside SDL2's own renderer given the same sprites one geometry call each
//   and all in one call. The figure is FramesAgainstSdl: our frame and SDL2's single-call frame, alternated in
//   rounds on two windows side by side (give the screen room for two 800 x 600 windows), their medians and the
//   ratio ours / SDL2 (target: at most 1 / 1.5 at every count), the median of each round's ratio, and beside them
//   the CPU time of the thread that builds and submits each frame and of the whole process (the rasteriser's
//   threads included), ours and SDL2's.
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cTexture.h"
#include "tools/support/encodePng.h"

#include "platform/Platform.h"
#ifndef KAV_BENCH_GL
#include "platform/null/cRecordingDevice.h"
#else
#include <SDL.h>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr int sheetSide = 256;
constexpr int cell = 16;

// The atlas image: 16 x 16 cells of distinct colours, as PNG bytes.
std::vector<Byte> sheetPng()
{
    std::vector<Byte> pixels;
    for (int y = 0; y < sheetSide; ++y)
        for (int x = 0; x < sheetSide; ++x)
            pixels.insert(pixels.end(), {static_cast<Byte>(x), static_cast<Byte>(y), static_cast<Byte>(x ^ y), 255});
    return encodePng({pixels.data(), sheetSide, sheetSide, ePngPixels::rgba});
}

// Sprite i: a 16 x 16 quad on a 100-column grid of the 800 x 600 screen (past 10,000 the grid starts again on top),
// its frame one of the atlas's cells.
std::vector<iGraphics::sSprite> sprites(int count)
{
    std::vector<iGraphics::sSprite> result(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const Float x = static_cast<Float>((i % 100) * 8), y = static_cast<Float>((i / 100 % 100) * 6);
        auto& sprite = result[static_cast<size_t>(i)];
        sprite.corner[0] = {x, y, 0xFFFFFFFFu};
        sprite.corner[1] = {x + cell, y, 0xFFFFFFFFu};
        sprite.corner[2] = {x, y + cell, 0xFFFFFFFFu};
        sprite.corner[3] = {x + cell, y + cell, 0xFFFFFFFFu};
        const Float u = static_cast<Float>((i % 16) * cell) / sheetSide;
        const Float v = static_cast<Float>((i / 16 % 16) * cell) / sheetSide;
        sprite.uv = {u, v, u + static_cast<Float>(cell) / sheetSide, v + static_cast<Float>(cell) / sheetSide};
    }
    return result;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#ifdef KAV_BENCH_GL
// CPU seconds used so far on a clock: CLOCK_THREAD_CPUTIME_ID, the calling thread's, is the time a frame costs the
// thread that builds and submits it, apart from the software rasteriser's own threads; CLOCK_PROCESS_CPUTIME_ID, the
// whole process's, the rasteriser's threads included, is less disturbed by other programs on the machine than the
// wall time and shows the work a frame costs.
double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
#endif

// The renderer on a window of its own, with the atlas and a frame of sprites.
class cOurScene
{
public:
    explicit cOurScene(int count) : m_frame(sprites(count))
    {
        m_context.hWnd = Platform::windows().createWindow(u"Brannik_bench", u"bench");
        if (m_context.hWnd == 0)
            return;
        m_graphics = std::make_unique<cGraphics>(m_context);
#ifndef KAV_BENCH_GL
        // The call log would grow without end over millions of frames.
        static_cast<Platform::cRecordingDevice*>(m_graphics->getDevice())->recordCalls = false;
#else
        m_window = SDL_GetWindowFromID(static_cast<Uint32>(m_context.hWnd));
        m_gl = SDL_GL_GetCurrentContext();
        // On the screen, as SDL2's window is: the program shows its window only once it reads its messages, which
        // this one never does, and a hidden window's present puts nothing on the screen.
        SDL_ShowWindow(m_window);
#endif
        const std::vector<Byte> png = sheetPng();
        m_atlas = new cTexture(png.data(), png.size());
        // The first frame grows the buffers to hold every sprite.
        draw();
        draw();
    }
    ~cOurScene()
    {
        if (m_atlas != nullptr)
            m_atlas->release();
        m_graphics.reset();
        if (m_context.hWnd != 0)
            Platform::windows().destroyWindow(m_context.hWnd);
    }
    bool ready() const
    {
        return m_graphics != nullptr;
    }

    void draw()
    {
        m_graphics->beginRender();
        for (const auto& sprite : m_frame)
            m_graphics->render(sprite, m_atlas, 0, 0);
        m_graphics->endRender();
    }
    // A frame is presented by the next one: this presents the last one drawn and leaves an empty frame.
    void presentLast()
    {
        m_graphics->beginRender();
    }
    void finishEmpty()
    {
        m_graphics->endRender();
    }

#ifdef KAV_BENCH_GL
    // Another GL context (SDL2's renderer) may have been made current since.
    void makeCurrent()
    {
        SDL_GL_MakeCurrent(m_window, m_gl);
    }
    SDL_Window* window() const
    {
        return m_window;
    }
#endif

private:
    sContext m_context;
    std::unique_ptr<cGraphics> m_graphics;
    cTexture* m_atlas = nullptr;
    std::vector<iGraphics::sSprite> m_frame;
#ifdef KAV_BENCH_GL
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_gl = nullptr;
#endif
};

void spriteFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    cOurScene scene(count);
    if (!scene.ready())
    {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
        scene.draw();
    state.counters["ns_per_sprite"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

#ifndef KAV_BENCH_GL
BENCHMARK(spriteFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The frame's vertex as the renderer writes it: position, colour, texture coordinates.
struct sFloorVertex
{
    Float x, y, z;
    UInt color;
    Float u, v;
};

// The floor: the same vertices and indices a frame of these sprites holds, written by the plainest loop into
// memory that is already there.
double floorFrame(const std::vector<iGraphics::sSprite>& frame, std::vector<sFloorVertex>& vertices,
                  std::vector<UInt16>& indices)
{
    const auto start = std::chrono::steady_clock::now();
    sFloorVertex* v = vertices.data();
    UInt16* k = indices.data();
    UInt16 base = 0;
    for (const auto& sprite : frame)
    {
        const auto& c = sprite.corner;
        const auto& uv = sprite.uv;
        v[0] = {c[0].x - 0.5f, c[0].y - 0.5f, 0.0f, c[0].color, uv.left, uv.top};
        v[1] = {c[1].x - 0.5f, c[1].y - 0.5f, 0.0f, c[1].color, uv.right, uv.top};
        v[2] = {c[2].x - 0.5f, c[2].y - 0.5f, 0.0f, c[2].color, uv.left, uv.bottom};
        v[3] = {c[3].x - 0.5f, c[3].y - 0.5f, 0.0f, c[3].color, uv.right, uv.bottom};
        k[0] = base;
        k[1] = static_cast<UInt16>(base + 2);
        k[2] = static_cast<UInt16>(base + 1);
        k[3] = static_cast<UInt16>(base + 1);
        k[4] = static_cast<UInt16>(base + 2);
        k[5] = static_cast<UInt16>(base + 3);
        v += 4;
        k += 6;
        base = static_cast<UInt16>(base + 4);
    }
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
    return secondsSince(start);
}

// The figure: the best of nine alternating runs of each, 10,000 sprites a frame.
void BatchingAgainstFloor(benchmark::State& state)
{
    constexpr int count = 10000;
    cOurScene scene(count);
    if (!scene.ready())
    {
        state.SkipWithError("no window");
        return;
    }
    const std::vector<iGraphics::sSprite> frame = sprites(count);
    std::vector<sFloorVertex> vertices(4 * count);
    std::vector<UInt16> indices(6 * count);
    for (auto _ : state)
    {
        double floor = 1e9;
        double ours = 1e9;
        for (int run = 0; run < 9; ++run)
        {
            // Several frames a run, so that the clock's own cost stays out of the figure.
            double floorRun = 0, ourRun = 0;
            for (int i = 0; i < 20; ++i)
                floorRun += floorFrame(frame, vertices, indices);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 20; ++i)
                scene.draw();
            ourRun = secondsSince(start);
            floor = std::min(floor, floorRun / 20);
            ours = std::min(ours, ourRun / 20);
        }
        state.SetIterationTime(ours);
        state.counters["floor_ns_per_sprite"] = floor * 1e9 / count;
        state.counters["ours_ns_per_sprite"] = ours * 1e9 / count;
        state.counters["ratio"] = ours / floor;
    }
}
BENCHMARK(BatchingAgainstFloor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
#else
BENCHMARK(spriteFrame)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// SDL2's renderer on a window of its own, with the same sheet and sprites.
struct sSdlScene
{
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    bool open(int count, int left = 0)
    {
        // The window's frame buffer as a program of its own gets it from SDL: its default attributes, not the ones
        // our window was made with.
        SDL_GL_ResetAttributes();
        window = SDL_CreateWindow("sdl bench", left, 0, 800, 600, SDL_WINDOW_SHOWN);
        renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (renderer == nullptr)
            return false;
        std::vector<Byte> pixels;
        for (int y = 0; y < sheetSide; ++y)
            for (int x = 0; x < sheetSide; ++x)
                pixels.insert(pixels.end(),
                              {static_cast<Byte>(x), static_cast<Byte>(y), static_cast<Byte>(x ^ y), 255});
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, sheetSide, sheetSide);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), sheetSide * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        for (const auto& sprite : sprites(count))
        {
            const int base = static_cast<int>(vertices.size());
            const Float us[4] = {sprite.uv.left, sprite.uv.right, sprite.uv.left, sprite.uv.right};
            const Float vs[4] = {sprite.uv.top, sprite.uv.top, sprite.uv.bottom, sprite.uv.bottom};
            for (int k = 0; k < 4; ++k)
                vertices.push_back({{sprite.corner[k].x, sprite.corner[k].y}, {255, 255, 255, 255}, {us[k], vs[k]}});
            for (int k : {0, 2, 1, 1, 2, 3})
                indices.push_back(base + k);
        }
        return true;
    }
    void draw(bool oneCall)
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (oneCall)
            SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        else
            // Each call takes the first sprite's indices, which count from its own four vertices.
            for (size_t i = 0; i < vertices.size(); i += 4)
                SDL_RenderGeometry(renderer, texture, vertices.data() + i, 4, indices.data(), 6);
        SDL_RenderPresent(renderer);
    }
    ~sSdlScene()
    {
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
    }
};

void sdlFrame(benchmark::State& state, bool oneCall)
{
    sSdlScene scene;
    if (!scene.open(static_cast<int>(state.range(0))))
    {
        state.SkipWithError("no SDL renderer");
        return;
    }
    scene.draw(oneCall);
    for (auto _ : state)
        scene.draw(oneCall);
}
BENCHMARK_CAPTURE(sdlFrame, one_call_per_sprite, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlFrame, all_in_one_call, true)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The figure: rounds of a few frames of ours, then as many of SDL2's single call, on windows side by side; the
// median time of a frame of each over the rounds.
void FramesAgainstSdl(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    cOurScene ours(count);
    if (!ours.ready())
    {
        state.SkipWithError("no window");
        return;
    }
    // SDL2's window beside ours, on the side with room for it.
    int left = 0, top = 0, displayWidth = 0;
    SDL_GetWindowPosition(ours.window(), &left, &top);
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    displayWidth = display.w;
    const int sdlLeft = left >= 800 ? 0 : std::min(left + 800, std::max(0, displayWidth - 800));
    sSdlScene sdl;
    if (!sdl.open(count, sdlLeft))
    {
        state.SkipWithError("no SDL renderer");
        return;
    }
    sdl.draw(true);
    const int frames = count >= 50000 ? 5 : 20;
    // More rounds where frames are short: other programs on a shared machine load it in bursts, which a median of
    // more alternations rides out.
    const int rounds = count >= 50000 ? 9 : 21;
    for (auto _ : state)
    {
        std::vector<double> ourTimes, sdlTimes, ourThread, sdlThread, ourProcess, sdlProcess, pairs;
        for (int round = 0; round < rounds; ++round)
        {
            ours.makeCurrent();
            ours.draw();
            auto start = std::chrono::steady_clock::now();
            double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            for (int i = 0; i < frames; ++i)
                ours.draw();
            // SDL2 presents its frame at its end, so ours is timed until its last frame is presented too.
            ours.presentLast();
            ourTimes.push_back(secondsSince(start) / frames);
            ourThread.push_back((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu) / frames);
            ourProcess.push_back((cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) / frames);
            ours.finishEmpty();
            sdl.draw(true);
            start = std::chrono::steady_clock::now();
            cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            for (int i = 0; i < frames; ++i)
                sdl.draw(true);
            sdlTimes.push_back(secondsSince(start) / frames);
            sdlThread.push_back((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu) / frames);
            sdlProcess.push_back((cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) / frames);
            pairs.push_back(ourTimes.back() / sdlTimes.back());
        }
        auto median = [](std::vector<double>& times) {
            std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
            return times[times.size() / 2];
        };
        const double ourFrame = median(ourTimes), sdlFrame = median(sdlTimes);
        state.SetIterationTime(ourFrame);
        state.counters["ours_ms"] = ourFrame * 1000;
        state.counters["sdl_one_call_ms"] = sdlFrame * 1000;
        state.counters["ratio"] = ourFrame / sdlFrame;
        // Each round's ours / SDL2, the two measured next to each other under the same load; their median.
        state.counters["round_ratio"] = median(pairs);
        // With software GL both frames mostly wait on the rasteriser, which does the same work for each; the
        // submitting thread's own CPU time is what the renderer itself costs.
        const double ourCpu = median(ourThread), sdlCpu = median(sdlThread);
        state.counters["ours_thread_cpu_ms"] = ourCpu * 1000;
        state.counters["sdl_thread_cpu_ms"] = sdlCpu * 1000;
        state.counters["thread_cpu_ratio"] = ourCpu / sdlCpu;
        const double ourAll = median(ourProcess), sdlAll = median(sdlProcess);
        state.counters["ours_process_cpu_ms"] = ourAll * 1000;
        state.counters["sdl_process_cpu_ms"] = sdlAll * 1000;
        state.counters["process_cpu_ratio"] = ourAll / sdlAll;
    }
}
BENCHMARK(FramesAgainstSdl)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace
