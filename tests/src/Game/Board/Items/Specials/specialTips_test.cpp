/*
 * Checks that each special that has a tutorial tip offers it to the tips manager only when a
 * manager exists, and offers nothing when there is none. The first-show hook (checkTutorialShow)
 * withholds a tip the manager has marked complete, while the reshow hook (reshowTutorial) puts it
 * up again. Calls are dispatched by the item's dynamic type, so an item of none of the three
 * special classes gets no call at all. The manager is created mid-test and only torn down by the
 * fixture, together with the itemLogic hook the test replaces.
 */
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Items/Specials/cSortItem.h"
#include "src/Game/Board/Items/Specials/cUltraItem.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class SpecialTipsTest : public cBoardItemsFixture
{
protected:
    // Clears and deletes any tips manager the test created and restores the default hooks before
    // the board fixture tears down, so no later test inherits a manager or the replaced itemLogic
    // hook.
    void TearDown() override
    {
        if (cTutorials* tips = cTutorials::getInstance())
        {
            tips->clear();
            delete tips;
        }
        cTutorials::hooks = sTipHooks();
        cBoardItemsFixture::TearDown();
    }
};

} // namespace

TEST_F(SpecialTipsTest, EachSpecialOffersItsTipAndShowsItAgainOnlyWhenTheTipsManagerExists)
{
    // Column order matches the cases table below: one special per column, all on row 0.
    lay("5^2 2^2 1^2 1^2u1 1^2u2 / 0 3 4 0 3");
    struct sCase
    {
        const char* name;
        UInt column;
        eTip tip; // Tip_NONE: the item offers none
    };
    const sCase cases[] = {
        {"lightning", 0, Tip_LIGHTING_ELEMENT}, {"sort", 1, Tip_SORT_ELEMENT},         {"ultra", 2, Tip_ULTRA_ELEMENT},
        {"colour bomb", 3, Tip_ULTRA2_ELEMENT}, {"stronger colour bomb", 4, Tip_NONE},
    };
    // `again` picks reshowTutorial over checkTutorialShow; an item that is none of the three
    // special classes gets no call, which is how the last case offers Tip_NONE.
    auto hooks = [](cItem* item, Bool again) {
        if (auto* lightning = dynamic_cast<cLightningItem*>(item))
            again ? lightning->reshowTutorial() : lightning->checkTutorialShow();
        else if (auto* sort = dynamic_cast<cSortItem*>(item))
            again ? sort->reshowTutorial() : sort->checkTutorialShow();
        else if (auto* ultra = dynamic_cast<cUltraItem*>(item))
            again ? ultra->reshowTutorial() : ultra->checkTutorialShow();
    };

    // Without the tips manager every hook does nothing.
    for (const sCase& c : cases)
    {
        hooks(at(c.column, 0), false);
        hooks(at(c.column, 0), true);
    }

    auto* tips = new cTutorials();
    // The manager reaches an item's basic part through this hook; returning the item itself is
    // enough because a cItem converts to cBasicItem*.
    cTutorials::hooks.itemLogic = [](cItem* item) -> cBasicItem* { return item; };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing before each case makes the current tip reflect only this case's call.
        tips->clear();
        hooks(at(c.column, 0), true);
        EXPECT_EQ(tips->getCurrentTip(), c.tip);
        if (c.tip == Tip_NONE)
            continue;
        // A completed tip is not offered again, but shown again on request.
        tips->clear();
        // Once a tip is marked complete, the first-show hook leaves the current tip at Tip_NONE,
        // while the reshow hook still sets it.
        tips->complete(c.tip);
        hooks(at(c.column, 0), false);
        EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
        hooks(at(c.column, 0), true);
        EXPECT_EQ(tips->getCurrentTip(), c.tip);
    }
}
