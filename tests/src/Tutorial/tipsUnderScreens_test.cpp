// Every screen that can come over a tip or replace it, with the real application, its modal layer, the level and
// shop modules, the real tips manager over the shipped catalogue and views, driven through the scripted mouse and
// keyboard as a player's hand drives them, each press quick (down and up in one frame) and slow (in two frames).
// A press outside a tip past its close block is the player's answer: the tip is done, whatever that press opened or
// left, and is not offered again. A tip that a window or a screen the program brought came over was not answered:
// it is not done, and it is offered again when its occasion comes back.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/input/eControl.h"
#include "src/Comics/cComics.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cGameModule.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Common/shellFixture.h"
#include "tests/support/buildPaths.h"
#include "tests/support/takesPress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

class TipsUnderScreensTest : public cShellFixture
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        // The shop's and the ending's scenes name the generated effect files.
        std::filesystem::create_directories(world.data() / "Effects");
        std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Effects", world.data() / "Effects",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        world.withRenderer().withInput().withFrames(0.125f).withText().withFaultyFiles().start();
        new cApplication();
        new cBalance();
        new cPlayer(u"Tester");
        tips = new cTutorials();
        new cEffectsManager();
        shop = new cShopModule(nullptr);
        level = new cGameModule();
        // A player who has seen every tip; each row lets him meet its own once more.
        for (UInt tip = 0; tip < tipCount; ++tip)
            tips->complete(static_cast<eTip>(tip));
    }
    void TearDown() override
    {
        releaseScreens();
        cShellFixture::TearDown();
    }

    // Frames as the program runs them, with the tips manager's own step.
    void frames(Int count) { programFrames(count); }
    // Frames until the condition holds, at most the count; whether it held.
    template <class F> Bool runUntil(F&& done, Int most = 400) { return runProgramUntil(done, most); }

    // The primary button pressed and released at the point, quick or slow as the row is being run.
    void press(const Vector2& at)
    {
        world.moveCursor(Int(at.x), Int(at.y));
        frames(1);
        world.inputDevices().mouseButton(0, true);
        if (!quick)
            frames(1);
        world.inputDevices().mouseButton(0, false);
        frames(1);
        // The pointer off every button and piece again.
        world.moveCursor(2, 2);
    }
    // A press on a button once it takes one; whether it did.
    Bool pressButton(cButtonPrototype* button)
    {
        if (!runUntil([button] { return takesPress(button); }, 80))
            return false;
        press(button->getPosition());
        return true;
    }
    void key(Int code)
    {
        world.inputDevices().key(code, true);
        if (!quick)
            frames(1);
        world.inputDevices().key(code, false);
        frames(1);
    }

    Bool isShowing(eTip tip) const
    {
        return tips->getCurrentTip() == tip && tips->getCurrentView() != nullptr &&
               cModalLayer::isShowing(tips->getCurrentView());
    }
    Bool isSeen(eTip tip) const
    {
        return tips->isCompleted(tip) || cPlayer::getInstance()->getTutorialShowed(static_cast<UInt>(tip));
    }
    // The player meets the tip again as one who has not seen it.
    void unsee(eTip tip)
    {
        cPlayer::getInstance()->setTutorialShowed(static_cast<UInt>(tip), false);
        tips->updateTutorial();
    }
    cView* topWindow() const { return cModalLayer::getInstance()->getTop(); }
    cYesNo* topQuestion() const { return dynamic_cast<cYesNo*>(topWindow()); }

    // The module runs its screen: a new visit, or, with keep, the one already running.
    Bool enter(cModule* module, Bool keep = false)
    {
        if (!keep || cApplication::getInstance()->getCurrentModule() != module ||
            module->getStatus() != eModuleStatus::Running)
        {
            cApplication::getInstance()->startModule(module);
            if (!runUntil([module] { return module->getStatus() != eModuleStatus::Running; }, 8))
                return false;
        }
        return runUntil([module] { return module->getStatus() == eModuleStatus::Running; });
    }
    // A level of the first act begins and its board comes to rest, playing.
    Bool enterLevel()
    {
        cPlayer& player = *cPlayer::getInstance();
        player.setCurrentAct(0);
        player.setCurrentStage(0);
        player.setLastPyramidStage(0);
        if (!enter(level, true))
            return false;
        return runUntil([] {
            const cBoard* board = cBoard::getInstance();
            const cGame* game = cGame::getInstance();
            return board != nullptr && board->isPlaying() && board->isAtRest() && game->isPlayEnabled();
        });
    }
    // The level won: its finish panel counts and then offers its Play.
    Bool winLevel()
    {
        cGame* game = cGame::getInstance();
        for (Int i = 0; i < 20 && !cBoard::getInstance()->isFinishing(); ++i)
        {
            game->takeCrystal();
            game->addScore(static_cast<Long>(game->getProgressBar()->getAim()));
            frames(1);
        }
        cFinishLevelPanel* finish = game->getFinishPanel();
        return runUntil([finish] { return finish->isVisible() && finish->isDone(); }, 800);
    }
    // From the finish panel (its Play already pressed) or the shop, to the next level at rest.
    Bool nextLevel()
    {
        if (!runUntil([this] { return shop->getStatus() == eModuleStatus::Running; }, 400))
            return false;
        return pressButton(cHeartsButton::getInstance()) && runUntil([this] {
                   const cBoard* board = cBoard::getInstance();
                   return level->getStatus() == eModuleStatus::Running && board != nullptr && board->isPlaying() &&
                          board->isAtRest();
               });
    }

    cTutorials* tips = nullptr;
    cShopModule* shop = nullptr;
    cGameModule* level = nullptr;
    Bool quick = true;
};

} // namespace

TEST_F(TipsUnderScreensTest, APressPastATipEndsItAsDoneAndAScreenTheProgramBringsOverItOffersItAgain)
{
    struct sRow
    {
        const char* name;
        eTip tip;
        // Brings the tip on show, shown past its close block unless the row says otherwise.
        std::function<void()> meet;
        // What comes over the tip or replaces it, and the player's presses there.
        std::function<void()> act;
        // Done by the player's press; else taken away.
        Bool done;
        // Brings the tip's occasion back; the tip must then come again, or stay away when done.
        std::function<void()> occasion;
    };
    const auto roundStart = [this] {
        ASSERT_TRUE(enterLevel()) << "the level never came to rest";
        unsee(Tip_ROUND_START);
        ASSERT_TRUE(runUntil([this] { return isShowing(Tip_ROUND_START); })) << "the level's first tip never came";
        // Past its one-second close block, read a moment.
        frames(12);
    };
    // The level plays on at rest: the board offers its first tip whenever the tip is possible.
    const auto levelPlays = [this] {
        ASSERT_TRUE(
            runUntil([] { return cGame::getInstance()->isPlayEnabled() && cBoard::getInstance()->isAtRest(); }, 200));
    };
    const auto pressMenu = [this] { ASSERT_TRUE(pressButton(cGame::getInstance()->getMenuButton())); };
    const auto resume = [this] { ASSERT_TRUE(pressButton(cGameMenu::getInstance()->getResumeButton())); };
    // The pause menu comes over the tip, which goes while it stands; Resume.
    const auto pausedThenResumed = [this, resume] {
        ASSERT_TRUE(runUntil([] { return cModalLayer::isShowing(cGameMenu::getInstance()); }, 8));
        frames(8);
        EXPECT_FALSE(isShowing(Tip_ROUND_START)) << "the tip stays over the paused level";
        resume();
    };
    const auto firstPaidStage = [this] {
        // A visit with two paid stages: the shop's first-enter tip comes as the first of them starts to fall.
        cPlayer& player = *cPlayer::getInstance();
        player.setCurrentAct(0);
        player.setCurrentStage(2);
        player.setLastPyramidStage(0);
        ASSERT_TRUE(enter(shop));
    };
    const auto shopTip = [this, firstPaidStage] {
        unsee(Tip_SHOP_FIRST_ENTER);
        // The shop asks for it once, at the first stage's fall, and not during the pause after a tip.
        ASSERT_TRUE(runUntil([this] { return tips->getShowDelayCountdown() < 0; }));
        firstPaidStage();
        ASSERT_TRUE(runUntil([this] { return isShowing(Tip_SHOP_FIRST_ENTER); }));
        // The stages landed: Play takes a press, the tip still on show past its close block.
        ASSERT_TRUE(runUntil([] { return takesPress(cHeartsButton::getInstance()); }));
        ASSERT_TRUE(isShowing(Tip_SHOP_FIRST_ENTER));
    };
    const sRow rows[] = {
        {"the level's \"+\" pressed past the tip: done", Tip_ROUND_START, roundStart,
         [&] {
             ASSERT_TRUE(pressButton(cGame::getInstance()->getBuyStepsButton()));
             ASSERT_TRUE(runUntil([] { return cBuyStepsPanel::getInstance()->isVisible(); }, 8));
             ASSERT_TRUE(pressButton(cBuyStepsPanel::getInstance()->getBackButton()));
         },
         true, levelPlays},
        {"the level's \"+\" pressed within the tip's close block: the panel takes it away", Tip_ROUND_START,
         [&] {
             ASSERT_TRUE(enterLevel());
             unsee(Tip_ROUND_START);
             ASSERT_TRUE(runUntil([this] { return isShowing(Tip_ROUND_START); }));
         },
         [&] {
             press(cGame::getInstance()->getBuyStepsButton()->getPosition());
             ASSERT_TRUE(runUntil([] { return cBuyStepsPanel::getInstance()->isVisible(); }, 8))
                 << "the press within the block did not open the panel";
             frames(8);
             EXPECT_FALSE(isShowing(Tip_ROUND_START)) << "the tip stays over the panel";
             ASSERT_TRUE(pressButton(cBuyStepsPanel::getInstance()->getBackButton()));
         },
         false, levelPlays},
        {"the buy-time dialog opened over the level, closed by its Back", Tip_ROUND_START, roundStart,
         [&] {
             cBuyTimeDialog* dialog = cBuyTimeDialog::getInstance();
             dialog->showModal(cGame::getInstance(), nullptr, nullptr);
             dialog->enable();
             frames(8);
             EXPECT_FALSE(isShowing(Tip_ROUND_START)) << "the tip stays over the dialog";
             ASSERT_TRUE(pressButton(dialog->getBackButton()));
         },
         false, levelPlays},
        {"a notice over the level (the progress could not be saved), answered", Tip_ROUND_START, roundStart,
         [&] {
             // A save that succeeds first: the player is told of the next fault.
             cPlayer::save();
             world.faults().diskFull = true;
             cPlayer::save();
             world.faults().diskFull = false;
             frames(8);
             ASSERT_NE(topQuestion(), nullptr) << "no notice came";
             EXPECT_FALSE(isShowing(Tip_ROUND_START)) << "the tip stays over the notice";
             ASSERT_TRUE(pressButton(topQuestion()->getYesButton()));
         },
         false, levelPlays},
        {"the pause by Escape, then Resume", Tip_ROUND_START, roundStart,
         [&] {
             key(Control::key::escape);
             pausedThenResumed();
         },
         false, levelPlays},
        {"the pause as the window goes to the background, then Resume", Tip_ROUND_START, roundStart,
         [&] {
             world.logic().setPaused(true);
             world.logic().setPaused(false);
             pausedThenResumed();
         },
         false, levelPlays},
        {"the quit question over the level, answered No", Tip_ROUND_START, roundStart,
         [&] {
             world.logic().requestExit();
             frames(8);
             ASSERT_TRUE(cApplication::getInstance()->exitQuestion);
             EXPECT_FALSE(isShowing(Tip_ROUND_START)) << "the tip stays under the question";
             ASSERT_NE(topQuestion(), nullptr);
             ASSERT_TRUE(pressButton(topQuestion()->getNoButton()));
             ASSERT_FALSE(cApplication::getInstance()->exitQuestion);
         },
         false, levelPlays},
        {"the level won under the tip, its finish panel's Play pressed", Tip_ROUND_START, roundStart,
         [&] {
             ASSERT_TRUE(winLevel()) << "the level never finished";
             EXPECT_FALSE(isShowing(Tip_ROUND_START)) << "the tip stays over the finish panel";
             ASSERT_TRUE(pressButton(cGame::getInstance()->getFinishPanel()->getHeartsButton()));
         },
         false, [&] { ASSERT_TRUE(nextLevel()); }},
        {"the level's Menu pressed past the tip, then Resume: done", Tip_ROUND_START, roundStart,
         [&] {
             pressMenu();
             ASSERT_TRUE(runUntil([] { return cModalLayer::isShowing(cGameMenu::getInstance()); }, 8));
             resume();
         },
         true, levelPlays},
        {"a tip over the finish panel, its Play pressed: done", Tip_TIME_BAR,
         [&] {
             ASSERT_TRUE(enterLevel());
             ASSERT_TRUE(winLevel());
             unsee(Tip_TIME_BAR);
             frames(30);
             ASSERT_TRUE(tips->tryShowTip(Tip_TIME_BAR, 0, cGame::getInstance()->getTimeBarControl()->getPosition(),
                                          Rect{}, nullptr, true));
             frames(12);
         },
         [&] { ASSERT_TRUE(pressButton(cGame::getInstance()->getFinishPanel()->getHeartsButton())); }, true,
         // The next level's board offers the time bar's tip as soon as it rests, unless it is done.
         [&] { ASSERT_TRUE(nextLevel()); }},
        {"the shop's Play pressed past its first-enter tip: done", Tip_SHOP_FIRST_ENTER, shopTip,
         [&] {
             ASSERT_TRUE(pressButton(cHeartsButton::getInstance()));
             ASSERT_TRUE(runUntil([this] { return level->getStatus() == eModuleStatus::Running; }));
         },
         // The next visit's first paid stage asks for it again, unless it is done.
         true, firstPaidStage},
        {"the shop left by the program under its first-enter tip", Tip_SHOP_FIRST_ENTER, shopTip,
         [&] {
             cApplication::getInstance()->startModule(level);
             frames(8);
             EXPECT_FALSE(isShowing(Tip_SHOP_FIRST_ENTER)) << "the tip stays as the shop goes";
             ASSERT_TRUE(runUntil([this] { return level->getStatus() == eModuleStatus::Running; }));
         },
         false, firstPaidStage},
        {"the shop's Play pressed past the calendar's tip: done", Tip_BUILD_CALENDAR,
         [&] {
             // The last block of the third act falls; its answer unlocks the calendar's colour and asks for the
             // calendar's tip, which nothing asks for again.
             unsee(Tip_BUILD_CALENDAR);
             cPlayer& player = *cPlayer::getInstance();
             for (UInt act = 0; act < 4; ++act)
                 player.setActComplete(act, act < 2);
             player.setCurrentAct(2);
             player.setCurrentStage(7);
             player.setLastPyramidStage(6);
             player.setEarnedStars(0);
             player.setStars(0);
             for (UInt c = 0; c < cShop::colorCount; ++c)
                 player.setItemAvailable(c, 0, c != 5);
             ASSERT_TRUE(enter(shop));
             ASSERT_TRUE(runUntil(
                 [] {
                     return takesPress(cUnlockUpgradePanel::getInstance() != nullptr
                                           ? cUnlockUpgradePanel::getInstance()->getNoButton()
                                           : nullptr);
                 },
                 800))
                 << "the act's unlock panel never came";
             ASSERT_TRUE(pressButton(cUnlockUpgradePanel::getInstance()->getNoButton()));
             ASSERT_TRUE(runUntil([this] { return isShowing(Tip_BUILD_CALENDAR); }, 40));
             frames(8);
         },
         [&] {
             ASSERT_TRUE(pressButton(cHeartsButton::getInstance()));
             ASSERT_TRUE(runUntil([this] { return level->getStatus() == eModuleStatus::Running; }));
         },
         true, nullptr},
    };
    for (const sRow& row : rows)
        for (Bool speed : {true, false})
        {
            quick = speed;
            SCOPED_TRACE(std::string(row.name) + (quick ? ", a quick press" : ", a slow press"));
            row.meet();
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(isShowing(row.tip));
            ASSERT_FALSE(isSeen(row.tip));

            row.act();
            if (HasFatalFailure())
                return;
            if (row.done)
            {
                EXPECT_TRUE(tips->isCompleted(row.tip)) << "answered, yet not done";
                EXPECT_TRUE(cPlayer::getInstance()->getTutorialShowed(static_cast<UInt>(row.tip)))
                    << "answered, yet the player's file does not keep it";
            }
            else
                EXPECT_FALSE(isSeen(row.tip)) << "taken away, yet done";
            if (row.occasion == nullptr)
                continue;
            row.occasion();
            if (HasFatalFailure())
                return;
            // Past the show delay with the occasion back, the tip is on show again unless it is done.
            const Bool again = runUntil([&] { return isShowing(row.tip); }, 80);
            if (row.done)
            {
                EXPECT_FALSE(again) << "done, yet offered again";
                continue;
            }
            if (!again)
            {
                ADD_FAILURE() << "taken away, yet never offered again";
                continue;
            }
            EXPECT_FALSE(isSeen(row.tip));
            // The player ends it himself with its OK: done.
            frames(12);
            ASSERT_TRUE(pressButton(tips->getCurrentView()->getOkButton()));
            EXPECT_TRUE(tips->isCompleted(row.tip));
        }
}
