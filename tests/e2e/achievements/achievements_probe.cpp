// A small program for the achievements end-to-end run: the real engine over SDL and OpenGL runs the game's own start
// callback (named sounds, achievements, tuning table, post-process), then a player whose longest match has reached
// the first achievement's threshold is made. The post-process opens the achievement and its pop-up slides in from
// "Achivments/AchievementsPopup.xml". While the pop-up rests, a presented frame is read back and sampled (the gold
// rim, the night-blue inside, the red icon, the title's light pixels, the screen around it untouched); after the
// announcement the same places show the bare screen again. It prints each sample, one "FAIL ..." line per fault
// and "result passed" or "result failed".
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cAchievementPopup.h"
#include "src/Common/cPlayer.h"
#include "src/main/initializeAll.h"
#include "tests/e2e/support/gameProbe.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

Int g_failures = 0;
Int g_frame = 0;
Bool g_restingRead = false;
Bool g_goneRead = false;
Int g_framesSinceGone = 0;
Float g_shownSeconds = 0;
Bool g_wasShown = false;

void fail(const String& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

struct sColour
{
    Int r, g, b;
};

// The presented frame, or empty when it cannot be read.
std::vector<Byte> readFrame(Int& width, Int& height)
{
    auto* graphics = cGraphics::getInstance();
    width = graphics->getWidth();
    height = graphics->getHeight();
    std::vector<Byte> pixels;
    if (graphics->getDevice()->readPresentedPixels(0, 0, width, height, pixels) != Platform::eResult::ok ||
        pixels.size() < static_cast<std::size_t>(width) * height * 4)
        pixels.clear();
    return pixels;
}

// The places sampled, in logical coordinates of the 800 x 600 screen; the pop-up rests over (110, 0) to (690, 44), its
// gold rim 3 pixels wide, the title's box from 164 to 414.
struct sSample
{
    const char* name;
    Int x, y;
    std::function<Bool(const sColour&)> whileShown;
};

const sColour* g_background = nullptr;

Bool isBackground(const sColour& c)
{
    return std::abs(c.r - g_background->r) < 20 && std::abs(c.g - g_background->g) < 20 &&
           std::abs(c.b - g_background->b) < 20;
}

void analyse(Bool shown)
{
    Int width = 0, height = 0;
    const std::vector<Byte> pixels = readFrame(width, height);
    if (pixels.empty())
    {
        fail("no frame read back");
        return;
    }
    if (shown)
        saveFramePng("ACHIEVEMENTS_PROBE_FRAME", pixels, width, height);
    auto at = [&](Int x, Int y) {
        x = x * width / 800;
        y = y * height / 600;
        const Byte* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return sColour{p[2], p[1], p[0]};
    };
    // The bare screen, read between the pop-up and the logo the start callback's logo show puts in the middle.
    static sColour background;
    background = at(400, 150);
    g_background = &background;
    const auto isGold = [](const sColour& c) { return c.r > 150 && c.g > 110 && c.b < c.g - 30; };
    const auto isFill = [](const sColour& c) { return c.b > 50 && c.b > c.r + 20 && c.r < 60; };
    const auto isRed = [](const sColour& c) { return c.r > 150 && c.g < 90 && c.b < 90; };
    const sSample samples[] = {
        {"top rim", 400, 1, isGold},
        {"left rim", 112, 22, isGold},
        {"inside, right", 680, 28, isFill},
        {"icon's middle disc", 136, 22, isRed},
        {"below the pop-up", 400, 130, isBackground},
    };
    for (const sSample& sample : samples)
    {
        const sColour c = at(sample.x, sample.y);
        std::printf("%s: sample %s at %d %d: %d %d %d\n", shown ? "resting" : "gone", sample.name, sample.x, sample.y,
                    c.r, c.g, c.b);
        const Bool expected = shown ? sample.whileShown(c) : isBackground(c);
        if (!expected)
            fail(String(shown ? "resting: " : "gone: ") + sample.name + " has the wrong colour");
    }
    // The title: light pixels in its box while shown, none once gone.
    Int light = 0;
    for (Int y = 8; y < 37; ++y)
        for (Int x = 170; x < 410; ++x)
        {
            const sColour c = at(x, y);
            light += c.r > 200 && c.g > 170 ? 1 : 0;
        }
    std::printf("%s: light pixels in the title's box %d\n", shown ? "resting" : "gone", light);
    if (shown ? light < 40 : light > 0)
        fail(String(shown ? "resting" : "gone") + ": the title's box has " + std::to_string(light) + " light pixels");
}

void everyFrame()
{
    ++g_frame;
    cAchievementManager* achievements = cAchievementManager::getInstance();
    cAchievementPopup* popup = achievements != nullptr ? achievements->getPopup() : nullptr;
    if (popup == nullptr)
        return;
    if (popup->isVisible())
    {
        g_wasShown = true;
        g_shownSeconds += cTimer::getInstance()->getScaledFrameTime();
        // Resting for a while, so the frame presented last shows it at rest too.
        if (!g_restingRead && popup->elapsed > popup->time_show + 0.8f)
        {
            g_restingRead = true;
            if (!achievements->isAchievementOpened(ACHIEVE_MATCH_X_ELEMENTS))
                fail("the shown achievement is not taken");
            analyse(true);
        }
    }
    else if (g_wasShown && ++g_framesSinceGone == 10 && !g_goneRead)
    {
        g_goneRead = true;
        std::printf("shown for %.2f s\n", g_shownSeconds);
        if (g_shownSeconds < 4.0f || g_shownSeconds > 4.5f)
            fail("the announcement did not last its 4.16 s");
        analyse(false);
    }
    // Done, or given up after about half a minute at 60 frames a second.
    if (g_goneRead || g_frame > 2000)
    {
        if (!g_restingRead || !g_goneRead)
            fail("the pop-up was not seen through its announcement");
        std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
        std::fflush(stdout);
        cLogic::getInstance()->exit();
    }
}

Bool start(void* data)
{
    if (!initializeAll(data))
        return false;
    // A player whose longest match has reached the first achievement's threshold.
    auto* player = new cPlayer(u"Prober");
    const Long threshold = cAchievementManager::getInstance()->getAchievementInfo(ACHIEVE_MATCH_X_ELEMENTS).value;
    player->setMaxMatchLength(static_cast<UInt>(threshold));
    std::printf("threshold %d\n", threshold);
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

} // namespace

int main()
{
    if (runProbe(&start, &releaseGameProbe) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
