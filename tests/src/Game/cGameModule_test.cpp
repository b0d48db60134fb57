#include "src/Game/cGameModule.h"

#include "engine/stores/cProfile.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cStartLevelCounter.h"
#include "src/Game/cTimeBar.h"
#include "src/MainMenu/cOptions.h"
#include "tests/src/Common/shellFixture.h"

namespace
{

class GameModuleTest : public cShellFixture
{
protected:
    void SetUp() override
    {
        begin();
        new cBalance();
        new cPlayer(u"Tester");
        application = new cApplication();
        module = new cGameModule();
    }
    void TearDown() override
    {
        cShellFixture::TearDown();
        delete cPlayer::getInstance();
        delete cBalance::getInstance();
        cProfile::initFunc = nullptr;
    }
    void runUntilRunning()
    {
        for (Int i = 0; i < 200 && module->getStatus() != eModuleStatus::Running; ++i)
            frames(1);
        ASSERT_EQ(module->getStatus(), eModuleStatus::Running);
    }
    cApplication* application = nullptr;
    cGameModule* module = nullptr;
};

TEST_F(GameModuleTest, AnEntryPreloadsTheBackgroundMakesTheScreensAndStartsTheLevel)
{
    const UInt back = cGame::getNextBackNumber();
    application->startModule(module);
    runUntilRunning();
    cGame* game = cGame::getInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getBackNumber(), back);
    const String folder = cGameModule::backFolder(back);
    // The background the screen shows was loaded with the module.
    EXPECT_NE(world.cache().getLoadedResource(folder + "/back.png"), nullptr);
    ASSERT_NE(cBoard::getInstance(), nullptr);
    EXPECT_EQ(cBoard::getInstance()->getParent(), game);
    EXPECT_NE(cGameMenu::getInstance(), nullptr);
    EXPECT_FALSE(cGameMenu::getInstance()->isOwnVisible());
    EXPECT_NE(cOptions::getInstance(), nullptr);
    ASSERT_NE(cBuyTimeDialog::getInstance(), nullptr);
    EXPECT_FALSE(cBuyTimeDialog::getInstance()->isOwnVisible());
    EXPECT_TRUE(game->isVisible());
    EXPECT_TRUE(game->isEnabled());
    // The count-down runs; when it ends the time bar counts the moves of the stage.
    EXPECT_TRUE(game->getStartCounter()->isOwnVisible());
    for (Int i = 0; i < 80 && game->getStartCounter()->isOwnVisible(); ++i)
        frames(1);
    EXPECT_FALSE(game->getStartCounter()->isOwnVisible());
    EXPECT_TRUE(game->getTimeBar()->isEnabled());
    EXPECT_EQ(game->getTimeBar()->value, cBalance::getInstance()->getStartTime());
    // The board slides in and plays.
    cBoard* board = cBoard::getInstance();
    for (Int i = 0; i < 400 && !board->isPlaying(); ++i)
        frames(1);
    EXPECT_TRUE(board->isPlaying());
    EXPECT_EQ(cGameModule::backFolder(7), String());
}

} // namespace
