// Loads arbitrary bytes as the unlock panels' file and builds the panel for every colour and for acts -1 to 5,
// then lets its show delay run out. Whatever the file holds (acts without a colour, gaps, colours beyond the
// pictures), nothing reads out of range, and a panel shows at most one medal picture.
#include "engine/core/cScavenger.h"
#include "fuzz/support/shopFuzzWorld.h"
#include "src/Shop/cUnlockUpgradePanel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    shopFuzz::start({"UI/YesNo.xml", "Shop/UnlockElementPanel.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replaceFuzzData("Shop/UnlockElementPanel.xml", data, size);
    for (Int act = -1; act <= 5; ++act)
    {
        cUnlockUpgradePanel* panel = nullptr;
        try
        {
            panel = new cUnlockUpgradePanel("Shop/UnlockElementPanel.xml", static_cast<UInt>(act + 1), act);
        }
        catch (...)
        {
            cScavenger::freeAll();
            continue;
        }
        Int shown = 0;
        for (const cPicture* picture : panel->getMedalPictures())
            shown += picture->isOwnVisible() ? 1 : 0;
        if (shown > 1)
            __builtin_trap();
        panel->showDelayed(0.1f);
        for (Int frame = 0; frame < 5; ++frame)
            panel->absoluteProcess();
        delete panel;
    }
    freeFuzzInput();
    return 0;
}
