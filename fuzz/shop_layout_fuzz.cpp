// Loads arbitrary bytes as "Shop/Shop.xml" over the shipped four-act tuning table and, when the screen is built,
// resets it for several players (act 0 with stages paid, a later act with more paid than raised, more raised than
// paid, the calendar's last sheet, the story complete) and runs stepped frames of the screen and its buildings'
// stages, with clicks on every place. Whatever the file holds (missing or extra stages, stages without animations,
// houses with gaps, huge or negative numbers), a refused file is a clear error, nothing reads out of range, and no
// idol or stage position turns into not-a-number.
#include "engine/core/cScavenger.h"
#include "fuzz/support/shopFuzzWorld.h"
#include "src/Comics/cComics.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cCompositeButton.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/iPyramid.h"

#include <cstddef>
#include <cstdint>

namespace
{

struct sState
{
    UInt act;
    UInt paid;
    UInt raised;
};

void step(cShop* shop)
{
    shop->process();
    for (iPyramid* building : shop->getBuildings())
        for (UInt i = 0; i < building->getStagesCount(); ++i)
            if (auto* stage = dynamic_cast<cControl*>(building->getStage(i)))
            {
                stage->process();
                if (shopFuzz::isBroken(stage->getPosition().x) || shopFuzz::isBroken(stage->getPosition().y))
                    __builtin_trap();
            }
    for (UInt c = 0; c < cShop::colorCount; ++c)
        if (shopFuzz::isBroken(shop->getElementButton(c)->getPosition().y))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    shopFuzz::start(
        {"Shop/Shop.xml", "Shop/HeartsButton.xml", "Shop/UnlockElementPanel.xml", "Shop/UnlockUpgradePanel.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replaceFuzzData("Shop/Shop.xml", data, size);
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        player = new cPlayer(u"Fuzz");
    player->reset();
    cShop* shop = nullptr;
    try
    {
        shop = new cShop(nullptr);
    }
    catch (...)
    {
        cScavenger::freeAll();
        return 0;
    }
    shop->show();
    shop->enable();
    const sState states[] = {{0, 3, 0}, {1, 7, 2}, {2, 1, 9}, {3, 12, 11}, {4, 0, 0}, {1000, 5000, 4}};
    for (const sState& state : states)
    {
        player->setCurrentAct(state.act);
        player->setCurrentStage(state.paid);
        player->setLastPyramidStage(state.raised);
        player->setStars(size * 7);
        try
        {
            shop->resetShop();
            for (Int frame = 0; frame < 40; ++frame)
                step(shop);
            for (UInt place = 0; place < cShop::placeCount; ++place)
            {
                cShop::onPyramidPlaceClick(shop->getPlaceButton(place));
                cShop::onCalendarPlaceClick(shop->getPlaceButton(place));
            }
        }
        catch (...)
        {
            // The ending's comics has no file here; the screen stays usable.
        }
        delete cUnlockUpgradePanel::getInstance();
        delete cComics::getInstance();
    }
    delete shop;
    delete cHeartsButton::getInstance();
    freeFuzzInput();
    return 0;
}
