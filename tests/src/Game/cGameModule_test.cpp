#include "src/Game/cGameModule.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cStartLevelCounter.h"
#include "src/Game/cTimeBar.h"
#include "src/MainMenu/cOptions.h"
#include "tests/src/Common/shellFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{

// A module with nothing of its own, to leave the level module for.
class cIdleModule : public cModule
{
public:
    cIdleModule() : cModule("Modules/Idle.xml") {}
    UInt getUnionCount() const override { return 1; }
};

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
    // Leaves the level module for the idle one and runs until that one runs.
    void leave()
    {
        if (!idle)
            idle = std::make_unique<cIdleModule>();
        application->startModule(idle.get());
        for (Int i = 0; i < 200 && idle->getStatus() != eModuleStatus::Running; ++i)
            frames(1);
        ASSERT_EQ(idle->getStatus(), eModuleStatus::Running);
        cScavenger::freeAll();
    }
    cApplication* application = nullptr;
    cGameModule* module = nullptr;
    // Goes after the application that may still hold it.
    std::unique_ptr<cIdleModule> idle;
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

// The level module's screens that exist now, by initials in the order its steps make them: G the level screen,
// B the board, M the pause menu, O the options, T the buy-time dialog.
String screens()
{
    String made;
    const std::pair<char, Bool> parts[] = {{'G', cGame::getInstance() != nullptr},
                                           {'B', cBoard::getInstance() != nullptr},
                                           {'M', cGameMenu::getInstance() != nullptr},
                                           {'O', cOptions::getInstance() != nullptr},
                                           {'T', cBuyTimeDialog::getInstance() != nullptr}};
    for (const auto& [initial, exists] : parts)
        if (exists)
            made += initial;
    return made;
}

TEST_F(GameModuleTest, EachCreationStepMakesOneScreenOnItsOwnFrameAndTheScreenWaitsForTheRun)
{
    application->startModule(module);
    std::vector<String> seen{screens()};
    Bool shownBeforeRun = false;
    for (Int i = 0; i < 200 && module->getStatus() != eModuleStatus::Running; ++i)
    {
        frames(1);
        if (seen.back() != screens())
            seen.push_back(screens());
        if (module->getStatus() == eModuleStatus::Prepared)
        {
            shownBeforeRun = cGame::getInstance()->isOwnVisible();
            EXPECT_FALSE(cGame::getInstance()->isEnabled()) << "prepared, the screen shows but does not play yet";
        }
    }
    ASSERT_EQ(module->getStatus(), eModuleStatus::Running);
    EXPECT_EQ(seen, (std::vector<String>{"", "G", "GB", "GBM", "GBMO", "GBMOT"}));
    EXPECT_TRUE(shownBeforeRun);
    EXPECT_TRUE(cGame::getInstance()->isEnabled());
}

TEST_F(GameModuleTest, LeavingDiscardsTheScreensAndTheNextEntryContinuesTheSavedLevelOnTheNextBackground)
{
    application->startModule(module);
    runUntilRunning();
    cBoard* board = cBoard::getInstance();
    for (Int i = 0; i < 400 && !board->isPlaying(); ++i)
        frames(1);
    ASSERT_TRUE(board->isPlaying());
    cGame* game = cGame::getInstance();
    const UInt firstBack = game->getBackNumber();
    game->addScore(50);
    ASSERT_EQ(game->getScore(), 50);
    game->saveGame();
    ASSERT_TRUE(cGame::isSaveGameExist());

    leave();
    EXPECT_EQ(screens(), "") << "every screen of the level module went with it";
    EXPECT_EQ(module->getStatus(), eModuleStatus::Hibernating);

    // The backgrounds run 1, 3, 2, 4: the second entry loads the one after the first.
    const UInt order[] = {1, 3, 2, 4};
    const UInt at = UInt(std::find(std::begin(order), std::end(order), firstBack) - std::begin(order));
    const UInt secondBack = order[(at + 1) % 4];
    EXPECT_EQ(cGame::getNextBackNumber(), secondBack);
    application->startModule(module);
    runUntilRunning();
    game = cGame::getInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getBackNumber(), secondBack);
    EXPECT_NE(world.cache().getLoadedResource(cGameModule::backFolder(secondBack) + "/back.png"), nullptr);
    // The saved level goes on: its progress is back.
    EXPECT_EQ(game->getProgressBar()->getProgress(), 50.0f);
    EXPECT_EQ(game->getScore(), 50);
    leave();
}

// The column beside the board as one line: the level's number and goal, the number in the rings and the word under
// it, each ring shown or not with its fill, and the crystals to collect.
String columnLine(const cGame& game)
{
    const cTimeBar* bar = game.getTimeBar();
    String line = toString(game.getLevelText()->getText()) + " | " + toString(game.getGoalText()->getText()) + " | " +
                  toString(bar->getTimeText()->getText()) + " " + toString(game.getMovesText()->getText()) + " |";
    for (const cProgressRadial* ring : {bar->getGoldRing(), bar->getSilverRing(), bar->getBronzeRing()})
        line += ring->isOwnVisible() ? " " + std::to_string(cTimeBar::fillOf(ring)) : String(" -");
    return line + " | crystals " + toString(game.getCrystalsText()->getText());
}

// The level screen shows as the fade from black begins, and the level starts when the fade ends: from the fade's
// first frame the column shows the level that starts then, as it stands when it starts, whether a new level or a
// saved one continued (three moves played in it).
TEST_F(GameModuleTest, TheColumnShowsTheLevelsOwnGoalAndMovesFromTheFadesFirstFrame)
{
    world.withText();
    world.start();
    const std::pair<const char*, Int> rows[] = {{"a new level", 0}, {"a saved level continued", 3}};
    for (const auto& [name, played] : rows)
    {
        SCOPED_TRACE(name);
        application->startModule(module);
        std::vector<String> fade;
        for (Int i = 0; i < 200 && module->getStatus() != eModuleStatus::Running; ++i)
        {
            frames(1);
            if (module->getStatus() == eModuleStatus::Prepared && cGame::getInstance()->isVisible())
                fade.push_back(columnLine(*cGame::getInstance()));
        }
        ASSERT_EQ(module->getStatus(), eModuleStatus::Running);
        ASSERT_FALSE(fade.empty()) << "no frame of the fade";
        cGame* game = cGame::getInstance();
        const String started = columnLine(*game);
        const auto differs =
            std::find_if(fade.begin(), fade.end(), [&](const String& seen) { return seen != started; });
        EXPECT_TRUE(differs == fade.end())
            << "frame " << (differs - fade.begin()) << " of " << fade.size() << " of the fade shows \""
            << (differs != fade.end() ? *differs : String()) << "\"; the level starts with \"" << started << "\"";
        const cBalance* balance = cBalance::getInstance();
        EXPECT_EQ(game->getGoalText()->getText(),
                  u"of " + toWString(static_cast<Int>(balance->getCurrentWinScores())) + u" to win");
        EXPECT_EQ(game->getTimeBar()->value, balance->getStartTime() - static_cast<Float>(played));
        if (played == 0)
        {
            // Three moves played, then the level is saved and left.
            cBoard* board = cBoard::getInstance();
            for (Int i = 0; i < 400 && !board->isPlaying(); ++i)
                frames(1);
            ASSERT_TRUE(board->isPlaying());
            for (Int move = 0; move < 3; ++move)
                game->decStep();
            game->saveGame();
            ASSERT_TRUE(cGame::isSaveGameExist());
        }
        leave();
    }
}

// A won level leaves no save to continue: the level that the player's save wrote while it played (as a pause
// writes it) is gone once the level is won, the player's save at the finish panel (as the game closes) writes none,
// and the next entry starts a new level.
TEST_F(GameModuleTest, AWonLevelLeavesNoSaveToContinue)
{
    application->startModule(module);
    runUntilRunning();
    cGame* game = cGame::getInstance();
    cBoard* board = cBoard::getInstance();
    for (Int i = 0; i < 400 && !board->isPlaying(); ++i)
        frames(1);
    ASSERT_TRUE(board->isPlaying());
    game->addScore(10);
    cPlayer::save();
    ASSERT_TRUE(cGame::isSaveGameExist());
    // The level is won: the crystals are collected and the aim reached.
    for (Int i = 0; i < 20 && !board->isFinishing(); ++i)
    {
        game->takeCrystal();
        game->addScore(static_cast<Long>(game->getProgressBar()->getAim()));
    }
    ASSERT_TRUE(board->isFinishing());
    for (Int i = 0; i < 800 && !game->getFinishPanel()->isVisible(); ++i)
        frames(1);
    EXPECT_TRUE(game->getFinishPanel()->isVisible());
    cPlayer::save();
    EXPECT_FALSE(cGame::isSaveGameExist());
    EXPECT_FALSE(std::filesystem::exists(world.user() / cGame::getSaveFileName()));
    leave();
    application->startModule(module);
    runUntilRunning();
    EXPECT_EQ(cGame::getInstance()->getProgressBar()->getProgress(), 0.0f);
    EXPECT_EQ(cGame::getInstance()->getScore(), 0);
    leave();
}

// The level as a player meets it on entering the level module. Without a save it starts at once. With a save that
// fails its checks the notice comes first, in the words of what became of the file, and the level waits beneath
// it; a window closed over the notice asks its question, whose No brings the notice back; a window closed while the
// screen fades in or the board slides in asks its question first. After the OK (or the No) the level starts as any
// new level does, whole, from the frame it takes play: the start cue, the count-down's 3, 2, 1 and Go in order with
// the words of the goal and the score standing by the bar, the board playing at rest with every cell filled, and a
// move taken and counted.
TEST_F(GameModuleTest, ANewLevelStartsWhateverCameBeforeItsFirstMove)
{
    world.withText().withFaultyFiles();
    world.start();
    const std::unique_ptr<cGameSounds> sounds = std::make_unique<cGameSounds>();
    enum class eBefore
    {
        nothing,
        damagedSave,
        damagedSaveThatStays,
        exitQuestionOverTheNotice,
        exitQuestionWhileFadingIn,
        exitQuestion
    };
    struct sCase
    {
        const char* name;
        eBefore before;
        // The question's words, none for nothing before the level.
        const char16_t* question;
    };
    const sCase cases[] = {
        {"a new level", eBefore::nothing, nullptr},
        {"a damaged save, set aside", eBefore::damagedSave,
         u"The level in play could not be read.\nA copy was kept; a new level starts."},
        {"a damaged save that cannot be moved", eBefore::damagedSaveThatStays,
         u"The level in play could not be read.\nThe file was left where it is;\na new level starts."},
        {"a damaged save, the window closed over its notice and No", eBefore::exitQuestionOverTheNotice,
         u"The level in play could not be read.\nA copy was kept; a new level starts."},
        {"the window closed while the screen fades in, and No", eBefore::exitQuestionWhileFadingIn,
         u"Do you really want to quit?"},
        {"the window closed while the board slides in, and No", eBefore::exitQuestion, u"Do you really want to quit?"},
    };
    const String quitText = "Do you really want to quit?";
    const std::filesystem::path save = world.user() / cGame::getSaveFileName();
    const auto enterAndPlay = [&](const sCase& c) {
        if (c.before == eBefore::damagedSave || c.before == eBefore::damagedSaveThatStays ||
            c.before == eBefore::exitQuestionOverTheNotice)
        {
            std::filesystem::create_directories(save.parent_path());
            std::ofstream(save, std::ios::binary) << "bad";
            world.files().setUserFile(cGame::getSaveFileName());
        }
        world.faults().failRename = c.before == eBefore::damagedSaveThatStays;
        world.trace().clear();
        application->startModule(module);
        if (c.before == eBefore::exitQuestionWhileFadingIn)
        {
            // The screen shows as the fade from black begins; the level starts when the fade ends.
            const auto shown = [&] { return cGame::getInstance() != nullptr && cGame::getInstance()->isVisible(); };
            for (Int i = 0; i < 200 && !shown(); ++i)
                frames(1);
            ASSERT_TRUE(shown());
            ASSERT_EQ(module->getStatus(), eModuleStatus::Prepared);
            cApplication::onAppFinish();
        }
        runUntilRunning();
        world.faults().failRename = false;
        if (c.before == eBefore::exitQuestion)
            cApplication::onAppFinish();
        cGame* game = cGame::getInstance();
        cBoard* board = cBoard::getInstance();
        const auto startCues = [&] { return world.trace().count(Engine::traceChannel::sound, "StartLevel"); };
        if (c.before == eBefore::exitQuestionOverTheNotice)
        {
            // The window closed over the notice: the question comes over it, and its No brings the notice back.
            ASSERT_EQ(questions().size(), 1u);
            cApplication::onAppFinish();
            frames(8);
            cYesNo* quit = nullptr;
            for (cView* view : questions())
                if (auto* asked = static_cast<cYesNo*>(view); toString(asked->getText()->getText()) == quitText)
                    quit = asked;
            ASSERT_NE(quit, nullptr);
            cApplication::onExitCancel(quit);
            frames(8);
        }
        if (c.question != nullptr)
        {
            ASSERT_EQ(questions().size(), 1u);
            auto* question = static_cast<cYesNo*>(questions().front());
            EXPECT_EQ(question->getText()->getText(), c.question);
            // Forty seconds later the question still stands and the level still waits: no cue, no play, and on
            // every frame the count-down stands beneath the question dimmed and still on its 3 (the first frame on
            // which it does not is told).
            const cStartLevelCounter* counter = game->getStartCounter();
            Bool told = false;
            for (Int i = 0; i < 320; ++i)
            {
                const Bool held = counter->isVisible() && !counter->isEnabled() && counter->getAlpha() == 0.4f &&
                                  counter->getAnimFrame() == 0;
                if (!held && !told)
                {
                    told = true;
                    EXPECT_TRUE(held) << "frame " << i << ": count-down shown " << counter->isVisible() << ", enabled "
                                      << counter->isEnabled() << ", alpha " << counter->getAlpha() << ", number "
                                      << counter->getAnimFrame();
                }
                frames(1);
            }
            ASSERT_EQ(questions().size(), 1u);
            EXPECT_FALSE(board->isPlaying());
            EXPECT_FALSE(game->isPlayEnabled());
            EXPECT_EQ(startCues(), 0);
            if (toString(question->getText()->getText()) == quitText)
                cApplication::onExitCancel(question);
            else
                cYesNo::onYes(question->getYesButton());
        }
        // The count-down runs out and the board comes to rest full, playing. The counter's numbers are taken on
        // every frame it runs at full strength; the words by the bar on the first frame the level takes play.
        cStartLevelCounter* counter = game->getStartCounter();
        cProgressBar* bar = game->getProgressBar();
        std::vector<UInt> numbers;
        Bool wordsTaken = false;
        const auto started = [&] { return board->isPlaying() && board->isAtRest() && game->getTimeBar()->isEnabled(); };
        for (Int i = 0; i < 800 && !started(); ++i)
        {
            frames(1);
            if (counter->isVisible() && counter->isEnabled() && counter->getAlpha() == 1.0f &&
                (numbers.empty() || numbers.back() != counter->getAnimFrame()))
                numbers.push_back(counter->getAnimFrame());
            if (!wordsTaken && game->isPlayEnabled())
            {
                wordsTaken = true;
                for (cTextLine* words : {bar->getAimCaption(), bar->getProgressCaption()})
                {
                    EXPECT_TRUE(words->isVisible()) << toString(words->getText());
                    EXPECT_GE(words->getAlpha(), 1.0f) << toString(words->getText());
                }
            }
        }
        ASSERT_TRUE(started()) << "board state " << board->getState() << ", at rest " << board->isAtRest()
                               << ", count-down over " << game->getTimeBar()->isEnabled();
        EXPECT_TRUE(wordsTaken);
        EXPECT_EQ(numbers, (std::vector<UInt>{0, 1, 2, 3})) << "3, 2, 1 and Go, each in its turn";
        EXPECT_TRUE(questions().empty());
        EXPECT_EQ(startCues(), 1);
        const std::vector<cBasicCell*>& cells = board->getCells();
        EXPECT_TRUE(
            std::all_of(cells.begin(), cells.end(), [](cBasicCell* cell) { return cell->getItem() != nullptr; }));
        // A swap that lines up three costs one move and scores.
        cBasicItem::sPossibleMove move;
        ASSERT_TRUE(board->getPossibleMove(move));
        const Float moves = game->getTimeBar()->value;
        dynamic_cast<cItem*>(move.first)->select();
        dynamic_cast<cItem*>(move.second)->select();
        frames(1);
        for (Int i = 0; i < 800 && !board->isAtRest(); ++i)
            frames(1);
        EXPECT_TRUE(board->isAtRest());
        EXPECT_EQ(game->getTimeBar()->value, moves - 1);
        EXPECT_GT(game->getScore(), 0);
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(save);
        enterAndPlay(c);
        for (cView* question : questions())
            delete question;
        leave();
    }
}

// A pause takes the board up and the slide back brings it down into the same level: the level's progress towards
// the achievement of every colour's top piece in one level (the colours whose top piece the level made) is the same
// after the pause, so the last colour's top piece grants it. Rows: the pause menu opened by the Menu button and
// closed by Resume, the window losing the focus (which opens that menu) and Resume, and the window closed and the
// quit question answered No.
TEST_F(GameModuleTest, APauseKeepsTheLevelsProgressTowardsEveryColoursTopPiece)
{
    world.withText();
    world.start();
    enum class ePause
    {
        menuButton,
        focusLost,
        exitQuestion
    };
    const std::pair<const char*, ePause> cases[] = {
        {"the Menu button, then Resume", ePause::menuButton},
        {"the focus lost, then Resume", ePause::focusLost},
        {"the window closed, then No", ePause::exitQuestion},
    };
    for (const auto& [name, pause] : cases)
    {
        SCOPED_TRACE(name);
        application->startModule(module);
        runUntilRunning();
        cGame* game = cGame::getInstance();
        cBoard* board = cBoard::getInstance();
        cPlayer* player = cPlayer::getInstance();
        player->setMakeAllTopItemsPerGame(false);
        const auto playing = [&] { return board->isPlaying() && board->isAtRest() && board->isEnabled(); };
        for (Int i = 0; i < 800 && !playing(); ++i)
            frames(1);
        ASSERT_TRUE(playing());
        // The level made the top piece of every colour but the last.
        for (Int colour = 0; colour < 5; ++colour)
            board->putMaximumUpdate(colour);

        if (pause == ePause::menuButton)
            cGame::OnButton(game->getMenuButton());
        else if (pause == ePause::focusLost)
            cApplication::onAppPaused();
        else
            cApplication::onAppFinish();
        for (Int i = 0; i < 120 && board->isOwnVisible(); ++i)
            frames(1);
        ASSERT_FALSE(board->isOwnVisible()) << "the board taken up";
        if (pause == ePause::exitQuestion)
        {
            ASSERT_EQ(questions().size(), 1u);
            cApplication::onExitCancel(questions().front());
        }
        else
        {
            cGameMenu* menu = cGameMenu::getInstance();
            ASSERT_TRUE(menu->isVisible());
            cGameMenu::onButton(menu->getResumeButton());
        }
        for (Int i = 0; i < 800 && !(playing() && board->isShown() && !board->isAnimated()); ++i)
            frames(1);
        ASSERT_TRUE(playing() && board->isShown() && !board->isAnimated()) << "the board back in play";

        for (UInt colour = 0; colour < 5; ++colour)
            EXPECT_TRUE(board->isTopReached(colour)) << "colour " << colour << " forgotten by the pause";
        EXPECT_FALSE(player->getMakeAllTopItemsPerGame());
        board->putMaximumUpdate(5);
        EXPECT_TRUE(player->getMakeAllTopItemsPerGame()) << "the last colour's top piece grants the achievement";
        for (cView* question : questions())
            delete question;
        leave();
    }
}

} // namespace
