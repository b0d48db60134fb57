#include "src/Shop/cShopModule.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cModuleBackdrop.h"

namespace
{
const String moduleFile = "Modules/ShopModule.xml";
}

cShopModule::cShopModule(cView*) : cModule(moduleFile) {}

cShopModule::~cShopModule() noexcept(false) = default;

void cShopModule::onCreating()
{
    Engine::guard("void cShopModule::onCreating()", [&] {
        if (getStepCounter() == 0)
        {
            isPrepared = false;
            if (m_backdrop == nullptr)
                m_backdrop = new cModuleBackdrop(this, moduleFile);
        }
        cModule::onCreating();
    });
}

void cShopModule::discardUnions()
{
    Engine::guard("void cShopModule::discardUnions()", [&] {
        if (m_backdrop != nullptr)
            discard(m_backdrop);
        m_backdrop = nullptr;
        cModule::discardUnions();
    });
}

void cShopModule::onPrepared()
{
    Engine::guard("void cShopModule::onPrepared()", [&] {
        cModule::onPrepared();
        isPrepared = true;
    });
}
