/*
 * Builds the main menu and routes its buttons. The constructor makes the buttons, two flare
 * effects and a profile layer holding the player name and the profiles button, loads them from the
 * given layout and creates an ambient sound, which process starts on the first frame. onClick
 * dispatches on the sending button to the game, shop or comics module, the options dialog, or the
 * achievements, more-games and credits screens. The profiles button opens a player dialog whose
 * callbacks enable the menu again and refresh the player name. The menu is disabled while a dialog
 * it opened is up, and each answer enables it again.
 */
#include "src/MainMenu/cMainMenu.h"

#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cTextLine.h"
#include "engine/xml/iXML.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameModule.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/MainMenu/cOptions.h"
#include "src/Shop/cShopModule.h"
#include "src/Tutorial/cTutorials.h"

namespace
{
const char* const continueQuestionFile = "UI/YesNoContinue.xml";

iXML* child(iXML* node, const char* name)
{
    iXML* found = nullptr;
    // A null node or a failed get gives null.
    if (node != nullptr && node->get(name, found))
        return found;
    return nullptr;
}

void startModule(cModule* module)
{
    // Without an application no module is started.
    if (cApplication* application = cApplication::getInstance())
        application->startModule(module);
}

// Shows a dialog the way every menu dialog opens: hidden, then faded in and taking input.
void openFaded(cView* dialog)
{
    // Hiding first makes the transparent show fade in from nothing; enabling lets the dialog take
    // input.
    dialog->hide();
    dialog->showTransparently();
    dialog->enable();
}
} // namespace

cMainMenu::cMainMenu(cView* parent, const String& layout) : cBack(parent)
{
    Engine::guard("cMainMenu::cMainMenu(cView* parent, const String& layout)", [&] {
        // The layer is shown and enabled at once; its children, the player name and the profiles
        // button, sit one level deeper than the other buttons.
        m_profileLayer = new cView(this);
        m_profileLayer->show();
        m_profileLayer->enable();
        m_playButton = new cTextAnimButton(this);
        m_optionsButton = new cTextAnimButton(this);
        m_achivButton = new cTextAnimButton(this);
        m_firstFlare = new cMaskedFlareEffect(this);
        m_secondFlare = new cMaskedFlareEffect(this);
        m_moreGamesButton = new cTextAnimButton(this);
        for (cTextAnimButton* button : {m_playButton, m_optionsButton, m_achivButton, m_moreGamesButton})
            button->setOnClick(&cMainMenu::onClick);
        m_infoButton = new cTextAnimButton(this);
        m_infoButton->setOnClick(&cMainMenu::onClick);
        m_profileText = new cTextLine(m_profileLayer);
        m_profilesButton = new cTextAnimButton(m_profileLayer);
        // The profiles button has its own handler because its parent is the layer, not the menu.
        m_profilesButton->setOnClick(&cMainMenu::onClickLayer);
        m_exitButton = new cTextAnimButton(this);
        m_exitButton->setOnClick(&cMainMenu::onClick);
        // Every child exists before the layout is read, since loadXML only loads into them.
        iXML* document = cResourceManager::getInstance()->getXML(layout);
        loadXML(document);
        document->release();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            m_ambientSound = sounds->createSound("Waterfall", true, false);
    });
}

cMainMenu::~cMainMenu() noexcept(false)
{
    Engine::guard("cMainMenu::~cMainMenu()", [&] {
        if (m_ambientSound == nullptr)
            return;
        // The sound is stopped before it is released, and the pointer is then cleared.
        if (cSoundManager* sounds = cSoundManager::getInstance())
            sounds->stop(m_ambientSound);
        releaseSound(m_ambientSound);
        m_ambientSound = nullptr;
    });
}

void cMainMenu::loadXML(iXML* node)
{
    Engine::guard("void cMainMenu::loadXML(iXML* node)", [&] {
        if (node == nullptr)
            return;
        cBack::loadXML(node);
        // The two groups are loaded in this order, with the prototype button made and loaded
        // between them.
        const std::pair<const char*, cView*> first[] = {{"PlayButton", m_playButton},
                                                        {"OptionsButton", m_optionsButton},
                                                        {"AchivButton", m_achivButton},
                                                        {"LogoFirstWordFlareEffect", m_firstFlare},
                                                        {"LogoSecondWordFlareEffect", m_secondFlare},
                                                        {"MoreGamesButton", m_moreGamesButton}};
        // A name with no node leaves its view as it was made.
        for (const auto& [name, view] : first)
            if (iXML* found = child(node, name))
                view->loadXML(found);
        // An inert button as its node configures it: the menu keeps no reference to it.
        auto* proto = new cCompositeButton(this);
        if (iXML* found = child(node, "ButtonProto"))
            proto->loadXML(found);
        const std::pair<const char*, cView*> second[] = {{"InfoButton", m_infoButton},
                                                         {"ProfileText", m_profileText},
                                                         {"ProfilesButton", m_profilesButton},
                                                         {"ExitButton", m_exitButton}};
        for (const auto& [name, view] : second)
            if (iXML* found = child(node, name))
                view->loadXML(found);
    });
}

void cMainMenu::process()
{
    Engine::guard("void cMainMenu::process()", [&] {
        cBack::process();
        const cApplication* application = cApplication::getInstance();
        if (application != nullptr && application->exitQuestion && isEnabled())
        {
            // Only reached while the menu takes input under a raised question flag: no question is left to answer.
            if (cLogic* logic = cLogic::getInstance())
                logic->exit();
            return;
        }
        if (m_ambientSound != nullptr && !m_ambientStarted)
        {
            // The flag is set before the sound manager is checked, so the start is tried only
            // once.
            m_ambientStarted = true;
            if (cSoundManager* sounds = cSoundManager::getInstance())
            {
                m_ambientSound->setPaused(false);
                sounds->play(m_ambientSound);
            }
        }
    });
}

void cMainMenu::onClick(cButtonPrototype* sender)
{
    Engine::guard("void cMainMenu::onClick(cView* sender)", [&] {
        // The menu is found as the sender's parent; a button anywhere else does nothing.
        auto* menu = sender != nullptr ? dynamic_cast<cMainMenu*>(sender->getParent()) : nullptr;
        if (menu == nullptr)
            return;
        if (sender == menu->m_playButton)
        {
            // With a save, the player is asked whether to continue; the menu stays disabled until
            // onLoadGameYes or onLoadGameNo enables it.
            if (cGame::isSaveGameExist())
            {
                auto* question = new cYesNo(nullptr, continueQuestionFile);
                question->setOnYes(&cMainMenu::onLoadGameYes);
                question->setOnNo(&cMainMenu::onLoadGameNo);
                question->hide();
                question->enable();
                question->showTransparently();
                menu->disable();
                return;
            }
            cPlayer* player = cPlayer::getInstance();
            // A comics state other than 0 goes straight to the shop module.
            if (player != nullptr && player->getComicsState() != 0)
            {
                startModule(cShopModule::getInstance());
                return;
            }
            // A comics left over from another request would be played under the wrong number: it goes first.
            cComics* comics = cComics::getInstance();
            if (comics != nullptr && comics->getNumber() != 0)
            {
                delete comics;
                comics = nullptr;
            }
            // Comics 0 is made when none is left; if it is found the comics module plays it, else
            // finish is called on it at once.
            if (comics == nullptr)
                comics = new cComics(0);
            if (comics->isFound())
                startModule(cComicsModule::getInstance());
            else
                comics->finish();
        }
        else if (sender == menu->m_optionsButton)
        {
            // The options dialog opens modally over the menu, with no callbacks.
            if (cOptions* options = cOptions::getInstance())
                options->showModal(menu, nullptr, nullptr);
        }
        else if (sender == menu->m_achivButton)
        {
            // The menu hides before the chosen screen opens; if that screen is missing, only the
            // hide happens.
            menu->hide();
            if (cAchivements* achievements = cAchivements::getInstance())
                achievements->showScreen();
        }
        else if (sender == menu->m_moreGamesButton)
        {
            menu->hide();
            if (cMoreGames* moreGames = cMoreGames::getInstance())
                moreGames->show();
        }
        else if (sender == menu->m_infoButton)
        {
            menu->hide();
            if (cCredits* credits = cCredits::getInstance())
                credits->showScreen();
        }
        else if (sender == menu->m_exitButton)
            cApplication::onAppFinish();
    });
}

void cMainMenu::onClickLayer(cButtonPrototype* sender)
{
    Engine::guard("void cMainMenu::onClickLayer(cView* sender)", [&] {
        // The profiles button sits in the layer, so the menu is the sender's grandparent.
        cView* layer = sender != nullptr ? sender->getParent() : nullptr;
        auto* menu = layer != nullptr ? dynamic_cast<cMainMenu*>(layer->getParent()) : nullptr;
        // A second player dialog is never opened while one exists.
        if (menu == nullptr || sender != menu->m_profilesButton || cScrollableSelectProfile::getInstance() != nullptr)
            return;
        auto* dialog = new cScrollableSelectProfile();
        // The callbacks capture nothing and reach the menu through getInstance.
        dialog->onOkCallback = [](cScrollableSelectProfile*) { onUserOk(); };
        dialog->onCancelCallback = [](cScrollableSelectProfile*) { onUserCancel(); };
        dialog->onSwitchCallback = [](cScrollableSelectProfile*) { onPlayerSwitched(); };
        openFaded(dialog);
        // The menu stays disabled until onUserOk or onUserCancel enables it.
        if (menu->isEnabled())
            menu->disable();
    });
}

Int cMainMenu::onUserOk()
{
    return Engine::guard("int cMainMenu::onUserOk()", [&]() -> Int {
        if (cMainMenu* menu = getInstance())
        {
            menu->enable();
            if (cProfile* store = cProfile::getInstance())
            {
                // The name is copied before the store may be deleted below.
                const WString name = store->m_user;
                // With no player yet, the profile store is deleted and a player is made under the
                // chosen name.
                if (cPlayer::getInstance() == nullptr)
                {
                    delete store;
                    new cPlayer(name);
                }
                menu->m_profileText->setText(name);
            }
        }
        // Tutorials are updated whether or not a menu exists.
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->updateTutorial();
        return 0;
    });
}

void cMainMenu::onUserCancel()
{
    Engine::guard("void cMainMenu::onUserCancel()", [&] {
        cMainMenu* menu = getInstance();
        if (menu == nullptr)
            return;
        menu->enable();
        // A pick or a deletion in the player dialog switches the player before it is left: the menu names the one
        // now current, never a player that is gone.
        if (cProfile* store = cProfile::getInstance(); store != nullptr && cPlayer::getInstance() != nullptr)
            menu->m_profileText->setText(store->m_user);
    });
}

void cMainMenu::onPlayerSwitched()
{
    Engine::guard("void cMainMenu::onPlayerSwitched()", [&] {
        cMainMenu* menu = getInstance();
        if (menu == nullptr)
            return;
        const cProfile* store = cProfile::getInstance();
        // Without a store or a player, the name line is cleared.
        menu->m_profileText->setText(store != nullptr && cPlayer::getInstance() != nullptr ? store->m_user : WString());
    });
}

void cMainMenu::onLoadGameYes(cView* self)
{
    Engine::guard("void cMainMenu::onLoadGameYes(cView* _self)", [&] {
        // The question dialog fades out before the game module starts from the save.
        if (self != nullptr)
            self->discardTransparently();
        if (cMainMenu* menu = getInstance())
            menu->enable();
        startModule(cGameModule::getInstance());
    });
}

void cMainMenu::onLoadGameNo(cView* self)
{
    Engine::guard("void cMainMenu::onLoadGameNo(cView* _self)", [&] {
        if (self != nullptr)
            self->discardTransparently();
        // Declining removes the save, so the next Play press skips the question; the shop module
        // then starts.
        if (cGame::isSaveGameExist())
            cGame::deleteSaveGame();
        if (cMainMenu* menu = getInstance())
            menu->enable();
        startModule(cShopModule::getInstance());
    });
}
