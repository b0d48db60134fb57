#pragma once
// The logo module, the first screen phase: builds the logo show and the loading screen in its two creation steps
// and runs the show, which starts the menu module when it ends. The loading screen outlives the module for the
// other modules; the show is discarded when the module hibernates, if it has not ended itself.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cLogoModule : public cModule, public Engine::cSingleton<cLogoModule>
{
public:
    cLogoModule();
    // A show that still exists goes to deferred deletion, as when the module hibernates.
    ~cLogoModule() noexcept(false) override;

    UInt getUnionCount() const override { return 2; }
    // The show (when it still exists) goes to deferred deletion, then the base's resources.
    void discardUnions() override;
    // Step 0 makes the show, step 1 the loading screen, each hidden; every step ends in the base's count.
    void onCreating() override;
    // The base's, then the frame driver's loading flag set again (the show runs while minimised and hears the
    // input while paused) until the next module runs, and the show shown.
    void startRunning() override;
};
