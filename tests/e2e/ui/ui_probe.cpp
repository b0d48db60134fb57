// A small program for the UI end-to-end run: the real engine over SDL and OpenGL, driven frame by frame
// (cDriver.h), shows the screen of "UI/TestScreen.xml" (pictures and buttons). Buttons are named A, B, C in the
// order of the file and tinted by their state. It records one event per happening: "hover A", "unhover A",
// "press A", "click A", "state A 2", "deleted C" (the third button deletes itself from its own click callback), and
// "shown A 2 RRGGBB" once a state has held for a few frames, with the colour read back from the presented frame at
// the button's centre.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "tests/e2e/driver/cDriver.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr Int framesToSettle = 6;

// A button that shows its state by a tint and reports its state changes.
class cProbeButton : public cButtonPrototype
{
public:
    cProbeButton(cView* parent, char name) : cButtonPrototype(parent), name(name) {}

    void setStatePicture(eButtonState state) override
    {
        static const DXColor tints[] = {{0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}};
        if (state >= BS_DISABLED && state <= BS_PRESSED)
            setColor(tints[state]);
        cDriver::event(std::string("state ") + name + " " + std::to_string(static_cast<Int>(state)));
    }

    const char name;
    Int stableFrames = 0;
    Int lastState = -1;
};

struct sWatched
{
    cProbeButton* button;
    std::uint64_t serial;
};

cView* g_screen = nullptr;
std::vector<sWatched> g_buttons;

void report(cButtonPrototype* button, const char* event)
{
    cDriver::event(std::string(event) + " " + static_cast<cProbeButton*>(button)->name);
}

void onHover(cButtonPrototype* button)
{
    report(button, "hover");
}
void onUnhover(cButtonPrototype* button)
{
    report(button, "unhover");
}
void onPress(cButtonPrototype* button)
{
    report(button, "press");
}
void onClick(cButtonPrototype* button)
{
    report(button, "click");
}

// The third button goes away from inside its own click.
void onClickDelete(cButtonPrototype* button)
{
    report(button, "click");
    const char name = static_cast<cProbeButton*>(button)->name;
    delete button;
    cDriver::event(std::string("deleted ") + name);
}

// After each frame's input and views: the colour at the centre of every button whose state has settled.
void watchFrame()
{
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr)
        return;
    for (sWatched& watched : g_buttons)
    {
        if (!cView::isAlive(watched.button, watched.serial))
            continue;
        cProbeButton& button = *watched.button;
        const Int state = static_cast<Int>(button.getState());
        if (state != button.lastState)
        {
            button.lastState = state;
            button.stableFrames = 0;
            continue;
        }
        if (++button.stableFrames != framesToSettle)
            continue;
        const Vector2& centre = button.getPosition();
        const sFrame pixel = readPresentedFrame(static_cast<Int>(centre.x), static_cast<Int>(centre.y), 1, 1);
        if (pixel.empty())
            continue;
        char colour[8];
        std::snprintf(colour, sizeof(colour), "%06X", pixel.rgb(0, 0));
        cDriver::event(std::string("shown ") + button.name + " " + std::to_string(state) + " " + colour);
    }
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/TestScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    char name = 'A';
    iXML* node = nullptr;
    String element;
    for (UInt i = 0; layout->get(i, node, &element); ++i)
    {
        if (element == "Picture")
            (new cPicture(g_screen))->loadXML(node);
        else if (element == "Button")
        {
            auto* button = new cProbeButton(g_screen, name);
            button->loadXML(node);
            button->setOnHover(&onHover);
            button->setOnUnhover(&onUnhover);
            button->setOnPress(&onPress);
            button->setOnClick(name == 'C' ? &onClickDelete : &onClick);
            g_buttons.push_back({button, button->getSerial()});
            ++name;
        }
    }
    cLogic::getInstance()->setUserCallback(&watchFrame);
    return true;
}

Bool release(void*)
{
    savePresentedFrame("UI_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete g_screen;
    g_screen = nullptr;
    g_buttons.clear();
    return true;
}

} // namespace

int main()
{
    cDriver::sSetup setup;
    setup.start = &start;
    setup.release = &release;
    setup.dataFolder = probeDataFolder;
    setup.noSound = true;
    return cDriver::run(setup);
}
