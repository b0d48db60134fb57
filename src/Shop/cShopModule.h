#pragma once
// The shop module: the screen phase of the meta game between levels.
// For now it has its module file and its 3 creation steps, the first of which builds the
// backdrop of its module file; the shop screen, the upgrade scroll and the enemy come with the shop.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cModuleBackdrop;

class cShopModule : public cModule, public Engine::cSingleton<cShopModule>
{
public:
    // The parent is not used: a module is a root view.
    explicit cShopModule(cView* parent);
    ~cShopModule() noexcept(false) override;

    UInt getUnionCount() const override { return 3; }
    // Drops the backdrop, then the base's resources.
    void discardUnions() override;
    // Step 0 clears isPrepared and builds the backdrop; every step ends in the base's count.
    void onCreating() override;
    // The base's, then the shop counts as prepared.
    void onPrepared() override;

    // Set from the end of onPrepared until the next module switch starts (cApplication::startModule clears it)
    // or the next creation begins; the shop offers some of its tips only while it is set.
    Bool isPrepared = false;

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
