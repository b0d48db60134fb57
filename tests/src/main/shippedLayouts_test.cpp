// Every shipped layout a screen of the game loads names only keys its view knows, and every file it names is there:
// the real start over the game's data and the build's generated files, then each module entered in turn with the
// windows it opens, and a level played from its start to its finish panel. The syslog of each row carries no
// "unknown key" line and no missing file.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cLogic.h"
#include "engine/text/conversions.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameModule.h"
#include "src/Game/cProgressBar.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/main/initializeAll.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

class ShippedLayoutsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        context.noSound = true;
        engine = std::make_unique<cEngine>(context);
    }
    void TearDown() override
    {
        releaseAll(nullptr);
        engine.reset();
    }

    // One frame 1/8 s after the last one.
    void frame()
    {
        world.clock().now += 125;
        cLogic::getInstance()->process();
        cApplication::postProcess(nullptr);
    }
    Bool runUntil(const std::function<Bool()>& condition, Int limit = 800)
    {
        for (Int i = 0; i < limit && !condition(); ++i)
            frame();
        return condition();
    }
    Bool enter(cModule* module)
    {
        cApplication::getInstance()->startModule(module);
        return runUntil([module] { return module->getStatus() == eModuleStatus::Running; });
    }

    static String syslog()
    {
        return cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    }

    cTestWorld world;
    sContext context;
    std::unique_ptr<cEngine> engine;
};

} // namespace

TEST_F(ShippedLayoutsTest, EveryScreenLoadsItsLayoutWithoutAnUnknownKeyOrAMissingFile)
{
    struct sRow
    {
        const char* screens;
        std::function<void()> open;
    };
    const sRow rows[] = {
        {"the logos, the loading screen and the menus",
         [&] {
             ASSERT_TRUE(initializeAll(nullptr));
             ASSERT_TRUE(runUntil([] { return cMenuModule::getInstance()->getStatus() == eModuleStatus::Running; }));
             // A player owning every piece at every level: the board loads every item file.
             if (cPlayer::getInstance() == nullptr)
                 new cPlayer(u"Tester");
             for (UInt colour = 0; colour < 6; ++colour)
                 for (UInt level = 0; level < 3; ++level)
                     cPlayer::getInstance()->setItemAvailable(colour, level, true);
         }},
        {"the shop, its scroll, its enemy and its unlock panels",
         [&] {
             ASSERT_TRUE(enter(cShopModule::getInstance()));
             cShop* shop = cShop::getInstance();
             ASSERT_NE(shop, nullptr);
             shop->showUnlockUpgradePanel(0);
             delete cUnlockUpgradePanel::getInstance();
             shop->showUnlockElementPanel(1);
             delete cUnlockUpgradePanel::getInstance();
             for (UInt colour = 0; colour < cScroll::colorCount; ++colour)
                 iScroll::getInstance()->showModal(colour);
         }},
        {"a level from its start to its finish panel",
         [&] {
             ASSERT_TRUE(enter(cGameModule::getInstance()));
             ASSERT_TRUE(runUntil([] { return cBoard::getInstance()->isPlaying(); }));
             cGame* game = cGame::getInstance();
             ASSERT_NE(cBuyStepsPanel::getInstance(), nullptr);
             // The aim reached at once, every crystal opened on the way: the level ends and the panel counts.
             cProgressBar* bar = game->getProgressBar();
             for (UInt n = 0; n < bar->getSocketCount(); ++n)
                 game->takeCrystal();
             game->addScore(Long(bar->getAim()) + 1);
             ASSERT_TRUE(runUntil([game] { return game->getFinishPanel()->isDone(); }));
         }},
        {"the questions and notices over the menus",
         [&] {
             ASSERT_TRUE(enter(cMenuModule::getInstance()));
             for (const char* file : {"UI/YesNoContinue.xml", "UI/YesNoDelete.xml", "UI/WindowCorrupted.xml",
                                      "UI/ProfileCorrupted.xml", "UI/SaveFailed.xml", "UI/LevelSaveCorrupted.xml"})
                 delete new cYesNo(nullptr, file);
         }},
        {"the player list, opened by the menu's players button",
         [&] {
             cMainMenu* menu = cMainMenu::getInstance();
             ASSERT_NE(menu, nullptr);
             cMainMenu::onClickLayer(menu->getProfilesButton());
             ASSERT_NE(cScrollableSelectProfile::getInstance(), nullptr);
             frame();
             delete cScrollableSelectProfile::getInstance();
         }},
        {"the comics",
         [&] {
             new cComics(0);
             ASSERT_TRUE(enter(cComicsModule::getInstance()));
             for (Int i = 0; i < 40; ++i)
                 frame();
         }},
    };
    for (const sRow& row : rows)
    {
        SCOPED_TRACE(row.screens);
        const size_t before = syslog().size();
        row.open();
        const String lines = syslog().substr(before);
        EXPECT_EQ(lines.find("unknown key"), String::npos) << lines;
        EXPECT_EQ(lines.find("not found"), String::npos) << lines;
        if (HasFatalFailure())
            return;
    }
}
