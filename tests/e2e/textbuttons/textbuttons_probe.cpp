// A small program for the captioned-button and text-box end-to-end run: the real engine over SDL and OpenGL shows
// the screen of "UI/TextButtonsScreen.xml". It prints one line per event: "hover button", "unhover button" and
// "text NAME" (UTF-8) after each typed character; a few frames after the start and after every event it reads
// the presented frame back and prints how many caption pixels are yellow and red ("sample 2 caption 310 0") and
// how many pixels of the text box's strip are light ("sample 2 box 420"), closed by "sampled 2".
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <vector>

namespace
{

constexpr Int framesToSettle = 12;
// The first frames after the start present nothing yet.
constexpr Int framesToStart = 30;

cView* g_screen = nullptr;
Int g_event = 0;
Int g_stableFrames = 0;
Bool g_pending = true;

void print(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void changed()
{
    ++g_event;
    g_stableFrames = 0;
    g_pending = true;
}

void onHover(cButtonPrototype*)
{
    print("hover button");
    changed();
}

void onUnhover(cButtonPrototype*)
{
    print("unhover button");
    changed();
}

void onText(cTextBox* box)
{
    std::printf("text %s\n", wstringToUtf8(box->getText()).c_str());
    std::fflush(stdout);
    changed();
}

// Pixels of the rectangle whose colour passes the test.
template <class F> Int count(Int x, Int y, Int width, Int height, F&& test)
{
    const sFrame frame = readPresentedFrame(x, y, width, height);
    if (frame.empty())
        return -1;
    Int found = 0;
    for (Int row = 0; row < frame.height; ++row)
        for (Int column = 0; column < frame.width; ++column)
        {
            const UInt c = frame.rgb(column, row);
            if (test(static_cast<Byte>(c >> 16), static_cast<Byte>(c >> 8), static_cast<Byte>(c)))
                ++found;
        }
    return found;
}

void watchFrame()
{
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr || !g_pending)
        return;
    if (++g_stableFrames != (g_event == 0 ? framesToStart : framesToSettle))
        return;
    g_pending = false;
    // The button covers 304..496 x 168..232; the spread glyphs stay within it.
    const Int yellow = count(304, 168, 192, 64, [](Int r, Int g, Int b) { return r > 200 && g > 200 && b < 100; });
    const Int red = count(304, 168, 192, 64, [](Int r, Int g, Int b) { return r > 200 && g < 90 && b < 90; });
    const Int light = count(250, 380, 300, 40, [](Int r, Int g, Int b) { return r > 180 && g > 180 && b > 180; });
    std::printf("sample %d caption %d %d\nsample %d box %d\nsampled %d\n", g_event, yellow, red, g_event, light,
                g_event);
    std::fflush(stdout);
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/TextButtonsScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    String element;
    for (UInt i = 0; layout->get(i, node, &element); ++i)
    {
        if (element == "Picture")
            (new cPicture(g_screen))->loadXML(node);
        else if (element == "TextButton")
        {
            auto* button = new cTextAnimButton(g_screen);
            button->loadXML(node);
            button->setOnHover(&onHover);
            button->setOnUnhover(&onUnhover);
        }
        else if (element == "TextBox")
        {
            auto* box = new cTextBox(g_screen);
            box->loadXML(node);
            box->setOnChange(&onText);
        }
    }
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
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
    return runProbe(&start, &release);
}
