#pragma once
// The level module: the screen phase of a level. It preloads the background the next level screen will show,
// makes the level screen, its board, the pause menu, the options dialog and the buy-time dialog on five frames,
// shows the screen when prepared, starts or continues the level when it runs and discards everything on leaving.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cModuleBackdrop;

class cGameModule : public cModule, public Engine::cSingleton<cGameModule>
{
public:
    cGameModule();
    ~cGameModule() noexcept(false) override;

    UInt getUnionCount() const override { return 5; }
    // The screens go to the deferred delete, then the base's resources.
    void discardUnions() override;
    // The module's own lists, then the folder of the next level screen's background.
    void collectResources() override;
    // One screen a frame; every step ends in the base's count.
    void onCreating() override;
    void onPrepared() override;
    // Enables the level screen and continues the saved level, or starts a new one.
    void startRunning() override;

    // The background folder of a background number 1 to 4; empty otherwise.
    static String backFolder(UInt number);

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
