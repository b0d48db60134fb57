// A small program for the named-effects end-to-end run: the real engine over SDL and OpenGL loads the shipped
// "Effects/Effects.xml" through the effect cache and shows, over the screen of "UI/EffectsScreen.xml", the item
// glow "TouchItem0" fading in over a red item, the crystal "FlyCrystal" flying and zooming along a row, and an arc
// move carrying a crystal and a "MatchDust0" particle copy. Its frame clock steps a fixed time while a stage
// advances and stands still (0) while the frame settles. Stages: "before" (nothing started), "glowHalf" and
// "glowFull" (the glow shown, one and two steps of 0.125 s: alpha 0.5 and 1), "zoomStart" (the flight started),
// "zoomHalf" (three steps of 0.1 s of a 0.6 s flight), "zoomEnd" (four more), "arcQuarter" (two steps of 0.125 s of
// a 1 s arc), "arcEnd" (four steps of 0.2 s) and "after". After each it prints the colours read back at fixed
// points ("sample glowHalf ring RRGGBB" ...), the width of what differs from the "before" frame along the
// flight's row around the crystal ("width zoomHalf 62"), the number of views under the screen and the cache's
// root ("views before 9") and "sampled <stage>"; the callbacks print "flown X Y" and "arrived X Y"; "done" ends.
#include "engine/Ui/cPicture.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cArcMoveEffect.h"
#include "src/Effects/cComboHighlightEffect.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMoveZoomEffect.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr Int framesToSettle = 8;
// The first frames after the start present nothing yet.
constexpr Int framesToStart = 30;
// The flight's row and the stretch of it that is measured around the crystal.
constexpr Int flightRow = 450;

struct sStage
{
    const char* name;
    Int steps;
    Float step;
    void (*before)();
    // The part of the flight's row whose width is measured, around where the crystal is.
    Int measureFrom, measureTo;
};

struct sPoint
{
    std::string name;
    Int x, y;
};

cSteppedClock* g_clock = nullptr;
cView* g_screen = nullptr;
cPicture* g_item = nullptr;
cPicture* g_carried = nullptr;
cComboHighlightEffect* g_glow = nullptr;
std::vector<sPoint> g_points;
std::vector<Byte> g_rowBefore;
size_t g_stage = 0;
Int g_stepsLeft = 0;
Int g_settled = 0;
Bool g_done = false;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

Int countViews(const cView* view)
{
    Int count = 1;
    for (const cView* child : view->getChildren())
        count += countViews(child);
    return count;
}

void onFlown(cDynamicControl<cPicture>* crystal)
{
    print("flown " + std::to_string(crystal->getPosition().x) + " " + std::to_string(crystal->getPosition().y));
    discard(crystal);
}

void onArrived(cArcMoveEffect* arc, void*)
{
    print("arrived " + std::to_string(arc->getPosition().x) + " " + std::to_string(arc->getPosition().y));
}

void showGlow()
{
    g_glow->show();
}

void startFlight()
{
    auto* crystal = cEffectsManager::getInstance()->createEffect<cMoveZoomEffect>("FlyCrystal");
    if (crystal == nullptr)
    {
        print("no FlyCrystal");
        return;
    }
    // It flies under the cache's root, as the crystal prize leaves it.
    crystal->show();
    crystal->enable();
    crystal->setPosition(Vector2(100, flightRow));
    crystal->startEffect(Vector2(700, flightRow), &onFlown);
}

void startArc()
{
    auto* dust = cEffectsManager::getInstance()->createEffect<Engine::cNovaEffect>("MatchDust0");
    if (dust == nullptr)
        print("no MatchDust0");
    cArcMoveEffect::sParams params;
    params.control = g_carried;
    params.nova = dust;
    params.target = Vector2(750, 120);
    params.speed = 300;
    params.arcOffset = Vector2(0, 100);
    params.onArrive = &onArrived;
    new cArcMoveEffect(params, g_screen);
    // The arc keeps copies: the caller drops what it handed over, as a match does.
    discard(g_carried);
    g_carried = nullptr;
    if (dust != nullptr)
        discard(dust);
}

const sStage stages[] = {
    {"before", 0, 0, nullptr, 60, 140},
    {"glowHalf", 1, 0.125f, &showGlow, 60, 140},
    {"glowFull", 1, 0.125f, nullptr, 60, 140},
    {"zoomStart", 0, 0, &startFlight, 60, 140},
    {"zoomHalf", 3, 0.1f, nullptr, 340, 460},
    {"zoomEnd", 4, 0.1f, nullptr, 640, 760},
    {"arcQuarter", 2, 0.125f, &startArc, 60, 140},
    {"arcEnd", 4, 0.2f, nullptr, 60, 140},
    {"after", 0, 0, nullptr, 60, 140},
};

Bool readRow(Int from, Int to, std::vector<Byte>& pixels)
{
    auto* graphics = cGraphics::getInstance();
    return graphics->getDevice()->readPresentedPixels(from, flightRow, to - from, 1, pixels) == Platform::eResult::ok &&
           pixels.size() >= static_cast<size_t>(4 * (to - from));
}

// The widest run of pixels along the measured stretch that differ clearly from the "before" frame.
Int measureWidth(const sStage& stage)
{
    std::vector<Byte> row;
    if (!readRow(stage.measureFrom, stage.measureTo, row) || g_rowBefore.size() < 4 * 800)
        return -1;
    Int best = 0, run = 0;
    for (Int i = 0; i < stage.measureTo - stage.measureFrom; ++i)
    {
        const size_t now = static_cast<size_t>(4 * i);
        const size_t then = static_cast<size_t>(4 * (stage.measureFrom + i));
        Int difference = 0;
        for (Int c = 0; c < 3; ++c)
            difference += std::abs(static_cast<Int>(row[now + c]) - static_cast<Int>(g_rowBefore[then + c]));
        run = difference > 40 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

void sample(const sStage& stage)
{
    auto* graphics = cGraphics::getInstance();
    for (const sPoint& point : g_points)
    {
        std::vector<Byte> pixel;
        if (graphics->getDevice()->readPresentedPixels(point.x, point.y, 1, 1, pixel) != Platform::eResult::ok ||
            pixel.size() < 4)
            continue;
        std::printf("sample %s %s %02X%02X%02X\n", stage.name, point.name.c_str(), pixel[2], pixel[1], pixel[0]);
    }
    if (g_stage == 0)
        readRow(0, 800, g_rowBefore);
    std::printf("width %s %d\n", stage.name, measureWidth(stage));
    std::printf("views %s %d\n", stage.name,
                countViews(g_screen) + countViews(cEffectsManager::getInstance()->getRoot()));
    std::printf("sampled %s\n", stage.name);
    std::fflush(stdout);
}

// After each frame's views: count the stage's steps down, let the frame settle, read it back, start the next.
void watchFrame()
{
    auto* graphics = cGraphics::getInstance();
    if (g_done || graphics == nullptr || graphics->getDevice() == nullptr)
        return;
    if (g_stepsLeft > 0)
    {
        if (--g_stepsLeft == 0)
            g_clock->next = 0;
        return;
    }
    if (++g_settled < (g_stage == 0 ? framesToStart : framesToSettle))
        return;
    g_settled = 0;
    sample(stages[g_stage]);
    if (++g_stage == std::size(stages))
    {
        g_done = true;
        print("done");
        return;
    }
    if (stages[g_stage].before != nullptr)
        stages[g_stage].before();
    g_stepsLeft = stages[g_stage].steps;
    g_clock->next = stages[g_stage].step;
}

Bool start(void*)
{
    delete cTimer::getInstance();
    g_clock = new cSteppedClock();
    new cEffectsManager();

    // The glow's ring just outside the red item, a point beyond the glow, the arc's place at a quarter of its
    // time (bowed by 70.7) and the point of the straight line there.
    g_points = {
        {"ring", 230, 150}, {"beyond", 250, 150}, {"itemCentre", 200, 150}, {"arc", 525, 191}, {"line", 525, 120}};

    iXML* layout = cResourceManager::getInstance()->getXML("UI/EffectsScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    if (layout->get("Backdrop", node))
        (new cPicture(g_screen))->loadXML(node);
    if (layout->get("Item", node))
    {
        g_item = new cPicture(g_screen);
        g_item->loadXML(node);
    }
    if (layout->get("Carried", node))
    {
        // The arc's control stands outside the screen, as a match's temporary control does.
        g_carried = new cPicture(nullptr);
        g_carried->loadXML(node);
    }
    layout->release();

    // The item keeps its glow as a child, hidden until it is highlighted; the other prototypes are ready too.
    auto* effects = cEffectsManager::getInstance();
    g_glow = effects->createEffect<cComboHighlightEffect>("TouchItem0");
    if (g_glow != nullptr && g_item != nullptr)
    {
        g_glow->setParent(g_item);
        g_glow->setPosition(g_item->getPosition());
        g_glow->enable();
    }
    else
        print("no TouchItem0");
    effects->prepareEffect<cMoveZoomEffect>("FlyCrystal");
    effects->prepareEffect<Engine::cNovaEffect>("MatchDust0");
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
    return true;
}

Bool release(void*)
{
    savePresentedFrame("EFFECTS_CACHE_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete g_screen;
    g_screen = nullptr;
    delete g_carried;
    g_carried = nullptr;
    delete cEffectsManager::getInstance();
    cScavenger::freeAll();
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
