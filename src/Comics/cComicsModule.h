#pragma once
// The comics module: the screen phase under which a comics plays. It owns no screen of its own: whoever wants a
// comics played constructs it first (the main menu the introduction, the shop the ending), then starts this module.
// The module's one creation step builds the comics' scenes (with the backdrop of its module file), running starts
// the comics, its enabling is passed on to the comics (which pauses its music while disabled), and the comics is
// deleted when the module goes to sleep.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cModuleBackdrop;

class cComicsModule : public cModule, public Engine::cSingleton<cComicsModule>
{
public:
    cComicsModule();
    ~cComicsModule() noexcept(false) override;

    // The module joins the process set, then the comics takes input.
    void enabled() override;
    // The module leaves the process set and the comics is disabled (its music pauses).
    void disabled() override;
    UInt getUnionCount() const override { return 1; }
    // Drops the comics and the backdrop, then the base's resources.
    void discardUnions() override;
    // Step 0 builds the backdrop and the comics' scenes; every step ends in the base's count.
    void onCreating() override;
    // The base's: the loading screen goes and the application is told.
    void onPrepared() override;
    // The base's, then the comics starts.
    void startRunning() override;

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
