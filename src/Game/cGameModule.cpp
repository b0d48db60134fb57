#include "src/Game/cGameModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cModuleBackdrop.h"

namespace
{
const String moduleFile = "Modules/GameModule.xml";
}

cGameModule::cGameModule() : cModule(moduleFile) {}

cGameModule::~cGameModule() noexcept(false) = default;

void cGameModule::onCreating()
{
    Engine::guard("void cGameModule::onCreating()", [&] {
        if (getStepCounter() == 0 && m_backdrop == nullptr)
            m_backdrop = new cModuleBackdrop(this, moduleFile);
        cModule::onCreating();
    });
}

void cGameModule::discardUnions()
{
    Engine::guard("void cGameModule::discardUnions()", [&] {
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
