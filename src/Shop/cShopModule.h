#pragma once
// The shop module: the screen phase of the meta game between levels. Its three creation steps make (or reuse) the
// shop screen, the upgrade scroll and, while the story goes on, the enemy; all three survive the module's
// hibernation. Preparing it resets the screen to the player's progress and deletes a saved level.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cShopModule : public cModule, public Engine::cSingleton<cShopModule>
{
public:
    // The parent is not used: a module is a root view.
    explicit cShopModule(cView* parent);
    // Discards the scroll, the enemy and the screen, each when it exists.
    ~cShopModule() noexcept(false) override;

    void process() override;
    // The view's disable, then any tip showing is taken down.
    void disable() override;
    UInt getUnionCount() const override { return 3; }
    void discardUnions() override;
    // The screen of the last visit is put out of play before the module's view comes back for the load.
    void startLoading() override;
    void onCreating() override;
    void startRunning() override;
    void onRunFinish() override;
    void onPrepared() override;
    // The shop offers some tips only until the next switch starts.
    void onSwitchStarting() override { isPrepared = false; }

    // Set from the end of onPrepared until the next module switch starts (onSwitchStarting clears it)
    // or the next creation begins; the shop offers some of its tips only while it is set.
    Bool isPrepared = false;
};
