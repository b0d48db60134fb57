// A small program for the widgets end-to-end run: the real engine over SDL and OpenGL shows the screen of
// "UI/WidgetsScreen.xml" (a check button, a radial progress dial, a progress bar and a scroll box). After loading
// it sets the bar to 65 of 100 and the dial to a quarter. It prints one line per event: "hover check",
// "hover knob", "check 1" / "check 0", "drag 1" / "drag 0", "value 75.00"; and, a few frames after the start
// and after every event, the colours read back from the presented frame at fixed points ("sample 2 tick
// RRGGBB" ...), closed by "sampled 2" with the number of the event.
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr Int framesToSettle = 8;
// The first frames after the start present nothing yet.
constexpr Int framesToStart = 30;

struct sPoint
{
    const char* name;
    Int x, y;
};

// The check button's centre (the tick covers it), inside and beyond the bar's fill at 65 (the bar runs from x 200
// to 600), inside and outside the dial's quarter, and the knob's place at the values 20 and 75
// (its centre travels from x 216 to 584).
const sPoint points[] = {{"tick", 200, 150},  {"fill", 440, 300},   {"rest", 480, 300},  {"pie", 630, 120},
                         {"nopie", 570, 180}, {"knob20", 290, 450}, {"knob75", 492, 450}};

cView* g_screen = nullptr;
Int g_event = 0;
Int g_stableFrames = 0;
Bool g_pending = true;

void print(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Every event asks for a new reading once the screen has settled.
void changed()
{
    ++g_event;
    g_stableFrames = 0;
    g_pending = true;
}

void onCheck(cCheckButton*, Bool checked)
{
    print(checked ? "check 1" : "check 0");
    changed();
}

void onCheckHover(cButtonPrototype*)
{
    print("hover check");
}

void onKnobHover(cButtonPrototype*)
{
    print("hover knob");
}

void onDrag(cScrollBox*, Bool dragging)
{
    print(dragging ? "drag 1" : "drag 0");
    changed();
}

void onChange(cScrollBox*, Float value)
{
    std::printf("value %.2f\n", static_cast<double>(value));
    std::fflush(stdout);
    changed();
}

// After each frame's input and views: the colours at the fixed points once the screen has settled.
void watchFrame()
{
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr || !g_pending)
        return;
    if (++g_stableFrames != (g_event == 0 ? framesToStart : framesToSettle))
        return;
    g_pending = false;
    for (const sPoint& point : points)
    {
        const sFrame pixel = readPresentedFrame(point.x, point.y, 1, 1);
        if (pixel.empty())
            continue;
        std::printf("sample %d %s %06X\n", g_event, point.name, pixel.rgb(0, 0));
    }
    std::printf("sampled %d\n", g_event);
    std::fflush(stdout);
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/WidgetsScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    String element;
    for (UInt i = 0; layout->get(i, node, &element); ++i)
    {
        if (element == "Picture")
            (new cPicture(g_screen))->loadXML(node);
        else if (element == "CheckButton")
        {
            auto* check = new cCheckButton(g_screen);
            check->loadXML(node);
            check->setOnCheck(&onCheck);
            check->setOnHover(&onCheckHover);
        }
        else if (element == "ProgressFloat")
        {
            auto* bar = new cProgressFloat(g_screen);
            bar->loadXML(node);
            bar->setCurrentValue(65);
        }
        else if (element == "ProgressRadial")
        {
            auto* dial = new cProgressRadial(g_screen);
            dial->loadXML(node);
            dial->setValue(0.25f);
        }
        else if (element == "ScrollBox")
        {
            auto* box = new cScrollBox(g_screen);
            box->loadXML(node);
            box->setOnDrag(&onDrag);
            box->setOnChange(&onChange);
            box->getSlider()->setOnHover(&onKnobHover);
        }
    }
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
    return true;
}

Bool release(void*)
{
    savePresentedFrame("WIDGETS_PROBE_FRAME");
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
