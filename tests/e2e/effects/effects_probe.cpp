// A small program for the animation end-to-end run: the real engine over SDL and OpenGL shows the screen of
// "UI/AnimationScreen.xml" with a marker moved by a move task, a marker flown by a dynamic move and a fade picture
// on top. Its frame clock steps a fixed 0.125 s while a stage advances and stands still (0) while the frame
// settles, so every position and alpha is exact. Stages: "start" (nothing moved), "mid" (4 steps: the markers half
// way), "end" (4 more: both on their targets), "half" (the fade started towards black over 1 s, 4 steps) and
// "full" (4 more, then the fade finishes). After each it prints the colours read back from the presented frame at
// fixed points ("sample mid a384 RRGGBB" ...) and "sampled <stage>"; the callbacks print "moved X Y",
// "arrived X Y" and "faded" once each; "done" closes the run.
#include "engine/Ui/cPicture.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Effects/cFadeEffect.h"
#include "src/Effects/cMoveTask.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr Float step = 0.125f;
constexpr Int framesToSettle = 8;
// The first frames after the start present nothing yet.
constexpr Int framesToStart = 30;

struct sStage
{
    const char* name;
    Int steps;
    void (*before)();
};

struct sPoint
{
    std::string name;
    Int x, y;
};

cSteppedClock* g_clock = nullptr;
cView* g_screen = nullptr;
cFadeEffect* g_fade = nullptr;
cControl* g_marker = nullptr;
std::vector<sPoint> g_points;
size_t g_stage = 0;
Int g_stepsLeft = 0;
Int g_settled = 0;
Bool g_done = false;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void onMoved(void*)
{
    print("moved " + std::to_string(g_marker->getPosition().x) + " " + std::to_string(g_marker->getPosition().y));
}

void onArrived(cDynamicControl<cPicture>* flyer)
{
    print("arrived " + std::to_string(flyer->getPosition().x) + " " + std::to_string(flyer->getPosition().y));
}

void onFaded(void*)
{
    print("faded");
}

void startFade()
{
    g_fade->start({1, 1, &onFaded, nullptr});
}

const sStage stages[] = {
    {"start", 0, nullptr}, {"mid", 4, nullptr}, {"end", 4, nullptr}, {"half", 4, &startFade}, {"full", 4, nullptr}};

void sample(const char* stage)
{
    for (const sPoint& point : g_points)
    {
        const sFrame pixel = readPresentedFrame(point.x, point.y, 1, 1);
        if (pixel.empty())
            continue;
        std::printf("sample %s %s %06X\n", stage, point.name.c_str(), pixel.rgb(0, 0));
    }
    std::printf("sampled %s\n", stage);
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
    sample(stages[g_stage].name);
    if (++g_stage == std::size(stages))
    {
        g_done = true;
        print("done");
        return;
    }
    if (stages[g_stage].before != nullptr)
        stages[g_stage].before();
    g_stepsLeft = stages[g_stage].steps;
    g_clock->next = step;
}

Bool start(void*)
{
    delete cTimer::getInstance();
    g_clock = new cSteppedClock();

    // The markers' edges at their start, half way and at their targets, on both rows, inside and outside.
    for (const char* row : {"a", "b"})
        for (Int centre : {200, 400, 600})
            for (Int dx : {-17, -16, 15, 16})
                g_points.push_back({row + std::to_string(centre + dx), centre + dx, row[0] == 'a' ? 300 : 400});
    g_points.push_back({"gold", 600, 300});
    g_points.push_back({"back", 100, 100});

    iXML* layout = cResourceManager::getInstance()->getXML("UI/AnimationScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    if (layout->get("Backdrop", node))
        (new cPicture(g_screen))->loadXML(node);
    iXML* move = nullptr;
    if (layout->get("Marker", node) && node->get("Move", move))
    {
        auto* marker = new cAnimatedControl<cPicture>(g_screen);
        marker->loadXML(node);
        g_marker = marker;
        auto* task = new cMoveTask(marker);
        task->loadXML(move);
        task->setFinishCallback(&onMoved, nullptr);
        marker->startAnimation(task);
    }
    iXML* flight = nullptr;
    if (layout->get("Flyer", node) && node->get("Flight", flight))
    {
        auto* flyer = new cDynamicControl<cPicture>(g_screen);
        flyer->loadXML(node);
        Vector2 to;
        Float time = 0;
        fromWString((*flight)[u"To"], to);
        fromWString((*flight)[u"Time"], time);
        flyer->moveTo_t(to, time, 0, &onArrived);
    }
    g_fade = new cFadeEffect(0);
    if (layout->get("Fade", node))
        g_fade->loadXML(node);
    layout->release();
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
    return true;
}

Bool release(void*)
{
    savePresentedFrame("EFFECTS_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete g_fade;
    g_fade = nullptr;
    delete g_screen;
    g_screen = nullptr;
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
