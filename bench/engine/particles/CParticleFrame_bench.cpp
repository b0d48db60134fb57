// A frame of 20,000 live particles drawn through the renderer's particle bridge against the renderer's frame of
// 20,000 like sprites: both 16 x 16 quads of one 16 x 16 texture with alpha blending over the 800 x 600 screen.
// The particles are one immortal burst of a layer over an 800 x 600 rectangle, standing still, so that both frames
// draw the same amount and the figure is the cost of drawing (the particle library's 512-quad batches, its state
// block and vertex fill) against the sprite batch. Built twice:
// - over the recording device (CParticleFrame_bench): the CPU cost of both frames without a GPU;
// - over the GL device (CParticleFrame_gl_bench; needs a display, for example Xvfb with llvmpipe): whole frames.
// The figure is ParticlesAgainstSprites: rounds of a few frames of each, alternated on one window, their medians
// and the ratio particles / sprites (target: at most 1.25).
#include "engine/graphics/cGraphics.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CEmitterTemplate.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CShape.h"
#include "engine/particles/NovaEffect/sNovaData.h"
#include "engine/resources/cTexture.h"
#include "platform/Platform.h"
#include "tools/support/encodePng.h"
#ifndef KAV_BENCH_GL
#include "platform/null/cRecordingDevice.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int quadCount = 20000;
constexpr int side = 16;

// A soft white disc, 16 x 16, as PNG bytes.
std::vector<Byte> discPng()
{
    std::vector<Byte> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float d = std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f) / (side / 2.0f);
            pixels.insert(pixels.end(), {255, 255, 255, static_cast<Byte>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255)});
        }
    return encodePng({pixels.data(), side, side, ePngPixels::rgba});
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The renderer on a window of its own, with the sprites' texture and a particle effect of the same quads.
class cScene
{
public:
    cScene()
    {
        m_context.hWnd = Platform::windows().createWindow(u"Brannik_bench", u"bench");
        if (m_context.hWnd == 0)
            return;
        m_graphics = std::make_unique<cGraphics>(m_context);
#ifndef KAV_BENCH_GL
        // The call log would grow without end over many frames.
        static_cast<Platform::cRecordingDevice*>(m_graphics->getDevice())->recordCalls = false;
#endif
        const std::vector<Byte> png = discPng();
        m_texture = new cTexture(png.data(), png.size());
        makeSprites();
        makeEffect(png);
        drawSprites();
        drawParticles();
    }
    ~cScene()
    {
        m_emitter.reset();
        m_file.reset();
        if (m_texture != nullptr)
            m_texture->release();
        m_graphics.reset();
        if (m_context.hWnd != 0)
            Platform::windows().destroyWindow(m_context.hWnd);
    }
    bool ready() const
    {
        return m_emitter != nullptr && m_emitter->GetNumParticles() == quadCount;
    }

    void drawSprites()
    {
        m_graphics->beginRender();
        for (const auto& sprite : m_sprites)
            m_graphics->render(sprite, m_texture, 0, 0);
        m_graphics->endRender();
    }
    void drawParticles()
    {
        m_graphics->beginRender();
        m_graphics->render(m_data, 0);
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

private:
    // Sprite i: on a 160-column grid of the screen, 5 pixels apart across and 4.8 down.
    void makeSprites()
    {
        m_sprites.resize(quadCount);
        for (int i = 0; i < quadCount; ++i)
        {
            const Float x = static_cast<Float>(i % 160) * 5, y = static_cast<Float>(i / 160) * 4.8f;
            auto& sprite = m_sprites[static_cast<size_t>(i)];
            sprite.corner[0] = {x, y, 0xFFFFFFFFu};
            sprite.corner[1] = {x + side, y, 0xFFFFFFFFu};
            sprite.corner[2] = {x, y + side, 0xFFFFFFFFu};
            sprite.corner[3] = {x + side, y + side, 0xFFFFFFFFu};
        }
    }

    // One layer: an immortal burst of 20,000 still particles over the screen, 16 x 16 (8 size units a half side),
    // alpha blended.
    void makeEffect(const std::vector<Byte>& png)
    {
        using namespace NovaParticles;
        CParticleLibrary* library = m_graphics->getNovaLibrary();
        if (library == nullptr)
            return;
        m_file = std::make_unique<CEffectFile>(library);
        CShape& shape = m_file->AddShape();
        shape.id = 1;
        CShapeFrame& frame = shape.AddFrame();
        frame.bytes.assign(png.begin(), png.end());
        frame.sizeUnits[0] = frame.sizeUnits[1] = side / 2.0f;
        CEmitterTemplate& emitter = m_file->AddEmitterTemplate();
        emitter.shapeType = ShapeType::Rectangle;
        emitter.e[EmitterCurve::ShapeWidth].SetConstant(800);
        emitter.e[EmitterCurve::ShapeHeight].SetConstant(600);
        CLayerTemplate& layer = emitter.AddLayer();
        layer.shape = &shape;
        layer.additive = false;
        layer.burst = true;
        layer.burstCount = quadCount;
        layer.immortal = true;
        layer.l[LayerCurve::Life].SetConstant(100);
        layer.l[LayerCurve::SizeX].SetConstant(1);
        layer.l[LayerCurve::Velocity].SetConstant(0);
        m_file->CreateTextures();
        m_emitter = std::make_unique<CEmitter>(&emitter);
        m_emitter->Prepare(0, 0, 400, 300, 0, true);
        m_data.effect = m_emitter.get();
    }

    sContext m_context;
    std::unique_ptr<cGraphics> m_graphics;
    cTexture* m_texture = nullptr;
    std::vector<iGraphics::sSprite> m_sprites;
    std::unique_ptr<NovaParticles::CEffectFile> m_file;
    std::unique_ptr<NovaParticles::CEmitter> m_emitter;
    sNovaData m_data;
};

void particleFrame(benchmark::State& state)
{
    cScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no window or no particles");
        return;
    }
    for (auto _ : state)
        scene.drawParticles();
}
BENCHMARK(particleFrame)->Unit(benchmark::kMillisecond);

void spriteFrame(benchmark::State& state)
{
    cScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no window or no particles");
        return;
    }
    for (auto _ : state)
        scene.drawSprites();
}
BENCHMARK(spriteFrame)->Unit(benchmark::kMillisecond);

// The figure: rounds of a few frames of particles, then as many of sprites, each timed until its last frame is
// presented; the median time of a frame of each over the rounds.
void ParticlesAgainstSprites(benchmark::State& state)
{
    cScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no window or no particles");
        return;
    }
    constexpr int frames = 10;
    for (auto _ : state)
    {
        std::vector<double> particleTimes, spriteTimes;
        for (int round = 0; round < 9; ++round)
        {
            scene.drawParticles();
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i)
                scene.drawParticles();
            scene.presentLast();
            particleTimes.push_back(secondsSince(start) / frames);
            scene.finishEmpty();
            scene.drawSprites();
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i)
                scene.drawSprites();
            scene.presentLast();
            spriteTimes.push_back(secondsSince(start) / frames);
            scene.finishEmpty();
        }
        auto median = [](std::vector<double>& times) {
            std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
            return times[times.size() / 2];
        };
        const double particles = median(particleTimes), sprites = median(spriteTimes);
        state.SetIterationTime(particles);
        state.counters["particles_ms"] = particles * 1000;
        state.counters["sprites_ms"] = sprites * 1000;
        state.counters["ratio"] = particles / sprites;
    }
}
BENCHMARK(ParticlesAgainstSprites)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
