#include "src/MainMenu/cMenuModule.h"

#include "engine/Ui/cNewProfile.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cProfile.h"
#include "src/Common/cModuleBackdrop.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/MainMenu/cOptions.h"

#include <optional>

namespace
{
const String moduleFile = "Modules/MenuModule.xml";
const String mainMenuFile = "MainMenu/MainMenu.xml";
const String optionsFile = "MainMenu/Options.xml";

void openFaded(cView* dialog)
{
    dialog->hide();
    dialog->showTransparently();
    dialog->enable();
}

// The answer of a notice after which another one still tells the rest.
void closeNotice(cView* notice)
{
    if (notice != nullptr)
        notice->discardTransparently();
}
} // namespace

cMenuModule::cMenuModule(cView*) : cModule(moduleFile, eModuleRole::Menu) {}

cMenuModule::~cMenuModule() noexcept(false) = default;

void cMenuModule::onCreating()
{
    Engine::guard("void cMenuModule::onCreating()", [&] {
        // The dialogs after the main menu are built hidden: their pictures are decoded and made textures when a
        // dialog first draws (under its fade-in), so the menu holds only the images it shows.
        std::optional<cImagesOnFirstUse> hiddenDialogs;
        if (getStepCounter() > 0)
            hiddenDialogs.emplace();
        switch (getStepCounter())
        {
        case 0:
            if (m_backdrop == nullptr)
                m_backdrop = new cModuleBackdrop(this, moduleFile);
            if (cMainMenu::getInstance() == nullptr)
            {
                auto* menu = new cMainMenu(this, mainMenuFile);
                menu->hide();
                menu->disable();
            }
            break;
        case 1:
            if (cOptions::getInstance() == nullptr)
                (new cOptions(this, optionsFile))->hide();
            break;
        case 2:
            if (cCredits::getInstance() == nullptr)
                (new cCredits(this))->hide();
            break;
        case 3:
            if (cMoreGames::getInstance() == nullptr)
                (new cMoreGames(this))->hide();
            break;
        case 4:
            if (cAchivements::getInstance() == nullptr)
                (new cAchivements(this))->hide();
            break;
        default:
            break;
        }
        hiddenDialogs.reset();
        cModule::onCreating();
    });
}

void cMenuModule::onPrepared()
{
    Engine::guard("void cMenuModule::onPrepared()", [&] {
        cModule::onPrepared();
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->show();
    });
}

void cMenuModule::startRunning()
{
    Engine::guard("void cMenuModule::startRunning()", [&] {
        cModule::startRunning();
        if (cProfile::getInstance() != nullptr)
        {
            cMainMenu::onUserOk();
            return;
        }
        // The player who played last. A lost or damaged list is made anew from the players' own files, the one who
        // played last current where the damaged list still tells him.
        cProfile::eListRead list = cProfile::eListRead::Read;
        const WString name = cProfile::getCurrentUserName(&list);
        const Bool damaged = list == cProfile::eListRead::SetAside || list == cProfile::eListRead::LeftInPlace;
        const Bool leftInPlace = list == cProfile::eListRead::LeftInPlace;
        if (name.empty() && !cProfile::restoreHeaders())
        {
            // A first run, or no player left to read: nothing goes on until a name is confirmed.
            if (cNewProfile::getInstance() == nullptr)
            {
                auto* dialog = new cNewProfile();
                dialog->setUserOk(&cMainMenu::onUserOk);
                openFaded(dialog);
            }
            // Read before the name is asked for.
            if (damaged)
                cPlayer::tellUnreadableList(leftInPlace, &closeNotice);
            return;
        }
        // The notices of the start are read newest first: the one about the list, shown before the player is made,
        // is read last, and its answer opens the player list.
        if (damaged)
            cPlayer::tellUnreadableList(leftInPlace, &cMenuModule::onCorruptedOk);
        delete cPlayer::getInstance();
        new cPlayer(name);
        // A player whose file could not be read is told and forgotten; the player is then chosen again.
        if (cPlayer::forgetUnreadable(WString(), damaged ? &closeNotice : &cMenuModule::onCorruptedOk) || damaged)
            return;
        cMainMenu::onUserOk();
    });
}

void cMenuModule::onCorruptedOk(cView* self)
{
    Engine::guard("void cMenuModule::onCorruptedOk(cView* self)", [&] {
        if (self != nullptr)
            self->discardTransparently();
        cScrollableSelectProfile* dialog = cScrollableSelectProfile::getInstance();
        if (dialog == nullptr)
            dialog = new cScrollableSelectProfile();
        dialog->onOkCallback = [](cScrollableSelectProfile*) { cMainMenu::onUserOk(); };
        dialog->onCancelCallback = [](cScrollableSelectProfile*) { cMainMenu::onUserCancel(); };
        dialog->onSwitchCallback = [](cScrollableSelectProfile*) { cMainMenu::onPlayerSwitched(); };
        openFaded(dialog);
    });
}

void cMenuModule::discardUnions()
{
    Engine::guard("void cMenuModule::discardUnions()", [&] {
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->disable();
        // Each screen goes to deferred deletion, as views removed during a frame must stay valid until it ends.
        cView* screens[] = {cMainMenu::getInstance(), cOptions::getInstance(), cCredits::getInstance(),
                            cAchivements::getInstance(), cMoreGames::getInstance()};
        for (cView* screen : screens)
            if (screen != nullptr && screen->getParent() == this)
                discard(screen);
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
