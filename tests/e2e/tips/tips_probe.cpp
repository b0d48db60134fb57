// A small program for the tips end-to-end run: the real engine over SDL and OpenGL runs the game's own start
// callback, which makes the tips manager from the shipped "Tutorial/Tutorial.xml" and its two view layouts, and the
// application's post-process runs it. The probe then shows the first level tip on the board's view, aimed at a
// point in the upper right quarter. Once the tip may be closed, a presented frame is read back and sampled: the gold
// pointer arrow between the target and the centre, and the text block (gold rim, night-blue inside, light text)
// further along the same direction. It prints "escape now" for the script, which presses Escape; the tip then closes,
// is done, and the same places are read again without it. It prints each sample, one "FAIL ..." line per fault and
// "result passed" or "result failed".
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "src/main/initializeAll.h"
#include "tests/e2e/support/probeMain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

Int g_failures = 0;
Int g_frame = 0;
Float g_shownSeconds = 0;
Bool g_shown = false;
Bool g_read = false;
Bool g_closedRead = false;
Int g_framesSinceClosed = 0;

// The target and where the board's view puts its parts for it (800 x 600 screen, angle 45 in the upper right
// quarter): the arrow 60 before the target towards the centre, the 320 x 150 block further along, clear of it.
const Vector2 target(640, 110);

void fail(const String& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

struct sColour
{
    Int r, g, b;
};

struct sSample
{
    const char* name;
    Int x, y;
    std::function<Bool(const sColour&)> whileShown;
};

const auto isGold = [](const sColour& c) { return c.r > 170 && c.g > 110 && c.b < c.g - 40; };
const auto isFill = [](const sColour& c) { return c.b > 60 && c.b > c.r + 25 && c.r < 70; };

void analyse(Bool shown)
{
    Int width = 0, height = 0;
    auto* graphics = cGraphics::getInstance();
    width = graphics->getWidth();
    height = graphics->getHeight();
    std::vector<Byte> pixels;
    if (graphics->getDevice()->readPresentedPixels(0, 0, width, height, pixels) != Platform::eResult::ok ||
        pixels.size() < static_cast<std::size_t>(width) * height * 4)
    {
        fail("no frame read back");
        return;
    }
    if (shown)
        saveFramePng("TIPS_PROBE_FRAME", pixels, width, height);
    auto at = [&](Int x, Int y) {
        x = x * width / 800;
        y = y * height / 600;
        const Byte* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return sColour{p[2], p[1], p[0]};
    };
    cBlockingTip* view = cTutorials::getInstance()->getView(0);
    const Vector2 arrow = view->getArrowPoint();
    const Vector2 block = view->getTextGround()->getPosition();
    if (shown)
        std::printf("arrow at %.1f %.1f, block at %.1f %.1f\n", arrow.x, arrow.y, block.x, block.y);
    // The block's places follow where the view put it (its half size is 160 x 75).
    const Int bx = static_cast<Int>(block.x), by = static_cast<Int>(block.y), top = by - 75;
    const sSample samples[] = {
        {"arrow's middle", 598, 152, isGold},
        {"arrow's head", 606, 144, isGold},
        {"block's top rim", bx - 57, top + 2, isGold},
        {"block's inside", bx - 137, top + 12, isFill},
        {"block's inside, right", bx + 143, by + 57, isFill},
    };
    // The arrow, 64 x 40 and swinging along its direction, keeps clear of the block: its nearest point lies
    // farther from the block than the arrow's half diagonal.
    if (shown)
    {
        const Float dx = std::max({block.x - 160 - arrow.x, 0.0f, arrow.x - block.x - 160});
        const Float dy = std::max({block.y - 75 - arrow.y, 0.0f, arrow.y - block.y - 75});
        if (std::hypot(dx, dy) < 38)
            fail("shown: the arrow lies over the text block");
    }
    for (const sSample& sample : samples)
    {
        const sColour c = at(sample.x, sample.y);
        std::printf("%s: sample %s at %d %d: %d %d %d\n", shown ? "shown" : "closed", sample.name, sample.x, sample.y,
                    c.r, c.g, c.b);
        const Bool tipColour = sample.whileShown(c);
        if (shown != tipColour)
            fail(String(shown ? "shown: " : "closed: ") + sample.name + " has the wrong colour");
    }
    // The text: light pixels in the block's upper part, clear of the button.
    Int light = 0;
    for (Int y = top + 12; y < top + 112; ++y)
        for (Int x = bx - 137; x < bx + 138; ++x)
        {
            const sColour c = at(x, y);
            light += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
    std::printf("%s: light pixels in the text's box %d\n", shown ? "shown" : "closed", light);
    if (shown && light < 100)
        fail("shown: the text's box has only " + std::to_string(light) + " light pixels");
}

void finish()
{
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

void everyFrame()
{
    ++g_frame;
    cTutorials* tutorials = cTutorials::getInstance();
    if (tutorials == nullptr)
        return;
    if (!g_shown && g_frame == 20)
    {
        g_shown = tutorials->tryShowTip(Tip_ROUND_START, 0, target, Rect(), nullptr, true);
        if (!g_shown)
        {
            fail("the tip was refused");
            finish();
            return;
        }
        std::printf("shown\n");
        std::fflush(stdout);
        return;
    }
    if (!g_shown)
        return;
    cBlockingTip* view = tutorials->getView(0);
    if (!g_read)
    {
        g_shownSeconds += cTimer::getInstance()->getScaledFrameTime();
        // Past the tip's one-second close block, with the arrow swinging.
        if (g_shownSeconds > 1.5f)
        {
            g_read = true;
            if (tutorials->getCurrentTip() != Tip_ROUND_START || !view->isVisible())
                fail("the tip is not up");
            analyse(true);
            std::printf("escape now\n");
            std::fflush(stdout);
        }
    }
    else if (!g_closedRead && tutorials->getCurrentView() == nullptr && !view->isVisible() &&
             ++g_framesSinceClosed == 10)
    {
        g_closedRead = true;
        std::printf("closed in frame %d\n", g_frame);
        if (!tutorials->isCompleted(Tip_ROUND_START))
            fail("the closed tip is not done");
        analyse(false);
        finish();
        return;
    }
    // Given up after about a minute at 60 frames a second.
    if (g_frame > 4000)
    {
        fail("the tip was not closed");
        finish();
    }
}

Bool start(void* data)
{
    if (!initializeAll(data))
        return false;
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void* data)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    const Bool result = releaseAll(data);
    cScavenger::freeAll();
    return result;
}

} // namespace

int main()
{
    if (runProbe(&start, &release) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
