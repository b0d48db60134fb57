#pragma once
// The comics module: the screen phase under which a comics plays.
// For now it has its module file and its 1 creation steps, the first of which builds the
// backdrop of its module file; building, starting and dropping the comics come with the comics.
#include "engine/core/cSingleton.h"
#include "src/Common/cModule.h"

class cModuleBackdrop;

class cComicsModule : public cModule, public Engine::cSingleton<cComicsModule>
{
public:
    cComicsModule();
    ~cComicsModule() noexcept(false) override;

    UInt getUnionCount() const override { return 1; }
    // Drops the backdrop, then the base's resources.
    void discardUnions() override;
    // Step 0 builds the backdrop; every step ends in the base's count.
    void onCreating() override;

private:
    cModuleBackdrop* m_backdrop = nullptr;
};
