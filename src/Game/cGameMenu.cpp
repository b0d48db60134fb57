/*
 * Builds the pause menu's three buttons and sends every click to one static handler, which finds
 * the menu as the sender's parent and tells the buttons apart by pointer. Options and its close
 * callback work as a pair: the menu fades out and the level screen's view is disabled, and
 * onOptionsClose undoes both when the options dialog closes. Exit swaps the menu for a yes/no
 * question, whose answers either leave for the shop or bring the menu back.
 */
#include "src/Game/cGameMenu.h"

#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Common/cModule.h"
#include "src/Common/iLevelScreen.h"
#include "src/MainMenu/cOptions.h"

namespace
{
const String layoutFile = "Game/GameMenu.xml";
const char* const questionFile = "Ui/YesNoReturn.xml";
} // namespace

cGameMenu::cGameMenu(cView* parent) : cDialog(parent)
{
    Engine::guard("cGameMenu::cGameMenu(cView* parent)", [&] {
        // The buttons must exist before loadXML runs, because loadXML loads each of them in place
        // without a null check.
        m_resumeButton = new cTextAnimButton(this);
        m_optionsButton = new cTextAnimButton(this);
        m_exitButton = new cTextAnimButton(this);
        for (cTextAnimButton* button : {m_resumeButton, m_optionsButton, m_exitButton})
            button->setOnClick(&cGameMenu::onButton);
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        loadXML(document);
        // The document is released once the layout is read; the menu keeps no pointer to it.
        document->release();
    });
}

cGameMenu::~cGameMenu() noexcept(false) = default;

void cGameMenu::loadXML(iXML* xml)
{
    Engine::guard("void cGameMenu::loadXML(iXML* xml_doc)", [&] {
        // Without a document, neither the dialog's keys nor the buttons are loaded.
        if (xml == nullptr)
            return;
        cDialog::loadXML(xml);
        const std::pair<const char*, cTextAnimButton*> buttons[] = {
            {"ResumeButton", m_resumeButton}, {"OptionsButton", m_optionsButton}, {"ExitButton", m_exitButton}};
        for (const auto& [name, button] : buttons)
        {
            iXML* node = nullptr;
            if (xml->get(name, node) && node != nullptr)
                button->loadXML(node);
        }
    });
}

void cGameMenu::onButton(cButtonPrototype* sender)
{
    Engine::guard("void cGameMenu::onButton(cView* _sender)", [&] {
        // A null sender, or one whose parent is not a game menu, is ignored.
        auto* menu = sender != nullptr ? dynamic_cast<cGameMenu*>(sender->getParent()) : nullptr;
        if (menu == nullptr)
            return;
        if (sender == menu->m_resumeButton)
        {
            menu->close();
        }
        else if (sender == menu->m_optionsButton)
        {
            // Without an options dialog the menu stays as it is rather than hiding with nothing to bring it back.
            cOptions* options = cOptions::getInstance();
            if (options == nullptr)
                return;
            // The level stays still beneath the options dialog; onOptionsClose shows the menu and
            // enables the view again.
            menu->hideTransparently();
            if (iLevelScreen* level = iLevelScreen::get())
                if (cView* view = level->getView())
                    view->disable();
            options->showModal(nullptr, &cGameMenu::onOptionsClose, menu);
        }
        else if (sender == menu->m_exitButton)
        {
            menu->hide();
            // The question is made with no parent, then shown transparently and enabled; both of
            // its answers discard it.
            auto* question = new cYesNo(nullptr, questionFile);
            question->setOnYes(&cGameMenu::onShopOk);
            question->setOnNo(&cGameMenu::onShopCancel);
            question->hide();
            question->showTransparently();
            question->enable();
        }
    });
}

void cGameMenu::onOptionsClose(void* data)
{
    Engine::guard("void cGameMenu::onOptionsClose(void* _data)", [&] {
        auto* menu = static_cast<cGameMenu*>(data);
        // The data is used only while it is still the live menu, so a callback for a menu that has
        // since been replaced does nothing.
        if (menu == nullptr || menu != getInstance())
            return;
        menu->showTransparently();
        if (iLevelScreen* level = iLevelScreen::get())
            if (cView* view = level->getView())
                view->enable();
    });
}

void cGameMenu::onShopOk(cView* question)
{
    Engine::guard("void cGameMenu::onShopOk(cView* _question)", [&] {
        if (question != nullptr)
            question->discardTransparently();
        // Leaving for the shop gives up the level: its save is deleted before the shop module
        // starts.
        if (iLevelScreen* level = iLevelScreen::get())
            if (level->isSaveGameExist())
                level->deleteSaveGame();
        if (cApplication* application = cApplication::getInstance())
            application->startModule(cModule::find(eModuleRole::Shop));
    });
}

void cGameMenu::onShopCancel(cView* question)
{
    Engine::guard("void cGameMenu::onShopCancel(cView* _question)", [&] {
        if (question != nullptr)
            question->discardTransparently();
        // No brings the menu back with a plain show, not a transparent one.
        if (cGameMenu* menu = getInstance())
            menu->show();
    });
}
