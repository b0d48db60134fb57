// The cost of a frame of particles on the CPU: 100,000 live particles of a mortal layer (over-life curves of three
// keys, a colour of three keys, spin, random angles) moved, aged and built into quads in the staging array, with no
// device; against a plain loop that only integrates the positions of the same pooled particles. Variants with
// motion noise and orbit. Target: the full frame at most five times the plain loop.
// FrameAgainstMinimalLoop sets the full frame beside the minimal particle loop a plain program would write for the
// same work: an array of plain particles (position, direction and speed, age, spin, size, colour), each frame aged,
// its over-life curves read, moved and built into the same 28-byte quads, dead ones swapped out. The two are
// alternated frame by frame over particles born alike; the counter "x_minimal" is the full frame's processor time
// over the minimal loop's (target: at most 1.5).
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

#include <cmath>
#include <cstdint>
#include <cstring>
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

// The minimal loop's particle: the fields the work reads and writes, in one array.
struct sPlainParticle
{
    float position[3];
    float direction[3];
    float baseSpeed;
    float birthTime;
    float lifetime;
    float angle;
    float spin;
    float baseSize;
    float baseVisibility;
};

struct sPlainKey
{
    float time;
    float value;
};

// Linear between three keys, as a plain program would keep a short curve.
inline float curve3(const sPlainKey (&k)[3], float f)
{
    if (f <= k[0].time)
        return k[0].value;
    if (f >= k[2].time)
        return k[2].value;
    const int i = f <= k[1].time ? 0 : 1;
    return k[i].value + (k[i + 1].value - k[i].value) * (f - k[i].time) / (k[i + 1].time - k[i].time);
}

struct sPlainField
{
    // The same particles as the engine's field: born alike, then copied into the plain array.
    explicit sPlainField(const CLayerState& layer)
    {
        for (const CParticle* p = layer.head; p != nullptr; p = p->next)
            particles.push_back({{p->position[0], p->position[1], p->position[2]},
                                 {p->direction[0], p->direction[1], p->direction[2]},
                                 p->baseSpeed,
                                 p->birthTime,
                                 p->lifetime,
                                 p->angle,
                                 p->baseSpin,
                                 p->baseSizeX,
                                 p->baseVisibility});
    }

    std::vector<sPlainParticle> particles;
    sPlainKey size[3] = {{0, 0.5f}, {0.5f, 1.0f}, {1, 0.2f}};
    sPlainKey visibility[3] = {{0, 0.0f}, {0.1f, 1.0f}, {1, 0.0f}};
    sPlainKey velocity[3] = {{0, 1.0f}, {0.7f, 0.6f}, {1, 0.1f}};
    float colourTimes[3] = {0, 0.5f, 1};
    float colours[3][4] = {{1, 1, 1, 1}, {1, 0.6f, 0.2f, 1}, {0.3f, 0.1f, 0.1f, 1}};
};

inline unsigned char toByte(float v)
{
    return static_cast<unsigned char>(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f + 0.5f);
}

inline void putVertex(unsigned char*& out, float x, float y, float z, std::uint32_t colour, float u, float v)
{
    const float w = 1.0f;
    std::memcpy(out, &x, 4);
    std::memcpy(out + 4, &y, 4);
    std::memcpy(out + 8, &z, 4);
    std::memcpy(out + 12, &w, 4);
    std::memcpy(out + 16, &colour, 4);
    std::memcpy(out + 20, &u, 4);
    std::memcpy(out + 24, &v, 4);
    out += 28;
}

// One frame of the minimal loop, in emitter time units (50 a second) as the engine keeps them.
void runMinimal(sPlainField& field, std::vector<unsigned char>& staging, float time, float dt)
{
    const float T = 50.0f * time;
    auto& all = field.particles;
    int slot = 0;
    for (std::size_t i = 0; i < all.size();)
    {
        sPlainParticle& p = all[i];
        const float f = (T - p.birthTime) / p.lifetime;
        if (f >= 1.0f)
        {
            p = all.back();
            all.pop_back();
            continue;
        }
        const float speed = p.baseSpeed * curve3(field.velocity, f);
        const float half = 64.0f * p.baseSize * curve3(field.size, f);
        const float visibility = p.baseVisibility * curve3(field.visibility, f);
        const int k = f <= field.colourTimes[1] ? 0 : 1;
        const float w = std::fmin(
            std::fmax((f - field.colourTimes[k]) / (field.colourTimes[k + 1] - field.colourTimes[k]), 0.0f), 1.0f);
        float colour[4];
        for (int c = 0; c < 4; ++c)
            colour[c] = field.colours[k][c] + (field.colours[k + 1][c] - field.colours[k][c]) * w;
        for (int c = 0; c < 3; ++c)
            p.position[c] += dt * speed * p.direction[c];
        p.angle += p.spin * dt;

        const std::uint32_t packed =
            (std::uint32_t(toByte(colour[3] * std::fmin(std::fmax(visibility, 0.0f), 1.0f))) << 24) |
            (std::uint32_t(toByte(colour[0])) << 16) | (std::uint32_t(toByte(colour[1])) << 8) | toByte(colour[2]);
        const float cs = std::cos(p.angle), sn = std::sin(p.angle);
        const float ax = half * cs, ay = half * sn;
        const float x = p.position[0], y = p.position[1], z = p.position[2];
        unsigned char* out = staging.data() + static_cast<std::size_t>(slot) * 4 * 28;
        putVertex(out, x - ax + ay, y - ay - ax, z, packed, 0, 0);
        putVertex(out, x + ax + ay, y + ay - ax, z, packed, 1, 0);
        putVertex(out, x + ax - ay, y + ay + ax, z, packed, 1, 1);
        putVertex(out, x - ax - ay, y - ay + ax, z, packed, 0, 1);
        slot = (slot + 1) & 511;
        ++i;
    }
    benchmark::DoNotOptimize(staging.data());
}

// The full frame and the minimal loop alternated frame by frame; each side's processor time summed.
void FrameAgainstMinimalLoop(benchmark::State& state)
{
    SField field(false);
    CLayerState& layer = field.emitter->GetLayerState(0);
    sPlainField plain(layer);
    std::vector<unsigned char> staging(512 * 4 * 28);
    std::vector<unsigned char> plainStaging(512 * 4 * 28);
    float time = 0.0f;
    const float dt = 1.0f / 60;
    UpdateFrameGeometry(layer, 0);
    double minimalNs = 0;
    double frameNs = 0;
    for (auto _ : state)
    {
        time += dt;
        const double start = threadCpuNs();
        runMinimal(plain, plainStaging, time, dt);
        const double between = threadCpuNs();
        runFrame(field, layer, staging, time, dt);
        const double end = threadCpuNs();
        minimalNs += between - start;
        frameNs += end - between;
    }
    const double frames = double(state.iterations());
    state.counters["minimal_ms"] = minimalNs / frames / 1e6;
    state.counters["frame_ms"] = frameNs / frames / 1e6;
    state.counters["x_minimal"] = minimalNs > 0 ? frameNs / minimalNs : 0;
    state.counters["particles"] = double(plain.particles.size());
}
BENCHMARK(FrameAgainstMinimalLoop)->Unit(benchmark::kMillisecond);

} // namespace
