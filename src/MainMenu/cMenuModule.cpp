#include "src/MainMenu/cMenuModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cModuleBackdrop.h"

namespace
{
const String moduleFile = "Modules/MenuModule.xml";
}

cMenuModule::cMenuModule(cView*) : cModule(moduleFile) {}

cMenuModule::~cMenuModule() noexcept(false) = default;

void cMenuModule::onCreating()
{
    Engine::guard("void cMenuModule::onCreating()", [&] {
        if (getStepCounter() == 0 && m_backdrop == nullptr)
            m_backdrop = new cModuleBackdrop(this, moduleFile);
        cModule::onCreating();
    });
}

void cMenuModule::discardUnions()
{
    Engine::guard("void cMenuModule::discardUnions()", [&] {
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
