// A cascade frame of board effects on the recording device (the engine's own work; nothing reaches a GPU), with
// the particles switched off so that only the effects' own work and quads count: on the shipped 8 x 8 board, 80
// bursts ("SimpleMatch"), 80 score texts ("FlyTextEffect"), 20 beams ("MatchWaveCore") and one bomb wave that
// shakes every item, copied from the shipped effects, stepped and batched each frame. Against the floor: the same
// board and as many plain pictures as the effects draw quads (three glyphs per score text, one per beam), moved
// and faded by a plain loop before the same frame. Targets: under 1 ms a frame, at most 3x the floor (the counter
// "x_floor"). The clock steps a microsecond a frame, so nothing ends during a run.
#include "engine/Ui/cPicture.h"
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/novaEnabled.h"
#include "engine/xml/cXML.h"
#include "platform/null/cRecordingDevice.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cBombEffect.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "tests/support/TestWorld.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr Int bursts = 80;
constexpr Int texts = 80;
constexpr Int bands = 20;
constexpr Int glyphsPerText = 3;

class cBenchClock : public cTimer
{
public:
    void tick() override { setDrawFlag(true); }
    Float getFrameTime() const override { return 1e-6f; }
    Float getScaledFrameTime() const override { return 1e-6f; }
};

struct sBenchWorld
{
    cTestWorld base;
    cEffectsManager* effects = nullptr;
    std::unique_ptr<cView> screen;
    cBoard* board = nullptr;

    sBenchWorld()
    {
        // The generated fonts, textures and effect files the shipped effects name.
        base.writeGeneratedData();
        base.context().singleInstance = false;
        base.context().noSound = true;
        base.withEngine().start();
        delete cTimer::getInstance();
        new cBenchClock;
        static_cast<Platform::cRecordingDevice*>(cGraphics::getInstance()->getDevice())->recordCalls = false;
        novaEnabled = false;
        effects = new cEffectsManager();
        screen = std::make_unique<cView>(nullptr);
        screen->show();
        screen->enable();
        Engine::srand(3);
        cBoard::itemFactory = &cItem::makePrototype;
        cBoard::prizeFactory = &makePrize;
        board = new cBoard(screen.get());
        board->show();
        board->enable();
        for (UInt c = 0; c < board->getCols(); ++c)
            for (UInt r = 0; r < board->getRows(); ++r)
                board->fillCell(dynamic_cast<cCell*>(board->getCell(c, r)),
                                board->createItem(eItemColor((c + 2 * r) % 6), eItemLevel(0), Prize_None, Block_Free));
    }
    ~sBenchWorld()
    {
        screen.reset();
        delete effects;
        cScavenger::freeAll();
        boardItems.clear();
        base.stop();
        novaEnabled = true;
    }

    Vector2 cellAt(Int i) const
    {
        return dynamic_cast<cCell*>(
                   board->getCell(UInt(i) % board->getCols(), (UInt(i) / board->getCols()) % board->getRows()))
            ->getPosition();
    }
};

double g_floorNs = 0;

double nsPerIteration(std::clock_t start, benchmark::State& state)
{
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return seconds * 1e9 / static_cast<double>(state.iterations());
}

void floorFrame(benchmark::State& state)
{
    sBenchWorld world;
    cXML node;
    String error;
    const String text = R"(<P Picture="textures/boardEffects/band0.png" size="24,28" deep="20"/>)";
    cXML::readFromMemory(error, &node, text.data(), static_cast<UInt>(text.size()));
    std::vector<cPicture*> pictures;
    for (Int i = 0; i < texts * glyphsPerText + bands; ++i)
    {
        auto* picture = new cPicture(world.board);
        picture->loadXML(&node);
        picture->setPosition(world.cellAt(i));
        picture->show();
        picture->enable();
        pictures.push_back(picture);
    }
    cLogic& logic = *cLogic::getInstance();
    logic.process();
    Float t = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state)
    {
        t += 1e-3f;
        for (size_t i = 0; i < pictures.size(); ++i)
        {
            const Vector2 at = world.cellAt(Int(i));
            pictures[i]->setPosition(Vector2(at.x, at.y - t));
            pictures[i]->setAlpha(1 - 0.5f * (t - Float(Int(t))));
        }
        logic.process();
    }
    g_floorNs = nsPerIteration(start, state);
    state.counters["quads"] = double(pictures.size());
}
BENCHMARK(floorFrame)->Unit(benchmark::kMicrosecond);

void cascadeFrame(benchmark::State& state)
{
    sBenchWorld world;
    cEffectsManager& effects = *world.effects;
    for (Int i = 0; i < bursts; ++i)
        if (auto* burst = effects.createEffect<cSimpleMatchEffect>("SimpleMatch" + std::to_string(i % 6)))
        {
            burst->setParent(world.board);
            burst->setStartDelay(0.01f * Float(i % 8));
            burst->setPosition(world.cellAt(i));
            burst->show();
            burst->enable();
            burst->startEffect();
        }
    for (Int i = 0; i < texts; ++i)
        if (auto* score = effects.createEffect<cFlyTextEffect>("FlyTextEffect"))
        {
            score->setParent(world.board);
            score->startEffect(world.cellAt(i), u"+30");
        }
    for (Int i = 0; i < bands; ++i)
        if (auto* band = effects.createEffect<cScaleEffect>("MatchWaveCore" + std::to_string(i % 6)))
        {
            band->setParent(world.board);
            band->setPosition(world.cellAt(i * 3));
            band->setAngle(Float(90 * (i % 2)));
            band->setXSize(160);
            band->startEffect(nullptr, nullptr);
        }
    if (auto* bomb = effects.createEffect<cBombEffect>("BombEffect"))
    {
        bomb->setPosition(world.cellAt(27));
        bomb->startEffect();
    }
    cLogic& logic = *cLogic::getInstance();
    logic.process();
    const std::clock_t start = std::clock();
    for (auto _ : state)
        logic.process();
    const double ns = nsPerIteration(start, state);
    state.counters["views"] = double(world.board->getChildren().size());
    if (g_floorNs > 0)
        state.counters["x_floor"] = ns / g_floorNs;
}
BENCHMARK(cascadeFrame)->Unit(benchmark::kMicrosecond);

} // namespace
