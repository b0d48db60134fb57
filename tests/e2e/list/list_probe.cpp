// A small program for the list end-to-end run: the real engine over SDL and OpenGL, driven frame by frame
// (cDriver.h), shows "UI/ListScreen.xml" (a scrollable list of eight composite rows seen through a stencil window, a
// dialog, a counting text, two link buttons). The counting text counts from 0 to 12345 after the start and records
// "count TEXT" once it is there. It records one event per happening: "scrolled Y" when the rows have come to rest at
// a new place (Y the centre of the list's Layout), "row N" when row N is clicked (which opens the dialog), "dialog
// shown" once its fade-in has ended, "escape F" and "closed F" with the number of the frame in which Escape arrived
// and in which the dialog closed, "url" when the link button was clicked. A few frames after the start and after
// every one of these it records the colours read back from the presented frame at fixed points ("sample 2 rowtop_in
// RRGGBB" ...), closed by "sampled 2" (the count of those happenings so far).
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cDialog.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/cUrlButton.h"
#include "tests/e2e/driver/cDriver.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr Int framesToSettle = 8;
// The first frames after the start present nothing yet.
constexpr Int framesToStart = 30;
constexpr UInt rowCount = 8;

struct sPoint
{
    const char* name;
    Int x, y;
};

// Inside and outside the window's top and bottom edges, clear of the arrows, the texts and the tags; the arrows;
// the dialog's badge.
const sPoint points[] = {{"rowtop_in", 330, 156},     {"rowtop_out", 330, 146}, {"rowbottom_in", 330, 444},
                         {"rowbottom_out", 330, 480}, {"up", 300, 136},         {"down", 300, 464},
                         {"dialog", 620, 300}};

using cRow = cListItem<cCompositeButton>;

cView* g_screen = nullptr;
cScrollableList* g_list = nullptr;
cDialog* g_dialog = nullptr;
cCurrencyText* g_counter = nullptr;
Bool g_counted = false;
Int g_event = 0;
Int g_stableFrames = 0;
Bool g_pending = true;
Int g_frame = 0;
Float g_restingY = 0;
Int g_still = 0;
Bool g_dialogShown = false;

void print(const std::string& text)
{
    cDriver::event(text);
}

// Every event asks for a new reading once the screen has settled.
void changed()
{
    ++g_event;
    g_stableFrames = 0;
    g_pending = true;
}

void onRow(cButtonPrototype* row)
{
    print("row " + std::to_string(row->getTag()));
    changed();
    g_dialogShown = false;
    g_dialog->showModal(
        g_screen,
        [](void*) {
            print("closed " + std::to_string(g_frame));
            changed();
        },
        nullptr);
}

void onEscape(cView*)
{
    print("escape " + std::to_string(g_frame));
}

void onUrl(cButtonPrototype*)
{
    print("url");
    changed();
}

void sample()
{
    auto* graphics = cGraphics::getInstance();
    for (const sPoint& point : points)
    {
        std::vector<Byte> pixel;
        if (graphics->getDevice()->readPresentedPixels(point.x, point.y, 1, 1, pixel) != Platform::eResult::ok ||
            pixel.size() < 4)
            continue;
        char colour[8];
        std::snprintf(colour, sizeof(colour), "%02X%02X%02X", pixel[2], pixel[1], pixel[0]);
        print("sample " + std::to_string(g_event) + " " + point.name + " " + colour);
    }
    print("sampled " + std::to_string(g_event));
}

// After each frame's input and views: the rows' resting place, the dialog's fade, and the colours at the fixed
// points once the screen has settled.
void watchFrame()
{
    ++g_frame;
    const Float y = g_list->getLayout()->getPosition().y;
    if (y != g_restingY)
    {
        g_restingY = y;
        g_still = 0;
    }
    else if (++g_still == framesToSettle && g_frame > framesToStart)
    {
        print("scrolled " + std::to_string(static_cast<Int>(y)));
        changed();
    }
    if (!g_counted && g_counter->getCurrent() == g_counter->getValue())
    {
        g_counted = true;
        print("count " + toString(g_counter->getText()));
    }
    if (!g_dialogShown && g_dialog->isVisible() && g_dialog->getFadeState() == 0)
    {
        g_dialogShown = true;
        print("dialog shown");
    }
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr || !g_pending)
        return;
    if (++g_stableFrames != (g_event == 0 ? framesToStart : framesToSettle))
        return;
    g_pending = false;
    sample();
}

Bool start(void*)
{
    iXML* layout = cResourceManager::getInstance()->getXML("UI/ListScreen.xml");
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    iXML* node = nullptr;
    String element;
    iXML* rowNode = nullptr;
    for (UInt i = 0; layout->get(i, node, &element); ++i)
    {
        if (element == "Picture")
            (new cPicture(g_screen))->loadXML(node);
        else if (element == "List")
        {
            g_list = new cScrollableList(g_screen);
            g_list->loadXML(node);
        }
        else if (element == "Counter")
        {
            g_counter = new cCurrencyText(g_screen);
            g_counter->loadXML(node);
            g_counter->setCurrent(0);
            g_counter->setValue(12345);
        }
        else if (element == "Row")
            rowNode = node;
        else if (element == "Dialog")
        {
            // A root of its own: it stays in play while the screen, its owner, is out of it.
            g_dialog = new cDialog(nullptr);
            g_dialog->loadXML(node);
            g_dialog->hide();
        }
        else if (element == "UrlButton")
        {
            auto* button = new cUrlButton(g_screen);
            button->loadXML(node);
            button->setOnClick(&onUrl);
        }
    }
    for (UInt i = 0; i < rowCount; ++i)
    {
        auto* row = new cRow(g_screen);
        row->loadXML(rowNode);
        row->setTag(static_cast<Int>(i));
        row->setText(1, toWString(static_cast<Int>(i + 1)));
        row->visibleTag(0, i % 3 == 1);
        row->setOnClick(&onRow);
        g_list->addItem(row);
    }
    g_restingY = g_list->getLayout()->getPosition().y;
    cInput::getInstance()->bind(Control::key::escape, &onEscape, nullptr);
    cLogic::getInstance()->setUserCallback(&watchFrame);
    return true;
}

Bool release(void*)
{
    savePresentedFrame("LIST_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    if (auto* input = cInput::getInstance())
        input->unbind(Control::key::escape, &onEscape, nullptr);
    delete g_dialog;
    delete g_screen;
    g_dialog = nullptr;
    g_screen = nullptr;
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
