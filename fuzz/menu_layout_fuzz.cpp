// Feeds arbitrary bytes, read as a layout node, to the menu screens that read outside layouts: the more-games roll
// (pages, link buttons, texts, the dots' row), the player-selection dialog, the options dialog and the credits.
// Each screen is made from a small layout of its own and then loaded from the node; the roll then turns its pages
// every way, is dragged and slides to rest, the dialog types, picks and cancels, the options move their sliders and
// open and close: whatever the attributes hold, nothing divides by zero, loops without end or reads out of range.
#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/MainMenu/cOptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

void runMoreGames(cView& parent, cXML& node)
{
    auto* screen = new cMoreGames(&parent);
    screen->show();
    screen->loadXML(&node);
    const Int count = screen->getPageCount();
    for (Int page : {-1, 0, 1, count - 1, count, 1 << 30})
        screen->selectPage(page);
    cMoreGames::onPageButton(screen->getNextButton());
    cMoreGames::onPageButton(screen->getPrevButton());
    if (!screen->getPageDots().empty())
        cMoreGames::onPageButton(screen->getPageDots().back());
    cMoreGames::onMouseMove(0, 0, nullptr);
    cMoreGames::onRollPressed(screen->getDragArea());
    screen->getRoll()->setPosition(Vector2(-1.0e30f, 0));
    cMoreGames::onMouseMove(0, 0, nullptr);
    cMoreGames::onMouseReleased(nullptr);
    for (int i = 0; i < 3; ++i)
        screen->process();
    screen->forbidUserInput(true);
    screen->forbidUserInput(false);
    cMoreGames::onOk(screen);
}

void runSelection(cXML& node)
{
    auto* dialog = new cScrollableSelectProfile();
    dialog->loadXML(&node);
    dialog->hide();
    dialog->showTransparently();
    dialog->enable();
    for (char16_t c : {u'a', u'.', u'-', char16_t(8), char16_t(0x2116)})
    {
        char16_t typed = c;
        cScrollableSelectProfile::OnConfirmChar(typed);
    }
    dialog->getNameEdit()->setText(u"Name");
    cScrollableSelectProfile::onNameChange(dialog->getNameEdit());
    dialog->process();
    dialog->updateList();
    cScrollableSelectProfile::onCancel(dialog);
    cScrollableSelectProfile::onCancelForced(nullptr);
    delete dialog;
}

void runOptions(cView& parent, cXML& node)
{
    auto* options = new cOptions(&parent, "MainMenu/Options.xml");
    options->loadXML(&node);
    options->hide();
    options->showModal(&parent, nullptr, nullptr);
    cOptions::onScrollChange(options->getSoundSlider(), 0.5f);
    cOptions::onScrollChange(options->getMusicSlider(), 2.0f);
    options->process();
    options->update();
    cOptions::onButtonClick(options->getOkButton());
    auto* credits = new cCredits(&parent);
    credits->loadXML(&node);
    credits->showScreen();
    cCredits::onButton(credits);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    writeEmptyLayouts({"mainmenu/moregames.xml", "ui/selectuser.xml", "mainmenu/options.xml", "mainmenu/credits.xml",
                       "ui/yesnodelete.xml"});
    startFuzzFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML node;
    if (!readFuzzXml(node, data, size))
        return 0;
    {
        cView parent(nullptr);
        parent.show();
        parent.enable();
        try
        {
            runMoreGames(parent, node);
            runSelection(node);
            runOptions(parent, node);
        }
        catch (...)
        {
            // A node a screen refuses: a clear error.
        }
        std::vector<cView*> roots;
        for (const UI::VIEW_SET* set : {&UI::getProcess(), &UI::getTransparenty()})
            for (cView* view : *set)
                if (view->getParent() == nullptr && view != &parent &&
                    std::find(roots.begin(), roots.end(), view) == roots.end())
                    roots.push_back(view);
        for (cView* view : roots)
            delete view;
        delete cScrollableSelectProfile::getInstance();
        delete cMoreGames::getInstance();
        delete cOptions::getInstance();
        delete cCredits::getInstance();
    }
    freeFuzzInput();
    return 0;
}
