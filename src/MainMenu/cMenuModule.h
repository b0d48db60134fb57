#pragma once
// The menu module: the screen phase of the main menu, options, credits, more games and achievements. Its 5
// creation steps build its screens one per frame: the backdrop of its module file and the main menu first, then
// the options dialog and the achievements screen (the credits and more-games steps build nothing yet). The main
// menu shows when the module is prepared and takes input when it runs; the player check comes with the menus.
// The module owns its screens as children and drops them when another module takes over.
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
    // Drops the backdrop and the screens, then the base's resources.
    void discardUnions() override;
    // Step 0 builds the backdrop and the main menu (hidden, disabled), step 1 the options dialog (hidden), step 4
    // the achievements screen (hidden); every step ends in the base's count.
    void onCreating() override;
    // The base's, then the main menu is shown.
    void onPrepared() override;
    // The base's, then the main menu takes input.
    void startRunning() override;

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
