#pragma once
// The menu module: the screen phase of the main menu, options, credits, more games and achievements. Its 5
// creation steps build its screens one per frame (the backdrop of its module file comes with the first). The main
// menu shows when the module is prepared; when the module runs it settles the player before the menu takes input:
// a first run asks for a new player's name, a player list or a profile that failed to load is reported and the
// player chosen again, otherwise the menu takes input at once. The module owns its screens as children and drops them
// when another module takes over; the next start builds them anew.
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
    // The main menu stops taking input; the screens and the backdrop go, then the base's resources.
    void discardUnions() override;
    // Step 0 the backdrop and the main menu (hidden, disabled), 1 the options dialog, 2 the credits, 3 more games,
    // 4 the achievements screen, each hidden; every step ends in the base's count.
    void onCreating() override;
    // The base's, then the main menu is shown (it takes no input until the player is settled).
    void onPrepared() override;
    // The base's, then the player check.
    void startRunning() override;

    // Both answers of the damaged-profile and damaged-list notices: the notice goes and the player-selection dialog
    // opens.
    static void onCorruptedOk(cView* self);

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
