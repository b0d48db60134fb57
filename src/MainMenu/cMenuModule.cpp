#include "src/MainMenu/cMenuModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cModuleBackdrop.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cOptions.h"

namespace
{
const String moduleFile = "Modules/MenuModule.xml";
const String mainMenuFile = "MainMenu/MainMenu.xml";
const String optionsFile = "MainMenu/Options.xml";
} // namespace

cMenuModule::cMenuModule(cView*) : cModule(moduleFile) {}

cMenuModule::~cMenuModule() noexcept(false) = default;

void cMenuModule::onCreating()
{
    Engine::guard("void cMenuModule::onCreating()", [&] {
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
        case 4:
            if (cAchivements::getInstance() == nullptr)
                (new cAchivements(this))->hide();
            break;
        default:
            break;
        }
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
        if (cMainMenu* menu = cMainMenu::getInstance())
            menu->enable();
    });
}

void cMenuModule::discardUnions()
{
    Engine::guard("void cMenuModule::discardUnions()", [&] {
        // The screens are the module's children; each goes to deferred deletion, as views removed during a frame
        // must stay valid until it ends.
        cView* screens[] = {cMainMenu::getInstance(), cOptions::getInstance(), cAchivements::getInstance()};
        for (cView* screen : screens)
            if (screen != nullptr && screen->getParent() == this)
                discard(screen);
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
