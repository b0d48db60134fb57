// A small program for the comics end-to-end run: the real engine over SDL and OpenGL plays the introduction of the
// shipped "Comics/Comics.xml" as the comics module does (the scenes built, then started), while the script clicks
// its Next and Skip buttons with xdotool. The frame clock steps 1/30 s, times the clock's speed, while the comics
// should run and stands still (0) while the probe waits for a click or lets a frame settle, so what is read back
// does not depend on how fast the machine draws. Stages, each closed by the colours read back at fixed points
// ("sample <stage> <point> RRGGBB"), the counts of caption-white and title-gold pixels ("white <stage> N", "gold
// <stage> N") and "sampled <stage>":
//   "first"   0.9 s into the first scene: its picture, title and caption panel, no caption yet; then "await next";
//   "caption" after the first Next (a hundred times faster to the caption, which then fades in); "await next";
//   "second"  after the second Next: 0.9 s into the second scene; then "await skip";
//   "end"     after Skip: the closing fade has covered everything and the application's turn has come.
// Each click prints "clicked next" or "clicked skip"; the end of the closing fade (the application's turn, with no
// application in this program) prints "finished"; "done" closes.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "src/Comics/cComics.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cstdio>
#include <string>

namespace
{

constexpr Float step = 1.0f / 30;
constexpr Int framesToSettle = 8;
// The first frames after the start present nothing yet.
constexpr Int framesToStart = 30;

struct sPoint
{
    const char* name;
    Int x, y;
};

// The moon of the first picture, the neighbour's red cloak in the second, the middle of the screen and the Next
// button.
const sPoint points[] = {{"moon", 566, 109}, {"cloak", 470, 302}, {"middle", 400, 300}, {"next", 690, 574}};

enum eStage
{
    RUN_FIRST,
    SAMPLE_FIRST,
    WAIT_NEXT,
    RUN_CAPTION,
    SAMPLE_CAPTION,
    WAIT_SECOND_NEXT,
    RUN_SECOND,
    SAMPLE_SECOND,
    WAIT_SKIP,
    RUN_END,
    SAMPLE_END,
    DONE,
};

cSteppedClock* g_clock = nullptr;
cComics* g_comics = nullptr;
eStage g_stage = RUN_FIRST;
Int g_settled = 0;
Bool g_finished = false;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void run()
{
    g_clock->next = step;
}

void stand()
{
    g_clock->next = 0;
}

void onNext(Engine::cButtonPrototype* button)
{
    print("clicked next");
    cComics::onNextClick(button);
    if (g_stage == WAIT_NEXT || g_stage == WAIT_SECOND_NEXT)
    {
        g_stage = g_stage == WAIT_NEXT ? RUN_CAPTION : RUN_SECOND;
        run();
    }
}

void onSkip(Engine::cButtonPrototype* button)
{
    print("clicked skip");
    cComics::onSkipClick(button);
    if (g_stage == WAIT_SKIP)
    {
        g_stage = RUN_END;
        run();
    }
}

// The pixels of a rectangle that pass a test of their colour.
template <class F> Int count(const sFrame& frame, Int left, Int top, Int right, Int bottom, F&& test)
{
    Int n = 0;
    for (Int y = top; y < bottom; ++y)
        for (Int x = left; x < right; ++x)
        {
            const UInt rgb = frame.rgb(x, y);
            if (test(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF))
                ++n;
        }
    return n;
}

void sample(const char* stage)
{
    const sFrame frame = readPresentedFrame();
    for (const sPoint& point : points)
        std::printf("sample %s %s %06X\n", stage, point.name, frame.rgb(point.x, point.y));
    // The caption's white letters in its box; the title's gold letters at the top.
    std::printf("white %s %d\n", stage,
                count(frame, 60, 460, 740, 540, [](UInt r, UInt g, UInt b) { return r > 200 && g > 200 && b > 200; }));
    std::printf("gold %s %d\n", stage,
                count(frame, 200, 24, 600, 70, [](UInt r, UInt g, UInt b) { return r > 200 && g > 180 && b < 200; }));
    std::printf("sampled %s\n", stage);
    std::fflush(stdout);
}

// After each frame's views: run a stage until its moment, let the frame settle, read it back, wait for the click.
void watchFrame()
{
    if (g_comics == nullptr || cComics::getInstance() != g_comics)
        return;
    const cComics::sScene& scene = g_comics->getScenes()[g_comics->getCurrentScene()];
    switch (g_stage)
    {
    case RUN_FIRST:
        if (g_comics->getSceneTime() >= 0.9f)
        {
            stand();
            g_stage = SAMPLE_FIRST;
        }
        break;
    case RUN_CAPTION:
        // Fast to the caption, which then fades in at normal speed.
        if (g_clock->getSpeed() == 1 && scene.multilineTexts[0]->shown && scene.multilineTexts[0]->getAlpha() >= 1)
        {
            stand();
            g_stage = SAMPLE_CAPTION;
        }
        break;
    case RUN_SECOND:
        if (g_comics->getCurrentScene() == 1 && !g_comics->isSwitching() && g_comics->getSceneTime() >= 0.9f)
        {
            stand();
            g_stage = SAMPLE_SECOND;
        }
        break;
    case RUN_END:
        // The closing fade has ended: the application's turn has come (no application runs here).
        if (!g_finished && g_comics->isFinishing() && g_comics->getFade()->finished)
        {
            print("finished");
            g_finished = true;
            stand();
            g_stage = SAMPLE_END;
        }
        break;
    case SAMPLE_FIRST:
    case SAMPLE_CAPTION:
    case SAMPLE_SECOND:
    case SAMPLE_END:
    {
        if (++g_settled < (g_stage == SAMPLE_FIRST ? framesToStart : framesToSettle))
            break;
        g_settled = 0;
        const char* names[] = {"first", "caption", "second", "end"};
        const eStage next[] = {WAIT_NEXT, WAIT_SECOND_NEXT, WAIT_SKIP, DONE};
        const Int index = g_stage == SAMPLE_FIRST     ? 0
                          : g_stage == SAMPLE_CAPTION ? 1
                          : g_stage == SAMPLE_SECOND  ? 2
                                                      : 3;
        sample(names[index]);
        g_stage = next[index];
        print(g_stage == WAIT_SKIP ? "await skip" : g_stage == DONE ? "done" : "await next");
        break;
    }
    default:
        break;
    }
}

Bool start(void*)
{
    delete cTimer::getInstance();
    g_clock = new cSteppedClock();
    g_comics = new cComics(0);
    if (!g_comics->isFound())
    {
        print("comics 0 not found");
        return false;
    }
    g_comics->loadScenes();
    g_comics->getNextButton()->setOnClick(&onNext);
    g_comics->getSkipButton()->setOnClick(&onSkip);
    g_comics->start();
    cLogic::getInstance()->setUserCallback(&watchFrame);
    run();
    print("ready");
    return true;
}

Bool release(void*)
{
    savePresentedFrame("COMICS_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete cComics::getInstance();
    g_comics = nullptr;
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
