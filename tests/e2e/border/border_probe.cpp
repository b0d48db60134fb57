// A small program for the border end-to-end run: the real engine over SDL and OpenGL shows the screen of
// "UI/BorderScreen.xml", whose background is one nine-slice panel larger than its texture, reads a presented frame
// back and samples it: the rim keeps its few pixels of width along every side (a picture stretched as a whole
// would widen it), the inside is the panel's dark fill, the rounded corners stay open and the screen around the
// panel is untouched. It prints each sample, one "FAIL ..." line per fault and "result passed" or "result failed".
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/cBorder.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The frame is read once the screen has been drawn for a while (the first frames may precede the window).
constexpr Int frameToRead = 40;

cBack* g_screen = nullptr;
Int g_frame = 0;
Int g_failures = 0;

void fail(const String& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

struct sColour
{
    Int r, g, b;
};

void analyse()
{
    const sFrame frame = readPresentedFrame();
    if (frame.empty())
    {
        fail("no frame read back");
        return;
    }
    saveFramePng("BORDER_PROBE_FRAME", frame.bgra, frame.width, frame.height);
    for (cView* view : g_screen->getBackgroundViews())
        if (auto* border = dynamic_cast<cBorder*>(view))
        {
            const auto& sprites = border->getSprites();
            std::printf("panel sprites %zu shown %d in draw list %d texture %d colour %08x\n", sprites.size(),
                        border->isVisible() ? 1 : 0, border->isInDrawList() ? 1 : 0,
                        border->getCurrentTexture() != nullptr ? 1 : 0,
                        sprites.empty() ? 0u : sprites[0].corner[0].color);
        }
    // Logical coordinates are the frame's own at 800 x 600.
    auto at = [&](Int x, Int y) {
        const UInt c = frame.rgb(x * frame.width / 800, y * frame.height / 600);
        return sColour{static_cast<Int>(c >> 16), static_cast<Int>((c >> 8) & 0xFF), static_cast<Int>(c & 0xFF)};
    };
    const sColour background = at(5, 5);
    auto isBackground = [&](const sColour& c) {
        return std::abs(c.r - background.r) < 30 && std::abs(c.g - background.g) < 30 &&
               std::abs(c.b - background.b) < 30;
    };
    auto isRim = [](const sColour& c) { return c.r > 150 && c.g > 140 && c.b < c.r; };
    auto isFill = [](const sColour& c) { return c.b > 50 && c.b > c.r + 20 && c.r < 60; };

    // The panel covers (200, 180) to (600, 420).
    struct sSample
    {
        const char* name;
        Int x, y;
        std::function<Bool(const sColour&)> test;
    };
    const sSample samples[] = {
        {"outside", 100, 100, isBackground},
        {"top rim", 400, 181, isRim},
        {"bottom rim", 400, 418, isRim},
        {"left rim", 201, 300, isRim},
        {"right rim", 598, 300, isRim},
        {"below the top rim", 400, 192, isFill},
        {"right of the left rim", 212, 300, isFill},
        {"middle", 400, 300, isFill},
        {"open top-left corner", 200, 180, isBackground},
        {"open bottom-right corner", 599, 419, isBackground},
    };
    for (const sSample& sample : samples)
    {
        const sColour c = at(sample.x, sample.y);
        std::printf("sample %s at %d %d: %d %d %d\n", sample.name, sample.x, sample.y, c.r, c.g, c.b);
        if (!sample.test(c))
            fail(String(sample.name) + " has the wrong colour");
    }
}

void everyFrame()
{
    if (++g_frame != frameToRead)
        return;
    analyse();
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/BorderScreen.xml");
    g_screen = new cBack(nullptr);
    g_screen->loadXML(layout);
    layout->release();
    Int borders = 0;
    for (cView* view : g_screen->getBackgroundViews())
        borders += dynamic_cast<cBorder*>(view) != nullptr ? 1 : 0;
    std::printf("background views %zu borders %d\n", g_screen->getBackgroundViews().size(), borders);
    if (borders != 1)
    {
        std::printf("FAIL the screen's background has no border\n");
        return false;
    }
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
    return true;
}

} // namespace

int main()
{
    if (runProbe(&start, &release) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
