// The tips manager in the shell: the start callback makes it over the shipped data, the application's post-process
// runs it after every frame (its show delay counts down), and the release callback deletes it with its views.
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "src/main/initializeAll.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TutorialsShell, TheStartCallbackMakesThePostProcessRunsAndTheReleaseDeletesTheManager)
{
    cTestWorld world;
    world.writeGeneratedData();
    sContext context;
    context.noSound = true;
    auto engine = std::make_unique<cEngine>(context);
    ASSERT_TRUE(initializeAll(nullptr));
    cTutorials* tutorials = cTutorials::getInstance();
    ASSERT_NE(tutorials, nullptr);
    EXPECT_NE(cBalance::getInstance(), nullptr);
    ASSERT_TRUE(tutorials->tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), Rect(), nullptr, true));
    tutorials->clear();
    const Float before = tutorials->getShowDelayCountdown();
    world.clock().now += 125;
    cLogic::getInstance()->process();
    cApplication::postProcess(nullptr);
    EXPECT_LT(tutorials->getShowDelayCountdown(), before);
    ASSERT_TRUE(releaseAll(nullptr));
    EXPECT_EQ(cTutorials::getInstance(), nullptr);
}
