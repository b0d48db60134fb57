#include "src/Logo/cLogoModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cPreloader.h"
#include "src/Logo/cShowLogo.h"

cLogoModule::cLogoModule() : cModule("Modules/LogoModule.xml", eModuleRole::Logo) {}

cLogoModule::~cLogoModule() noexcept(false)
{
    // The show is a root view of its own: a show still running when the module goes would outlive everything.
    Engine::guard("cLogoModule::~cLogoModule()", [&] {
        if (auto* show = cShowLogo::getInstance())
            discard(show);
    });
}

void cLogoModule::onCreating()
{
    Engine::guard("void cLogoModule::onCreating()", [&] {
        switch (getStepCounter())
        {
        case 0:
            (new cShowLogo())->hide();
            break;
        case 1:
            // One loading screen serves every module for the rest of the run.
            if (cPreloader::getInstance() == nullptr)
                (new cPreloader())->hide();
            break;
        default:
            break;
        }
        cModule::onCreating();
    });
}

void cLogoModule::startRunning()
{
    Engine::guard("void cLogoModule::startRunning()", [&] {
        cModule::startRunning();
        if (auto* logic = cLogic::getInstance())
            logic->loading = true;
        if (auto* show = cShowLogo::getInstance())
            show->show();
    });
}

void cLogoModule::discardUnions()
{
    Engine::guard("void cLogoModule::discardUnions()", [&] {
        if (auto* show = cShowLogo::getInstance())
            discard(show);
        cModule::discardUnions();
    });
}
