// Feeds arbitrary bytes, read as a layout node, to the loading of the widgets (a check button, a scroll box, a
// progress bar and a radial progress control; the game's dialog, composite button, scrollable list with rows,
// counting text and link button; the level start button, the pause menu, the options dialog, the main menu, the
// achievements screen and its rows), then builds their draw records, drags the scroll box, opens and closes the
// dialogs, scrolls the list every way, counts and pulses the text, clicks the link and the menus' buttons, copies
// and opens the achievement rows, and runs a slide group over them: whatever values the attributes hold, nothing
// divides by zero, loops without end, reads out of range or turns a non-number into an integer, and every node gives
// a widget. The screens are made from small layouts of their own and then loaded from the node.
#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cSlideGroup.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cDialog.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/cUrlButton.h"
#include "src/Game/cGameMenu.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cOptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// The screens made from their layouts and loaded from the node, their buttons clicked; a screen that refuses the
// node stops with its error.
void runScreens(cView& parent, cXML& node)
{
    try
    {
        auto* hearts = new cHeartsButton(&parent);
        hearts->loadXML(&node);
        hearts->setPosition(Vector2(10, 20));
        hearts->getSprite();

        auto* options = new cOptions(&parent, "Game/Options.xml");
        options->loadXML(&node);
        options->hide();
        auto* menu = new cGameMenu(&parent);
        menu->loadXML(&node);
        menu->hide();
        menu->showModal(nullptr, nullptr, nullptr);
        cGameMenu::onButton(menu->getOptionsButton());
        cOptions::onButtonClick(options->getOkButton());
        cGameMenu::onButton(menu->getExitButton());
        cGameMenu::onShopCancel(nullptr);
        cGameMenu::onButton(menu->getResumeButton());
        menu->process();

        auto* mainMenu = new cMainMenu(&parent, "MainMenu/MainMenu.xml");
        mainMenu->loadXML(&node);
        auto* screen = new cAchivements(&parent);
        screen->loadXML(&node);
        cMainMenu::onClick(mainMenu->getAchivButton());
        screen->showScreen();
        cAchivements::onButtonClick(screen->getBackButton());
    }
    catch (...)
    {
        // A node a screen refuses: a clear error.
    }
    // The question the menu's Exit made is a root of its own.
    std::vector<cView*> questions;
    for (const UI::VIEW_SET* set : {&UI::getProcess(), &UI::getTransparenty()})
        for (cView* view : *set)
            if (dynamic_cast<cYesNo*>(view) != nullptr &&
                std::find(questions.begin(), questions.end(), view) == questions.end())
                questions.push_back(view);
    for (cView* view : questions)
        delete view;
}

// A row from the node, two copies of it in a list, opened and closed.
void runRows(cView& parent, cXML& node)
{
    auto* prototype = new cAchivements::cAchivementPanel(&parent);
    prototype->loadXML(&node);
    auto* list = new cScrollableList(&parent);
    list->loadXML(&node);
    for (int i = 0; i < 2; ++i)
    {
        auto* row = new cAchivements::cAchivementPanel(*prototype);
        row->setId(static_cast<eAchievement>(i));
        row->setCaption(u"Caption");
        row->setText(u"Text");
        row->setIcon("missing.png");
        list->addItem(row);
        row->setOpened(i == 0);
        row->getSprite();
    }
    list->scrollLayout(Vector2(0, -100));
    prototype->setOpened(false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The screens' own layouts, each an empty root: the screens are then loaded from the fuzzed node.
    writeEmptyLayouts({"shop/heartsbutton.xml", "game/gamemenu.xml", "game/options.xml", "mainmenu/mainmenu.xml",
                       "mainmenu/achivements.xml"});
    startFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML node;
    if (!readFuzzXml(node, data, size))
        return 0;
    cView parent(nullptr);
    parent.show();
    parent.enable();

    auto* check = new cCheckButton(&parent);
    check->loadXML(&node);
    check->process();
    check->unclicked();
    check->process();
    check->getSprite();

    auto* box = new cScrollBox(&parent);
    box->loadXML(&node);
    box->clicked();
    box->process();
    box->placeSlider();
    box->getSlider()->hide();
    box->getSprite();

    auto* bar = new cProgressFloat(&parent);
    bar->loadXML(&node);
    bar->setCurrentValue(bar->getMaxValue() / 3);
    bar->getSprite();

    auto* radial = new cProgressRadial(&parent);
    radial->loadXML(&node);
    radial->setValue(radial->getMaxValue() / 3);
    radial->getElement();
    radial->setDeep(radial->getDeep() + 1);

    auto* dialog = new cDialog(&parent);
    dialog->loadXML(&node);
    dialog->hide();
    dialog->showModal(check, nullptr, nullptr);
    dialog->closedByMouse();
    dialog->closedByEscape();
    dialog->process();
    dialog->getSprites();
    dialog->setDiscardOnClose(true);
    dialog->close();

    auto* composite = new cCompositeButton(&parent);
    composite->loadXML(&node);
    composite->visibleAllTags(true);
    composite->visibleTag(1, false);
    composite->setText(0, composite->getText(1));
    composite->getSprite();

    auto* list = new cScrollableList(&parent);
    list->loadXML(&node);
    for (int i = 0; i < 3; ++i)
    {
        auto* row = new cListItem<cCompositeButton>(&parent);
        row->loadXML(&node);
        list->addItem(row);
    }
    const UInt second = 1;
    list->scrollToItem(&second);
    list->scrollLayout(Vector2(0, -120));
    cScrollableList::onMouse(Control::mouseWheel, 240, list);
    cScrollableList::drag(list);
    list->process();
    cScrollableList::drop(list);
    cScrollableList::scroll(list->getScrollBox(), 50);
    list->getItem(2)->pointInRect(list->getPosition());
    list->clear();
    list->refresh();

    auto* counter = new cCurrencyText(&parent);
    counter->loadXML(&node);
    counter->setCurrent(12345);
    counter->setValue(4000000000u);
    counter->process();
    counter->playNotEnoughAnimation();
    counter->process();
    counter->setValue(0);
    counter->process();
    counter->getSprites();

    auto* link = new cUrlButton(&parent);
    link->loadXML(&node);
    cUrlButton::onClick(link);
    fuzzWorld().system().opened.clear();

    runRows(parent, node);
    runScreens(parent, node);

    auto* group = new cSlideGroup;
    group->addView(bar);
    group->addView(radial);
    group->grow(50);
    parent.setSlideGroup(group);
    parent.process();
    freeFuzzInput();
    return 0;
}
