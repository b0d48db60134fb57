#pragma once
// The menu module: the screen phase of the main menu, options, credits, more games and achievements.
// For now it has its module file and its 5 creation steps, the first of which builds the
// backdrop of its module file; the menu screens and the player check when it runs come with the menus.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cModuleBackdrop;

class cMenuModule : public cModule, public Engine::cSingleton<cMenuModule>
{
public:
    // The parent is not used: a module is a root view.
    explicit cMenuModule(cView* parent);
    ~cMenuModule() noexcept(false) override;

    UInt getUnionCount() const override { return 5; }
    // Drops the backdrop, then the base's resources.
    void discardUnions() override;
    // Step 0 builds the backdrop; every step ends in the base's count.
    void onCreating() override;

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
