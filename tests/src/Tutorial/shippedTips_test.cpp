// The shipped tips load with the fonts and textures the build bakes: all 43 tips have a text from the string table
// (the calendar's with its "%d"), both views read every key of their layouts and name pictures that exist, and a
// tip shown on the board's view puts its parts on screen.
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cScavenger.h"
#include "engine/text/conversions.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ShippedTips, EveryTipAndBothViewsLoadFromTheGameData)
{
    namespace fs = std::filesystem;
    cTestWorld world;
    for (const char* folder : {"fonts", "textures"})
        fs::copy(fs::path(BuildPaths::bakedData()) / folder, world.install / "Data" / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    sContext context;
    context.noSound = true;
    {
        cEngine engine(context);
        auto* manager = new cTutorials();
        EXPECT_EQ(cTutorials::screenCenterX, 400);
        EXPECT_EQ(cTutorials::screenCenterY, 300);
        for (UInt i = 0; i < tipCount; ++i)
        {
            SCOPED_TRACE(TIP_NAMES[i]);
            const WString& text = manager->getTipInfo(static_cast<eTip>(i)).Text;
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(toString(text).rfind("TIP_", 0), String::npos);
        }
        EXPECT_NE(toString(manager->getTipInfo(Tip_CLICK_CALENDAR).Text).find("%d"), String::npos);
        EXPECT_TRUE(manager->getView(0)->hasRectArrows());
        EXPECT_FALSE(manager->getView(1)->hasRectArrows());
        // The tips switched off are done for everyone.
        EXPECT_TRUE(manager->isCompleted(Tip_Some));
        EXPECT_FALSE(manager->isCompleted(Tip_ROUND_START));

        ASSERT_TRUE(
            manager->tryShowTip(Tip_ROUND_START, 0, Vector2(232, 232), Rect{200, 200, 264, 264}, nullptr, false));
        cBlockingTip* view = manager->getCurrentView();
        EXPECT_TRUE(view->getTextGround()->isVisible());
        EXPECT_FALSE(view->getTextControl()->getLines().empty());
        for (UInt i = 0; i < 4; ++i)
            EXPECT_TRUE(view->getRectArrow(i)->isVisible());
        manager->clear();
        delete manager;
        cScavenger::freeAll();
    }
    EXPECT_TRUE(world.windows().messageBoxes.empty());
    const String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    EXPECT_EQ(log.find("not found"), String::npos) << log;
    EXPECT_EQ(log.find("nknown"), String::npos) << log;
}
