// The named effects' cost on the recording device (the engine's own work; nothing reaches a GPU).
// - A frame of 300 live effects copied from the cache (100 item glows fading in, 100 crystals flying and zooming,
//   100 arc moves carrying a crystal and a dust particle copy), processed and batched, against the floor: the same
//   300 pictures, shown and enabled on a screen like any picture, whose position and alpha a plain loop sets before
//   the same frame. Target: at most 1.5x the floor (the counter "x_floor").
// - One copy from the cache (a request, the copy and its deletion) against constructing and deleting the same
//   class directly. Target: at most 2x (the counter "x_direct").
// The floors run first and leave their time per operation for the measured runs. The clock steps a microsecond a
// frame, so nothing lands, fades out or ends during a run.
#include "engine/Ui/cPicture.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/cXML.h"
#include "platform/null/cRecordingDevice.h"
#include "src/Effects/cArcMoveEffect.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMoveZoomEffect.h"
#include "tests/support/TestWorld.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr Int perKind = 100;

// A clock that steps the same short time every frame and draws every frame.
class cBenchClock : public cTimer
{
public:
    void tick() override { setDrawFlag(true); }
    Float getFrameTime() const override { return 1e-6f; }
    Float getScaledFrameTime() const override { return 1e-6f; }
};

void writePng(const fs::path& path, UInt side)
{
    fs::create_directories(path.parent_path());
    std::vector<Byte> pixels(static_cast<size_t>(side) * side * 4, 0xC0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, path.string().c_str(), 0, pixels.data(), 0, nullptr);
}

// The engine on the null platform over a copy of the game's data, with the textures the shipped effects name, the
// bench clock and the effect cache.
struct sBenchWorld
{
    cTestWorld base;
    cEffectsManager* effects = nullptr;
    std::unique_ptr<cView> screen;

    sBenchWorld()
    {
        // The generated effect files the shipped effects name.
        base.writeGeneratedData();
        writePng(base.data() / "textures" / "effects" / "glow0.png", 96);
        writePng(base.data() / "textures" / "effects" / "crystal.png", 64);
        base.context().singleInstance = false;
        base.context().noSound = true;
        base.withEngine().start();
        delete cTimer::getInstance();
        new cBenchClock;
        static_cast<Platform::cRecordingDevice*>(cGraphics::getInstance()->getDevice())->recordCalls = false;
        effects = new cEffectsManager();
        screen = std::make_unique<cView>(nullptr);
        screen->show();
        screen->enable();
    }
    ~sBenchWorld()
    {
        screen.reset();
        delete effects;
        cScavenger::freeAll();
    }

    // A shown, enabled child of the screen, placed.
    template <class T> T* place(T* view, Vector2 position)
    {
        view->setParent(screen.get());
        view->setPosition(position);
        view->show();
        view->enable();
        return view;
    }
};

Vector2 spot(Int i)
{
    return Vector2(static_cast<Float>(40 + (i % 20) * 36), static_cast<Float>(40 + (i / 20) * 36));
}

// Time per iteration of the floors, left for the measured runs.
double g_floorFrameNs = 0;
double g_directNs[2] = {0, 0};

// Processor time, so that the ratios hold on a machine busy with other work.
using tStart = std::clock_t;
tStart now()
{
    return std::clock();
}
double nsPerIteration(tStart start, benchmark::State& state)
{
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return seconds * 1e9 / static_cast<double>(state.iterations());
}

void floorFrame(benchmark::State& state)
{
    sBenchWorld world;
    cXML glow, crystal;
    String error;
    const String glowText = R"(<P Picture="textures/effects/glow0.png" size="96,96" deep="3"/>)";
    const String crystalText = R"(<P Picture="textures/effects/crystal.png" size="40,40" deep="30"/>)";
    cXML::readFromMemory(error, &glow, glowText.data(), static_cast<UInt>(glowText.size()));
    cXML::readFromMemory(error, &crystal, crystalText.data(), static_cast<UInt>(crystalText.size()));
    std::vector<cPicture*> pictures;
    for (Int i = 0; i < 3 * perKind; ++i)
    {
        auto* picture = new cPicture(nullptr);
        picture->loadXML(i < perKind ? &glow : &crystal);
        pictures.push_back(world.place(picture, spot(i)));
    }
    cLogic& logic = *cLogic::getInstance();
    Float t = 0;
    logic.process();
    const tStart start = now();
    for (auto _ : state)
    {
        t += 1e-3f;
        for (size_t i = 0; i < pictures.size(); ++i)
        {
            const Vector2 at = spot(static_cast<Int>(i));
            pictures[i]->setPosition(Vector2(at.x + t, at.y + t));
            pictures[i]->setAlpha(0.5f + 0.5f * (t - static_cast<Float>(static_cast<Int>(t))));
        }
        logic.process();
    }
    g_floorFrameNs = nsPerIteration(start, state);
    state.counters["views"] = static_cast<double>(pictures.size());
}
BENCHMARK(floorFrame)->Unit(benchmark::kMicrosecond);

void effectsFrame(benchmark::State& state)
{
    sBenchWorld world;
    cEffectsManager& effects = *world.effects;
    for (Int i = 0; i < perKind; ++i)
        world.place(effects.createEffect<cComboHighlightEffect>("TouchItem0"), spot(i))->show();
    for (Int i = perKind; i < 2 * perKind; ++i)
        world.place(effects.createEffect<cMoveZoomEffect>("FlyCrystal"), spot(i))
            ->startEffect(Vector2(790, 10), nullptr);
    // The arcs carry a copy of a crystal and of the dust particles, as a match sends them; the flight is long.
    auto* carried = world.place(effects.createEffect<cMoveZoomEffect>("FlyCrystal"), Vector2());
    auto* dust = effects.createEffect<Engine::cNovaEffect>("MatchDust0");
    for (Int i = 2 * perKind; i < 3 * perKind; ++i)
    {
        carried->setPosition(spot(i));
        cArcMoveEffect::sParams params;
        params.control = carried;
        params.nova = dust;
        params.target = Vector2(790, 10);
        params.speed = 1;
        params.arcOffset = Vector2(0, 100);
        new cArcMoveEffect(params, world.screen.get());
    }
    discard(carried);
    discard(dust);
    cLogic& logic = *cLogic::getInstance();
    logic.process();
    const Int views = static_cast<Int>(world.screen->getChildren().size());
    const tStart start = now();
    for (auto _ : state)
        logic.process();
    const double ns = nsPerIteration(start, state);
    state.counters["views"] = views;
    if (g_floorFrameNs > 0)
        state.counters["x_floor"] = ns / g_floorFrameNs;
}
BENCHMARK(effectsFrame)->Unit(benchmark::kMicrosecond);

template <class T> constexpr Int classIndex = std::is_same_v<T, cMoveZoomEffect> ? 0 : 1;

template <class T> void directConstruction(benchmark::State& state)
{
    sBenchWorld world;
    cView* parent = world.effects->getRoot();
    const tStart start = now();
    for (auto _ : state)
    {
        auto* effect = new T(parent);
        benchmark::DoNotOptimize(effect);
        delete effect;
    }
    g_directNs[classIndex<T>] = nsPerIteration(start, state);
}

template <class T> void cacheCopy(benchmark::State& state, const char* id)
{
    sBenchWorld world;
    cEffectsManager& effects = *world.effects;
    effects.prepareEffect<T>(id);
    const tStart start = now();
    for (auto _ : state)
    {
        T* effect = effects.createEffect<T>(id);
        benchmark::DoNotOptimize(effect);
        delete effect;
    }
    const double ns = nsPerIteration(start, state);
    if (g_directNs[classIndex<T>] > 0)
        state.counters["x_direct"] = ns / g_directNs[classIndex<T>];
}

void cacheCopyFlyCrystal(benchmark::State& state)
{
    cacheCopy<cMoveZoomEffect>(state, "FlyCrystal");
}
void cacheCopyTouchItem(benchmark::State& state)
{
    cacheCopy<cComboHighlightEffect>(state, "TouchItem0");
}

BENCHMARK_TEMPLATE(directConstruction, cMoveZoomEffect);
BENCHMARK(cacheCopyFlyCrystal);
BENCHMARK_TEMPLATE(directConstruction, cComboHighlightEffect);
BENCHMARK(cacheCopyTouchItem);

} // namespace
