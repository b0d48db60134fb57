// The shipped blocker files put their cage and lianas on screen: a bound or locked piece that looked free would
// take the player's presses in vain.
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Game/Board/Items/cCagedItem.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{
class BlockerViewsTest : public cBoardItemsFixture
{
};
} // namespace

// The fixture's board hangs under a bare view that is never shown: each view's own flag is what the files set.
TEST_F(BlockerViewsTest, ShippedCagesAndLianasShowOverTheirPieces)
{
    lay("0L 1C / 2D 3");
    auto* locked = at<cLockedItem>(0, 0);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(locked->getCage(), nullptr);
    EXPECT_TRUE(locked->getCage()->isOwnVisible());
    ASSERT_NE(locked->getFlare(), nullptr);
    EXPECT_TRUE(locked->getFlare()->isOwnVisible());
    for (auto [column, row] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
    {
        auto* bound = at<cCagedItem>(column, row);
        ASSERT_NE(bound, nullptr) << column << "," << row;
        EXPECT_TRUE(bound->getFront()->isOwnVisible()) << column << "," << row;
        EXPECT_TRUE(bound->getBack()->isOwnVisible()) << column << "," << row;
    }
    // A cut that leaves a liana keeps it on screen.
    auto* twice = at<cCagedItem>(0, 1);
    twice->match();
    auto* left = at<cCagedItem>(0, 1);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->getFront()->isOwnVisible());
}
