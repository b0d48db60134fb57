#include "src/Comics/cComicsModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cModuleBackdrop.h"

namespace
{
const String moduleFile = "Modules/ComicsModule.xml";
}

cComicsModule::cComicsModule() : cModule(moduleFile) {}

cComicsModule::~cComicsModule() noexcept(false) = default;

void cComicsModule::onCreating()
{
    Engine::guard("void cComicsModule::onCreating()", [&] {
        if (getStepCounter() == 0 && m_backdrop == nullptr)
            m_backdrop = new cModuleBackdrop(this, moduleFile);
        cModule::onCreating();
    });
}

void cComicsModule::discardUnions()
{
    Engine::guard("void cComicsModule::discardUnions()", [&] {
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}
