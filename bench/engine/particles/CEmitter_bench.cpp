// The cost of a frame of particles on the CPU: 100,000 live particles of a mortal layer (over-life curves of three
// keys, a colour of three keys, spin, random angles) moved, aged and built into quads in the staging array, with no
// device; against a plain loop that only integrates the positions of the same pooled particles. Variants with
// motion noise and orbit. Target: the full frame at most five times the plain loop.
// On a shared machine the two separate runs meet different loads (the frame is bound by memory, so other
// processes' traffic weighs on it); the paired run alternates the plain loop and the full frame over the same
// particles, frame by frame, and its counter "x_positions" is the full frame's processor time over the plain
// loop's, both measured under the same conditions.
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticleQuads.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

using namespace NovaParticles;

namespace
{

constexpr int particleCount = 100000;

struct SField
{
    explicit SField(bool noiseAndOrbit) : file(&library), emitterTemplate(file.AddEmitterTemplate())
    {
        CLayerTemplate& layer = emitterTemplate.AddLayer();
        layer.burst = true;
        layer.burstCount = particleCount;
        layer.angleMode = 1;
        layer.l[LayerCurve::Life].SetConstant(1.0e6f);
        layer.l[LayerCurve::Velocity].SetConstant(40.0f);
        layer.l[LayerCurve::Spin].SetConstant(1.5f);
        layer.l[LayerCurve::SizeXOverLife].SetKeys({{0, 0.5f}, {0.5f, 1.0f}, {1, 0.2f}});
        layer.l[LayerCurve::VisibilityOverLife].SetKeys({{0, 0.0f}, {0.1f, 1.0f}, {1, 0.0f}});
        layer.l[LayerCurve::VelocityOverLife].SetKeys({{0, 1.0f}, {0.7f, 0.6f}, {1, 0.1f}});
        layer.colors.keys = {{0, 1, 1, 1, 1}, {0.5f, 1, 0.6f, 0.2f, 1}, {1, 0.3f, 0.1f, 0.1f, 1}};
        emitterTemplate.e[EmitterCurve::Spread].SetConstant(6.283f);
        if (noiseAndOrbit)
        {
            layer.l[LayerCurve::MotionRandomness].SetConstant(50.0f);
            layer.l[LayerCurve::Orbit].SetConstant(0.5f);
        }
        emitter = std::make_unique<CEmitter>(&emitterTemplate);
        emitter->Prepare(0.0f, 0.0f, 400, 300, 0, true);
    }

    CParticleLibrary library;
    CEffectFile file;
    CEmitterTemplate& emitterTemplate;
    std::unique_ptr<CEmitter> emitter;
};

// One frame: the particles moved and aged, then every quad built into the staging array as the vertex fill does
// (the layer's shared values once, then every particle's quad).
void runFrame(SField& field, CLayerState& layer, std::vector<unsigned char>& staging, float time, float dt)
{
    field.emitter->MoveParticles(time, dt);
    field.emitter->Prepare(time, dt, 400, 300, 0, true);
    int slot = 0;
    const SQuadSetting setting = MakeQuadSetting(layer);
    for (const CParticle* p = layer.tail; p != nullptr; p = p->prev)
    {
        BuildParticleQuad(*p, layer, setting, staging.data() + static_cast<std::size_t>(slot) * 4 * 28, false);
        slot = (slot + 1) & 511;
    }
    benchmark::DoNotOptimize(staging.data());
}

void runPositions(CLayerState& layer, float dt)
{
    for (CParticle* p = layer.head; p != nullptr; p = p->next)
        for (int i = 0; i < 3; ++i)
            p->position[i] += dt * p->speed * p->direction[i];
    benchmark::DoNotOptimize(layer.head);
}

void fullFrame(benchmark::State& state)
{
    SField field(state.range(0) != 0);
    CLayerState& layer = field.emitter->GetLayerState(0);
    std::vector<unsigned char> staging(512 * 4 * 28);
    float time = 0.0f;
    const float dt = 1.0f / 60;
    UpdateFrameGeometry(layer, 0);
    for (auto _ : state)
    {
        time += dt;
        runFrame(field, layer, staging, time, dt);
    }
    state.SetItemsProcessed(state.iterations() * particleCount);
}
BENCHMARK(fullFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void positionsOnly(benchmark::State& state)
{
    SField field(false);
    CLayerState& layer = field.emitter->GetLayerState(0);
    const float dt = 1.0f / 60;
    for (auto _ : state)
        runPositions(layer, dt);
    state.SetItemsProcessed(state.iterations() * particleCount);
}
BENCHMARK(positionsOnly)->Unit(benchmark::kMillisecond);

double threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

void fullFrameAgainstPositions(benchmark::State& state)
{
    SField field(state.range(0) != 0);
    CLayerState& layer = field.emitter->GetLayerState(0);
    std::vector<unsigned char> staging(512 * 4 * 28);
    float time = 0.0f;
    const float dt = 1.0f / 60;
    UpdateFrameGeometry(layer, 0);
    double positionsNs = 0;
    double frameNs = 0;
    for (auto _ : state)
    {
        time += dt;
        const double start = threadCpuNs();
        runPositions(layer, dt);
        const double between = threadCpuNs();
        runFrame(field, layer, staging, time, dt);
        const double end = threadCpuNs();
        positionsNs += between - start;
        frameNs += end - between;
    }
    const double frames = double(state.iterations());
    state.counters["positions_ms"] = positionsNs / frames / 1e6;
    state.counters["frame_ms"] = frameNs / frames / 1e6;
    state.counters["x_positions"] = positionsNs > 0 ? frameNs / positionsNs : 0;
}
BENCHMARK(fullFrameAgainstPositions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
