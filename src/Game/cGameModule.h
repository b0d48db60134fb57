#pragma once
// The level module: the screen phase of a level (level screen, board, pause menu, options, buy-time dialog).
// For now it has its module file and its 5 creation steps, the first of which builds the
// backdrop of its module file; the level's screens and its background folders come with the level screen.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cModuleBackdrop;

class cGameModule : public cModule, public Engine::cSingleton<cGameModule>
{
public:
    cGameModule();
    ~cGameModule() noexcept(false) override;

    UInt getUnionCount() const override { return 5; }
    // Drops the backdrop, then the base's resources.
    void discardUnions() override;
    // Step 0 builds the backdrop; every step ends in the base's count.
    void onCreating() override;

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
