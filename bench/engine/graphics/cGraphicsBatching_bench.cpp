// The cost of a frame of 10,000 16 x 16 sprites from one 256 x 256 atlas, each handed to the renderer on its own.
// Over the recording device this is the engine's own cost of building and batching them into the device's
// buffers. Built again as cGraphicsBatching_gl_bench (needs a display, for example xvfb-run): the same frame over
// the GL device, beside SDL2's own renderer given the same sprites one geometry call each and all in one call.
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

#include <memory>
#include <vector>

namespace
{

constexpr int spriteCount = 10000;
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

// Sprite i: a 16 x 16 quad on a 100-column grid of the 800 x 600 screen, its frame one of the atlas's cells.
std::vector<iGraphics::sSprite> sprites()
{
    std::vector<iGraphics::sSprite> result(spriteCount);
    for (int i = 0; i < spriteCount; ++i)
    {
        const Float x = static_cast<Float>((i % 100) * 8), y = static_cast<Float>((i / 100) * 6);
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

void spriteFrame(benchmark::State& state)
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
        static_cast<Platform::cRecordingDevice*>(graphics.getDevice())->recordCalls = false;
#endif
        const std::vector<Byte> png = sheetPng();
        auto* atlas = new cTexture(png.data(), png.size());
        const std::vector<iGraphics::sSprite> frame = sprites();
        auto draw = [&] {
            graphics.beginRender();
            for (const auto& sprite : frame)
                graphics.render(sprite, atlas, 0, 0);
            graphics.endRender();
        };
        // The first frame grows the buffers to hold every sprite.
        draw();
        draw();
        for (auto _ : state)
            draw();
        state.counters["sprites"] = spriteCount;
        state.counters["ns_per_sprite"] =
            benchmark::Counter(static_cast<double>(spriteCount),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        atlas->release();
    }
    Platform::windows().destroyWindow(context.hWnd);
}
BENCHMARK(spriteFrame)->Unit(benchmark::kMillisecond);

#ifdef KAV_BENCH_GL
// SDL2's renderer on a window of its own, with the same sheet and sprites.
struct sSdlScene
{
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    bool open()
    {
        window = SDL_CreateWindow("sdl bench", 0, 0, 800, 600, SDL_WINDOW_SHOWN);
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
        for (const auto& sprite : sprites())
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
    if (!scene.open())
    {
        state.SkipWithError("no SDL renderer");
        return;
    }
    auto draw = [&] {
        SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
        SDL_RenderClear(scene.renderer);
        if (oneCall)
            SDL_RenderGeometry(scene.renderer, scene.texture, scene.vertices.data(),
                               static_cast<int>(scene.vertices.size()), scene.indices.data(),
                               static_cast<int>(scene.indices.size()));
        else
            // Each call takes the first sprite's indices, which count from its own four vertices.
            for (size_t i = 0; i < scene.vertices.size(); i += 4)
                SDL_RenderGeometry(scene.renderer, scene.texture, scene.vertices.data() + i, 4, scene.indices.data(),
                                   6);
        SDL_RenderPresent(scene.renderer);
    };
    draw();
    for (auto _ : state)
        draw();
}
BENCHMARK_CAPTURE(sdlFrame, one_call_per_sprite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sdlFrame, all_in_one_call, true)->Unit(benchmark::kMillisecond);
#endif

} // namespace
