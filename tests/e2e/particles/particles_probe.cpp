// A small program for the particle end-to-end run: the real engine over SDL and OpenGL shows the screen of
// "UI/NovaScreen.xml" (a dark backdrop, the background effect, a looping star burst on the left and a flare turned
// on its local matrix on the right), each effect a cNovaEffect made from its layout node and played. Its frame clock
// steps 0.125 s while a stage advances and stands still while the frame settles. The frame read back at 0.5 s, 1 s
// and 1.5 s of effect time is measured: the gold pixels of the burst around its centre (how many, how far out on
// average), the warm pixels of the flare around its centre, and the backdrop between them. It prints
// "burst <stage> <count> <mean distance>", "flare <stage> <count>", "back <stage> RRGGBB", one "FAIL ..." line per
// fault, then the effect report of the control and "result passed" or "result failed". With "-nova_off" no effect
// file is loaded: the frames hold only the backdrop.
#include "engine/Ui/cPicture.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/particles/CParticleRandom.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/particles/novaEnabled.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The first frames after the start present nothing yet; a stage's last frame is drawn a few frames later.
constexpr Int framesToStart = 30;
constexpr Int framesToSettle = 6;
constexpr Float step = 0.125f;
constexpr std::uint32_t seed = 20261213;
// The layout's centres of the burst and the flare, and how far around them is measured.
constexpr Int burstX = 200, burstY = 300, flareX = 600, flareY = 300, reach = 190;

struct sStage
{
    const char* name;
    Int steps;
};
// Effect time at each reading: 0.5 s, 1 s, 1.5 s.
const sStage stages[] = {{"half", 4}, {"one", 4}, {"oneAndHalf", 4}};

struct sMeasure
{
    Int count = 0;
    Float meanDistance = 0;
};

cSteppedClock* g_clock = nullptr;
cView* g_screen = nullptr;
std::vector<Engine::cNovaEffect*> g_effects;
std::vector<sMeasure> g_bursts;
std::vector<Int> g_flares;
std::vector<std::vector<Bool>> g_masks;
size_t g_stage = 0;
Int g_stepsLeft = 0;
Int g_settled = 0;
Int g_failures = 0;
Bool g_started = false;
Bool g_done = false;

void fail(const std::string& what)
{
    ++g_failures;
    std::printf("FAIL %s\n", what.c_str());
}

Int red(UInt rgb)
{
    return static_cast<Int>((rgb >> 16) & 0xFF);
}
Int green(UInt rgb)
{
    return static_cast<Int>((rgb >> 8) & 0xFF);
}
Int blue(UInt rgb)
{
    return static_cast<Int>(rgb & 0xFF);
}

// The stars are gold; the background's motes are pale blue and faint, the backdrop dark.
Bool gold(UInt rgb)
{
    return red(rgb) > 150 && red(rgb) - blue(rgb) > 60;
}
// The flare's glow and streaks are warm and bright.
Bool warm(UInt rgb)
{
    return red(rgb) > 120 && red(rgb) >= blue(rgb);
}

sMeasure measure(const sFrame& frame, Int centreX, Int centreY, Bool (*test)(UInt))
{
    sMeasure result;
    double distance = 0;
    for (Int y = centreY - reach; y <= centreY + reach; ++y)
        for (Int x = centreX - reach; x <= centreX + reach; ++x)
            if (frame.contains(x, y) && test(frame.rgb(x, y)))
            {
                ++result.count;
                distance += std::hypot(x - centreX, y - centreY);
            }
    if (result.count > 0)
        result.meanDistance = static_cast<Float>(distance / result.count);
    return result;
}

void sample(const sStage& stage)
{
    const sFrame frame = readPresentedFrame();
    if (frame.empty())
    {
        fail(std::string("no frame read back at ") + stage.name);
        return;
    }
    const sMeasure burst = measure(frame, burstX, burstY, &gold);
    const sMeasure flare = measure(frame, flareX, flareY, &warm);
    std::printf("burst %s %d %.1f\n", stage.name, burst.count, static_cast<double>(burst.meanDistance));
    std::printf("flare %s %d\n", stage.name, flare.count);
    std::printf("back %s %06X\n", stage.name, frame.rgb(400, 300));
    g_bursts.push_back(burst);
    g_flares.push_back(flare.count);
    const UInt back = frame.rgb(400, 300);
    if (red(back) > 110 || green(back) > 110 || blue(back) > 130)
        fail(std::string("the backdrop between the effects is not dark at ") + stage.name);
    // The burst's gold pixels, to find how many stayed where they were.
    std::vector<Bool> mask(static_cast<size_t>(frame.width * frame.height), false);
    for (Int y = 0; y < frame.height; ++y)
        for (Int x = 0; x < frame.width; ++x)
            mask[static_cast<size_t>(y * frame.width + x)] = x < flareX - reach && gold(frame.rgb(x, y));
    g_masks.push_back(std::move(mask));
    savePresentedFrame((std::string("PARTICLES_PROBE_FRAME_") + stage.name).c_str());
}

void check()
{
    if (!novaEnabled)
    {
        for (size_t i = 0; i < g_bursts.size(); ++i)
            if (g_bursts[i].count != 0 || g_flares[i] != 0)
                fail(std::string("particles drawn with the particles off at ") + stages[i].name);
        return;
    }
    // Half a second: the twelve stars are out, away from the centre; at one second further out still; at one and a
    // half they are elsewhere again: few of the gold pixels of 0.5 s are gold at 1.5 s.
    if (g_bursts[0].count < 40)
        fail("too few star pixels at 0.5 s: " + std::to_string(g_bursts[0].count));
    if (g_bursts[0].meanDistance < 30)
        fail("the stars have not left the centre at 0.5 s");
    if (g_bursts[1].count < 40 || g_bursts[1].meanDistance < g_bursts[0].meanDistance + 20)
        fail("the stars have not moved out between 0.5 s and 1 s");
    Int stayed = 0;
    for (size_t i = 0; i < g_masks[0].size() && i < g_masks[2].size(); ++i)
        stayed += g_masks[0][i] && g_masks[2][i] ? 1 : 0;
    std::printf("stayed %d\n", stayed);
    if (g_bursts[2].count < 40 || stayed > g_bursts[0].count / 4)
        fail("the stars have not moved between 0.5 s and 1.5 s: " + std::to_string(stayed) + " pixels stayed");
    // The flare is immortal: the same glow at every reading.
    for (size_t i = 0; i < g_flares.size(); ++i)
        if (g_flares[i] < 400)
            fail(std::string("no flare at ") + stages[i].name + ": " + std::to_string(g_flares[i]));
    for (const Engine::cNovaEffect* effect : g_effects)
        if (!effect->isStarted())
            fail("an effect stopped: " + effect->getNovaFile());
}

void everyFrame()
{
    if (g_done)
        return;
    if (!g_started)
    {
        if (++g_settled < framesToStart)
            return;
        // The effects start now, once the window shows: their time runs from here.
        g_settled = 0;
        g_started = true;
        for (Engine::cNovaEffect* effect : g_effects)
            effect->play(false, 0, nullptr, nullptr);
        g_stepsLeft = stages[0].steps;
        g_clock->next = step;
        return;
    }
    if (g_stepsLeft > 0)
    {
        if (--g_stepsLeft == 0)
            g_clock->next = 0;
        return;
    }
    if (++g_settled < framesToSettle)
        return;
    g_settled = 0;
    sample(stages[g_stage]);
    if (++g_stage < std::size(stages))
    {
        g_stepsLeft = stages[g_stage].steps;
        g_clock->next = step;
        return;
    }
    g_done = true;
    check();
    if (!g_effects.empty())
        g_effects.front()->makeEffectsStats(nullptr);
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

Bool start(void*)
{
    delete cTimer::getInstance();
    g_clock = new cSteppedClock();
    // The particles' random numbers are seeded from the clock: a fixed seed makes every run draw the same stars,
    // so where they are at each reading does not depend on how fast the machine is.
    NovaParticles::GetParticleRandom().InitWithClock(seed);
    iXML* layout = cResourceManager::getInstance()->getXML("UI/NovaScreen.xml");
    if (layout == nullptr)
    {
        fail("no UI/NovaScreen.xml");
        return false;
    }
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    if (layout->get("Backdrop", node))
        (new cPicture(g_screen))->loadXML(node);
    for (const char* name : {"Ambient", "StarBurst", "Flare"})
    {
        if (!layout->get(name, node) || node == nullptr)
        {
            fail(std::string("the layout has no ") + name);
            continue;
        }
        auto* effect = new Engine::cNovaEffect(g_screen, String());
        effect->loadXML(node);
        g_effects.push_back(effect);
    }
    layout->release();
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete g_screen;
    g_screen = nullptr;
    g_effects.clear();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-nova_off") == 0)
            novaEnabled = false;
    if (runProbe(&start, &release) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
