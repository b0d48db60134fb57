// The shipped pattern lists hold an entry for every upgrade the shipped tuning table lets each pattern-driven
// special reach, so no special ever falls back to another upgrade's pattern.
#include "src/Common/cBalance.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

class SpecialPatternsTest : public cBoardLogicFixture
{
};

} // namespace

TEST_F(SpecialPatternsTest, EveryReachableUpgradeHasItsOwnPattern)
{
    startMatcher();
    startBalance();
    struct sCase
    {
        const char* name;
        UInt colour, level;
        const cBoardPatterns& list;
    };
    const sCase cases[] = {
        {"the bomb", 4, 2, matcher->getBombPatterns()},
        {"the extinguisher", 3, 2, matcher->getExtinguisherPatterns()},
        {"the frog", 2, 1, matcher->getFrogPatterns()},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_GE(ULong(c.list.getCount()), balance->getMaxUpgrade(c.colour, c.level) + 1);
    }
}
