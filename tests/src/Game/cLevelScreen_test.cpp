#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cProgressRadial.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/iLevelScreen.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cStartLevelCounter.h"
#include "tests/src/Common/BalanceWorld.h"
#include "tests/src/Game/levelFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

class LevelScreen : public cLevelFixture
{
};

TEST_F(LevelScreen, TheProgressBarGatesTheScoreAtItsClosedSockets)
{
    begin();
    cProgressBar* bar = game->getProgressBar();
    bar->setAim(1000);
    bar->pullAllCrystals();
    bar->putCrystal(600);
    bar->putCrystal(250);
    ASSERT_EQ(bar->getSocketCount(), 2u);
    EXPECT_EQ(bar->getSockets()[0]->getValue(), 250.0f);
    EXPECT_EQ(bar->getPositionOfNextCrystal().y, bar->getSockets()[0]->getPosition().y);
    struct sStep
    {
        const char* what;
        Float set;
        Bool open;
        Float progress;
        Int reminder;
        Bool full;
    };
    const sStep steps[] = {
        {"below the first socket", 200, false, 200, 0, false},
        {"held at the first socket", 400, false, 250, 1, false},
        {"the socket opens", 400, true, 400, 0, false},
        {"held at the second", 999.9f, false, 600, 1, false},
        {"both open: the aim is the limit", 1500, true, 1000, 1, true},
    };
    for (const sStep& s : steps)
    {
        SCOPED_TRACE(s.what);
        if (s.open)
            bar->openCrystall();
        bar->setProgress(s.set);
        EXPECT_EQ(bar->getProgress(), s.progress);
        EXPECT_EQ(bar->getReminderCounter(), s.reminder);
        EXPECT_EQ(bar->isFull(), s.full);
    }
    // Eight held updates earn the reminder once.
    bar->pullAllCrystals();
    bar->putCrystal(250);
    for (Int i = 0; i < 7; ++i)
        bar->setProgress(400);
    EXPECT_FALSE(bar->showReminder());
    bar->setProgress(400);
    EXPECT_TRUE(bar->showReminder());
    EXPECT_FALSE(bar->showReminder());
    EXPECT_EQ(bar->decCrystalsLeft(), 0u);
    EXPECT_EQ(bar->decCrystalsLeft(), 0u);
    // An aim of 0 puts the fill on the bottom edge instead of dividing by it.
    bar->setAim(0);
    const Vector2 level = bar->fillLevel(10);
    EXPECT_TRUE(std::isfinite(level.y));
}

TEST_F(LevelScreen, TheBarsNumbersStandTheirTimeThenFadeOutAndGo)
{
    // The goal and the score beside the bar, each under its word, show as the level takes play and again with each
    // score. At the layout's hide speed of 1 they stand three seconds of frame time: at full strength for the first
    // two, fading over the last, then gone until the next score.
    begin();
    game->show();
    game->enable();
    cProgressBar* bar = game->getProgressBar();
    cTextLine* lines[] = {bar->getAimText(), bar->getAimCaption(), bar->getProgressText(), bar->getProgressCaption()};
    const std::pair<const char*, void (*)(cGame*)> shows[] = {
        {"the level takes play", [](cGame* level) { level->startGame(false); }},
        {"a score", [](cGame* level) { level->addScore(10); }},
    };
    for (const auto& [what, show] : shows)
    {
        SCOPED_TRACE(what);
        show(game);
        // Frames of 1/8 s from the show: the alpha of every frame on which the four still stand.
        std::vector<Float> alphas;
        for (Int frame = 0; frame < 48; ++frame)
        {
            frames(1);
            const Bool standing =
                std::all_of(std::begin(lines), std::end(lines), [](cTextLine* line) { return line->isVisible(); });
            if (!standing)
            {
                for (cTextLine* line : lines)
                    EXPECT_FALSE(line->isVisible()) << toString(line->getText()) << " stays when the others go";
                break;
            }
            const Float alpha = lines[0]->getAlpha();
            for (cTextLine* line : lines)
                EXPECT_EQ(line->getAlpha(), alpha) << toString(line->getText());
            alphas.push_back(alpha);
        }
        EXPECT_EQ(alphas.size(), 23u) << "frames the numbers stood";
        if (alphas.size() != 23u)
            continue;
        for (size_t frame = 0; frame < 16; ++frame)
            EXPECT_GE(alphas[frame], 1.0f) << "faded early, at frame " << frame;
        for (size_t frame = 16; frame < alphas.size(); ++frame)
            EXPECT_LT(alphas[frame], alphas[frame - 1]) << "not fading at frame " << frame;
        EXPECT_NEAR(alphas.back(), 0.125f, 1e-4f);
    }
}

TEST_F(LevelScreen, TheTimeBarShowsTheZoneLeftInThreeRings)
{
    begin();
    cTimeBar* bar = game->getTimeBar();
    bar->setGoldTime(30);
    bar->setSilverTime(20);
    bar->setBronzeTime(10);
    struct sCase
    {
        Float value;
        Bool gold, silver, bronze;
        Float goldFill, silverFill, bronzeFill;
        const char* text;
    };
    const sCase cases[] = {
        {25, true, true, false, 0.5f, 1, 0, "5"},     {35, true, false, false, 1, 0, 0, "15"},
        {20, false, true, false, 0, 1, 0, "10"},      {10, false, false, true, 0, 0, 1, "10"},
        {0.5f, false, false, true, 0, 0, 0.05f, "0"}, {9.99f, false, false, true, 0, 0, 0.999f, "9"},
        {0, false, false, false, 0, 0, 0, "0"},       {-3, false, false, false, 0, 0, 0, "0"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        bar->setTime(c.value);
        EXPECT_EQ(bar->getGoldRing()->isOwnVisible(), c.gold);
        EXPECT_EQ(bar->getSilverRing()->isOwnVisible(), c.silver);
        EXPECT_EQ(bar->getBronzeRing()->isOwnVisible(), c.bronze);
        EXPECT_NEAR(cTimeBar::fillOf(bar->getGoldRing()), c.goldFill, 1e-4);
        EXPECT_NEAR(cTimeBar::fillOf(bar->getSilverRing()), c.silverFill, 1e-4);
        EXPECT_NEAR(cTimeBar::fillOf(bar->getBronzeRing()), c.bronzeFill, 1e-4);
        EXPECT_EQ(bar->getTimeText()->getText(), toWString(String(c.text)));
    }
    // A step: the value drops at once, the display follows at 10 a second.
    bar->enable();
    bar->setTime(7);
    game->decStep();
    EXPECT_EQ(bar->value, 6.0f);
    EXPECT_EQ(bar->displayValue, 7.0f);
    bar->process();
    EXPECT_EQ(bar->displayValue, 6.0f);
    EXPECT_TRUE(bar->isAnimating());
    bar->process();
    EXPECT_FALSE(bar->isAnimating());
    // Steps may go below zero.
    bar->setTime(0);
    game->decStep();
    EXPECT_EQ(bar->value, -1.0f);
}

TEST_F(LevelScreen, TheWordUnderTheMovesNamesTheMedalItsNumberCountsTowards)
{
    // The number in the rings is what is left of the medal zone the moves are in, not the moves left in the level:
    // the word under it names that medal.
    withStrings = true;
    begin();
    game->show();
    game->enable();
    game->startGame(false);
    cTimeBar* bar = game->getTimeBar();
    bar->setGoldTime(30);
    bar->setSilverTime(20);
    bar->setBronzeTime(10);
    struct sCase
    {
        Float moves;
        const char16_t* number;
        const char16_t* word;
    };
    const sCase cases[] = {
        {35, u"15", u"moves for gold"},  {25, u"5", u"moves for gold"},    {20, u"10", u"moves for silver"},
        {11, u"1", u"moves for silver"}, {10, u"10", u"moves for bronze"}, {1, u"1", u"moves for bronze"},
        {0, u"0", u"no medal moves"},    {-2, u"0", u"no medal moves"},    {30, u"10", u"moves for gold"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.moves);
        bar->setTime(c.moves);
        frames(1);
        EXPECT_EQ(bar->getTimeText()->getText(), WString(c.number));
        EXPECT_EQ(game->getMovesText()->getText(), WString(c.word));
        EXPECT_TRUE(game->getMovesText()->isVisible());
    }
    // A move across a medal's border: the word changes with the number, as the rings count down.
    bar->enable();
    bar->setTime(21);
    frames(1);
    game->decStep();
    frames(3);
    EXPECT_EQ(bar->getTimeText()->getText(), u"10");
    EXPECT_EQ(game->getMovesText()->getText(), u"moves for silver");
}

TEST_F(LevelScreen, TheColumnCountsTheLevelsScoreAgainstItsGoalApartFromTheGameTotal)
{
    // From the third level on the game's total is larger than a level's goal: the column shows the level's own
    // score right over its goal, and the total apart under its own word.
    withStrings = true;
    begin();
    cPlayer* player = cPlayer::getInstance();
    player->setScores(16022);
    player->setLevelsComplete(2);
    game->show();
    game->enable();
    game->startGame(false);
    frames(40);
    const UInt goal = cBalance::getInstance()->getCurrentWinScores();
    ASSERT_GT(goal, 0u);
    EXPECT_EQ(game->getLevelText()->getText(), u"Level 3");
    EXPECT_EQ(game->getLevelScoreText()->getText(), u"0");
    EXPECT_EQ(game->getGoalText()->getText(), u"of " + toWString(static_cast<Int>(goal)) + u" to win");
    EXPECT_EQ(game->getScoreText()->getText(), u"16022");
    game->addScore(120);
    frames(8);
    EXPECT_EQ(game->getLevelScoreText()->getText(), u"120");
    EXPECT_EQ(game->getScoreText()->getText(), u"16142");
    EXPECT_EQ(game->getGoalText()->getText(), u"of " + toWString(static_cast<Int>(goal)) + u" to win");
}

TEST_F(LevelScreen, TheStartCounterGrowsEachNumberThenCallsBackAndHides)
{
    begin();
    struct sCase
    {
        const char* node;
        Int framesToEnd;
    };
    // 3 numbers of 0.5 s at 1/8 s a frame end in the twelfth frame; one that cannot grow ends at once.
    const sCase cases[] = {
        {R"(<C Picture="textures/level/counter.png" anim_columns="4" frames_count="3" size="100,100" TimePerNumber="0.5"/>)",
         12},
        {R"(<C Picture="textures/level/counter.png" frames_count="1" size="100,100" TimePerNumber="0.25"/>)", 2},
        {R"(<C Picture="textures/level/counter.png" frames_count="2" size="0,0"/>)", 0},
        {R"(<C Picture="textures/level/counter.png" frames_count="2" size="10,10" TimePerNumber="-1"/>)", 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.node);
        auto* counter = new cStartLevelCounter(root);
        std::unique_ptr<cXML> node = std::make_unique<cXML>();
        String error;
        ASSERT_TRUE(cXML::readFromMemory(error, node.get(), c.node, static_cast<UInt>(std::strlen(c.node))));
        counter->loadXML(node.get());
        counter->hide();
        static Int calls;
        calls = 0;
        counter->start([](void*) { ++calls; }, nullptr);
        Int frame = 0;
        for (; frame < 40 && calls == 0; ++frame)
            frames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(frame, c.framesToEnd);
        EXPECT_FALSE(counter->isOwnVisible());
        // A null callback keeps the stored one.
        counter->start(nullptr, nullptr);
        for (Int i = 0; i < 40 && calls == 1; ++i)
            frames(1);
        EXPECT_EQ(calls, 2);
        delete counter;
    }
}

TEST_F(LevelScreen, TheEnablingKeyAndThePauseMenu)
{
    begin();
    game->startGame(false);
    cView a(nullptr), b(nullptr);
    // The count-down runs at full strength only while the level is in play, whichever view asks.
    cStartLevelCounter* counter = game->getStartCounter();
    const auto counterRuns = [&] { return counter->isEnabled() && counter->getAlpha() == 1.0f; };
    const auto counterHeld = [&] { return !counter->isEnabled() && counter->getAlpha() == 0.4f; };
    ASSERT_TRUE(counter->isVisible());
    EXPECT_TRUE(counterRuns());
    game->setupEnabling(false, &a);
    EXPECT_FALSE(game->isPlayEnabled());
    EXPECT_EQ(game->getKeyView(), &a);
    EXPECT_TRUE(counterHeld());
    game->setupEnabling(true, &b);
    EXPECT_FALSE(game->isPlayEnabled());
    EXPECT_TRUE(counterHeld()) << "enabled by a view that does not hold the level";
    game->setupEnabling(false, &b);
    EXPECT_EQ(game->getKeyView(), &a);
    EXPECT_TRUE(counterHeld());
    game->setupEnabling(true, &a);
    EXPECT_TRUE(game->isPlayEnabled());
    EXPECT_TRUE(counterRuns());
    // The screen is what the shell and the pause menu reach the level through.
    ASSERT_EQ(iLevelScreen::get()->getView(), game);
    // Escape opens the pause menu, which holds the key; closing it gives the level back.
    board->enable();
    cGame::OnEscape(game);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(game->getKeyView(), menu);
    cGame::OnEscape(game);
    EXPECT_EQ(game->getKeyView(), menu);
    menu->close();
    EXPECT_TRUE(game->isPlayEnabled());
    // The buy-steps button is refused while the menu shows.
    cGame::OnEscape(game);
    cGame::OnButton(game->getBuyStepsButton());
    EXPECT_FALSE(cBuyStepsPanel::getInstance()->isOwnVisible());
    menu->close();
    frames(8);
    cGame::OnButton(game->getBuyStepsButton());
    EXPECT_TRUE(cBuyStepsPanel::getInstance()->isOwnVisible());
    EXPECT_FALSE(game->isEnabled());
    cBuyStepsPanel::getInstance()->close();
    EXPECT_TRUE(game->isEnabled());
}

TEST_F(LevelScreen, BackgroundsFollowTheTableAndPausingShowsTheVeil)
{
    begin();
    std::vector<UInt> seen = {game->getBackNumber()};
    for (Int i = 0; i < 4; ++i)
    {
        delete game;
        game = new cGame(root);
        seen.push_back(game->getBackNumber());
    }
    // Five screens in a row run once through the table and start it again.
    const UInt first = seen[0];
    const std::vector<UInt> order = {1, 3, 2, 4};
    const auto at = std::find(order.begin(), order.end(), first) - order.begin();
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], order[(at + i) % 4]);
    cBack* veil = game->getLayer(1);
    ASSERT_NE(veil, nullptr);
    game->onPlaying();
    EXPECT_FALSE(veil->isOwnVisible());
    game->onPause();
    EXPECT_TRUE(veil->isOwnVisible());
    game->changeBack(2);
    EXPECT_EQ(game->getBackNumber(), 2u);
    EXPECT_THROW(game->changeBack(7), Engine::cTrace);
}

// The worked example, 30 moves left.
class FinishPanel : public cFinishPanelFixture
{
};

TEST_F(FinishPanel, TheWorkedExampleBooksMedalTwoAndCountsToFifteenHundred)
{
    begin();
    game->startGame(false);
    cTimeBar* bar = game->getTimeBar();
    bar->setTime(30);
    cPlayer* player = cPlayer::getInstance();
    const ULong starsBefore = player->getStars();
    const ULong scoresBefore = player->getScores();
    cFinishLevelPanel* panel = game->getFinishPanel();
    panel->show();
    panel->enable();
    panel->startAnimation();
    EXPECT_EQ(panel->getMedal(), 2);
    EXPECT_EQ(panel->getTotal(), 1500);
    EXPECT_FLOAT_EQ(panel->getScoreSpeed(), 500.0f);
    // Booked at once: points include the normal bonus and the bronze and silver bonuses; stars the silver pay.
    EXPECT_EQ(player->getScores(), scoresBefore + 1500 + 5 + 100 + 200);
    const ULong stars = ULong(std::trunc(15.0f + 4.0f * bar->getTimePercentage()));
    EXPECT_EQ(player->getStars(), starsBefore + stars);
    EXPECT_TRUE(panel->isLocked());
    // The count takes a second (8 frames), then two drains light two suns.
    for (Int i = 0; i < 200 && !panel->isDone(); ++i)
        frames(1);
    EXPECT_TRUE(panel->isDone());
    EXPECT_TRUE(panel->getSun(0)->isOwnVisible());
    EXPECT_TRUE(panel->getSun(1)->isOwnVisible());
    EXPECT_FALSE(panel->getSun(2)->isOwnVisible());
    EXPECT_EQ(panel->getTotal(), 1500 + 100 + 200);
    EXPECT_EQ(bar->value, 0.0f);
    EXPECT_FALSE(panel->isLocked());
}

TEST_F(FinishPanel, EscapeSkipsToTheEndAtOnceAndAZeroBronzeTimeEnds)
{
    begin();
    // The note under the counts: none, or why no sun lit (the moves, or on a timed bar the time, ran out).
    enum eNote
    {
        none,
        outOfMoves,
        outOfTime
    };
    struct sCase
    {
        const char* what;
        Float moves;
        Float bronze;
        Int medal;
        Int suns;
        Int countMode;
        eNote note;
    };
    const sCase cases[] = {
        {"gold", 55, 20, 3, 3, 1, none},
        {"no moves left", 0, 20, 1, 1, 1, none},
        {"below zero", -2, 20, 0, 0, 1, outOfMoves},
        {"no bronze time", 0, 0, 3, 1, 1, none},
        {"below zero on a timed bar", -2, 20, 0, 0, 0, outOfTime},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        game->startGame(false);
        cTimeBar* bar = game->getTimeBar();
        bar->setCountMode(c.countMode);
        bar->setBronzeTime(c.bronze);
        bar->setSilverTime(c.bronze > 0 ? 40.0f : 0.0f);
        bar->setTime(c.moves);
        cFinishLevelPanel* panel = game->getFinishPanel();
        for (UInt n = 0; n < 3; ++n)
            panel->getSun(n)->hide();
        panel->show();
        panel->enable();
        panel->startAnimation();
        EXPECT_EQ(panel->getMedal(), c.medal);
        EXPECT_TRUE(panel->getTitle()->isVisible());
        EXPECT_EQ(panel->getOutOfMovesText()->isVisible(), c.note == outOfMoves);
        EXPECT_EQ(panel->getOutOfTimeText()->isVisible(), c.note == outOfTime);
        panel->closedByEscape();
        EXPECT_TRUE(panel->isDone());
        Int lit = 0;
        for (UInt n = 0; n < 3; ++n)
            lit += panel->getSun(n)->isOwnVisible() ? 1 : 0;
        EXPECT_EQ(lit, c.suns);
        EXPECT_EQ(bar->value, 0.0f) << "the skip ends with the bar at 0";
        panel->closedByEscape();
        EXPECT_FALSE(panel->isLocked());
    }
}

TEST_F(LevelScreen, TheLevelsNumberAndGoalStayBesideTheBarForTheWholeLevel)
{
    world.withText();
    begin();
    cPlayer::getInstance()->setLevelsComplete(4);
    game->startGame(false);
    const UInt goal = cBalance::getInstance()->getCurrentWinScores();
    ASSERT_GT(goal, 0u);
    // Long after the bar's own numbers have faded, and through a finish that books the level.
    frames(80);
    for (const char* when : {"in play", "finished"})
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(game->getLevelText()->getText(), u"Level 5");
        EXPECT_EQ(game->getGoalText()->getText(), when == String("in play")
                                                      ? u"of " + toWString(static_cast<Int>(goal)) + u" to win"
                                                      : WString(u"goal reached!"));
        EXPECT_TRUE(game->getLevelText()->isVisible());
        EXPECT_TRUE(game->getGoalText()->isVisible());
        EXPECT_EQ(game->getLevelText()->getAlpha(), 1.0f);
        EXPECT_EQ(game->getGoalText()->getAlpha(), 1.0f);
        cFinishLevelPanel* panel = game->getFinishPanel();
        panel->show();
        panel->enable();
        panel->startAnimation();
        panel->closedByEscape();
        frames(8);
    }
    EXPECT_EQ(cPlayer::getInstance()->getLevelsComplete(), 6u);
}

TEST_F(LevelScreen, BoughtStepsAreCreditedOnceAndNeverWithoutStars)
{
    withStrings = true;
    begin();
    game->startGame(false);
    cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getCost(), 10u);
    EXPECT_EQ(panel->getStepsCount(), 5u);
    cPlayer* player = cPlayer::getInstance();
    cTimeBar* bar = game->getTimeBar();
    const Float before = bar->value;
    panel->enable();
    struct sCase
    {
        ULong stars;
        Float added;
        ULong left;
    };
    const sCase cases[] = {{10, 5, 0}, {9, 0, 9}, {25, 5, 15}};
    Float expected = before;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.stars);
        player->setStars(c.stars);
        panel->update();
        cBuyStepsPanel::onBtnClick(panel->getYesButton());
        // The flight lands (or, with no flight, the credit is made at once).
        frames(40);
        cScavenger::freeAll();
        expected += c.added;
        EXPECT_EQ(bar->value, expected);
        EXPECT_EQ(player->getStars(), c.left);
        if (c.added > 0)
        {
            EXPECT_EQ(player->getLastStars(), c.left);
        }
        if (c.left < 10)
        {
            EXPECT_FALSE(panel->getYesButton()->isEnabled());
        }
    }
    // The caption names the amount and the price, each in its place.
    EXPECT_EQ(panel->getCaptionText()->getText(), u"5 more moves\nfor 10 stars?");
}

} // namespace

TEST_F(LevelScreen, TheSparksBurstOverTheirCountersAndEachBurstStartsClean)
{
    withEffects = true;
    begin();
    Engine::cNovaEffect* sparks[] = {game->getScoresEffect(), game->getCrystalsEffect()};
    const cView* counters[] = {game->getScoreText(), game->getCrystalsText()};
    for (Int i = 0; i < 2; ++i)
    {
        ASSERT_NE(sparks[i], nullptr);
        ASSERT_NE(sparks[i]->getEmitter(), nullptr);
        EXPECT_NE(sparks[i]->getPosition(), Vector2()) << "not in the window's corner";
        EXPECT_EQ(sparks[i]->getPosition(), dynamic_cast<const cControl*>(counters[i])->getPosition());
    }
    game->startGame(false);
    Engine::cNovaEffect* score = sparks[0];
    game->addScore(10);
    ASSERT_TRUE(score->isStarted());
    score->processNovaEffect(0.1f);
    ASSERT_GT(score->getEmitter()->GetNumParticles(), 0);
    // A score while the burst runs starts none; once it has ended, the next score's burst has none of its
    // particles.
    game->addScore(10);
    EXPECT_GT(score->getEmitter()->GetNumParticles(), 0);
    score->stopPlaying();
    game->addScore(10);
    EXPECT_TRUE(score->isStarted());
    EXPECT_EQ(score->getEmitter()->GetNumParticles(), 0);
    // A crystal's burst the same way.
    Engine::cNovaEffect* crystal = sparks[1];
    game->takeCrystal();
    ASSERT_TRUE(crystal->isStarted());
    crystal->processNovaEffect(0.1f);
    ASSERT_GT(crystal->getEmitter()->GetNumParticles(), 0);
    crystal->stopPlaying();
    game->takeCrystal();
    EXPECT_EQ(crystal->getEmitter()->GetNumParticles(), 0);
}

TEST_F(FinishPanel, TheColumnCountsTheFinishWithThePanelWhileTheBarEmptiesWithoutANumber)
{
    // The level is won with moves to spare: the panel counts the bonus and the suns' points while the bar empties.
    // The column counts the same points: the level's score and the game's total never fall and end where the
    // panel's count ends, and no number runs down beside the emptying bar.
    begin();
    cPlayer* player = cPlayer::getInstance();
    player->setScores(5000);
    game->show();
    game->enable();
    game->startGame(false);
    frames(40);
    game->getTimeBar()->setTime(30);
    game->addScore(1000);
    ASSERT_TRUE(game->getProgressBar()->isFull());
    // The board, settled, hands the finish to the screen.
    cGame::OnFinishBoard(game);
    cFinishLevelPanel* panel = game->getFinishPanel();
    ASSERT_TRUE(panel->isVisible());
    cCurrencyText* level = game->getLevelScoreText();
    cCurrencyText* total = game->getScoreText();
    cProgressBar* bar = game->getProgressBar();
    ULong lastLevel = 0, lastTotal = 0;
    Bool drained = false;
    for (Int i = 0; i < 400; ++i)
    {
        frames(1);
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_GE(level->getCurrent(), lastLevel);
        EXPECT_GE(total->getCurrent(), lastTotal);
        EXPECT_EQ(total->getCurrent(), 5000 + level->getCurrent());
        EXPECT_FALSE(bar->getProgressText()->isVisible()) << "the number beside the bar at " << bar->getProgress();
        EXPECT_FALSE(bar->getAimText()->isVisible());
        lastLevel = level->getCurrent();
        lastTotal = total->getCurrent();
        drained = drained || bar->getProgress() < bar->getAim();
        if (panel->isDone() && panel->getScoresText()->getCurrent() == static_cast<ULong>(panel->getTotal()))
            break;
    }
    ASSERT_TRUE(panel->isDone());
    EXPECT_TRUE(drained) << "the bar empties while the panel counts";
    frames(8);
    EXPECT_EQ(panel->getTotal(), 1500 + 100 + 200);
    EXPECT_EQ(level->getCurrent(), 1800u);
    EXPECT_EQ(total->getCurrent(), 5000u + 1800u);
    EXPECT_EQ(game->getGoalText()->getText(), u"LEVEL_GOAL_REACHED");
    // The rings have run down into the suns: no word names a medal under them.
    EXPECT_FALSE(game->getMovesText()->isVisible());
}

TEST_F(FinishPanel, TheColumnReadsThePanelsScoreOnEveryFrameAndThePanelEndsOnTheStarsGiven)
{
    // Once the panel's score has risen past the level's own, the column and the panel read the same number on
    // every drawn frame, through the count, the suns and the texts' own counting after the panel is done, whether
    // the player waits or skips; once the texts settle the panel's stars are the stars the player was given.
    struct sCase
    {
        const char* what;
        Int skipAtFrame;
    };
    const sCase cases[] = {{"counted through", -1}, {"skipped during the count", 3}, {"skipped while draining", 12}};
    begin();
    cPlayer* player = cPlayer::getInstance();
    game->show();
    game->enable();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->setScores(5000);
        player->setStars(100);
        game->startGame(false);
        frames(40);
        // 29 of 60 moves left on a goal of 1000: a bonus of 483 that no frame's step divides evenly.
        game->getTimeBar()->setTime(29);
        game->addScore(1000);
        cGame::OnFinishBoard(game);
        cFinishLevelPanel* panel = game->getFinishPanel();
        ASSERT_TRUE(panel->isVisible());
        cCurrencyText* scores = panel->getScoresText();
        cCurrencyText* stars = panel->getStarsText();
        Int settled = 0;
        for (Int i = 0; i < 400 && settled < 4; ++i)
        {
            if (i == c.skipAtFrame)
                panel->closedByEscape();
            frames(1);
            SCOPED_TRACE("frame " + std::to_string(i));
            // The panel's text rises from nothing through the level's own 1000, which the column keeps meanwhile.
            const ULong shown = std::max<ULong>(1000, scores->getCurrent());
            EXPECT_EQ(game->getLevelScoreText()->getCurrent(), shown);
            EXPECT_EQ(game->getScoreText()->getCurrent(), 5000 + shown);
            if (scores->getCurrent() >= 1000)
            {
                EXPECT_EQ(game->getLevelScoreText()->getText(), scores->getText());
            }
            const Bool still = panel->isDone() && scores->getCurrent() == scores->getValue() &&
                               stars->getCurrent() == stars->getValue();
            settled = still ? settled + 1 : 0;
        }
        ASSERT_EQ(settled, 4);
        EXPECT_EQ(scores->getCurrent(), 1000u + 483u + 100u + 200u);
        EXPECT_EQ(game->getLevelScoreText()->getText(), u"1783");
        EXPECT_EQ(game->getScoreText()->getText(), u"6783");
        EXPECT_EQ(100 + stars->getCurrent(), player->getStars());
        EXPECT_EQ(stars->getText(), toWString(static_cast<Int>(player->getStars() - 100)));
    }
}

TEST_F(FinishPanel, TheLevelAsksForItsCuesFromTheStartToTheLastSun)
{
    withSounds = true;
    begin();
    world.trace().clear();
    game->startGame(false);
    frames(1);
    game->takeCrystal();
    // Five bought moves land on the time bar.
    cPlayer* player = cPlayer::getInstance();
    player->setStars(10);
    cBuyStepsPanel* buy = cBuyStepsPanel::getInstance();
    buy->enable();
    buy->update();
    cBuyStepsPanel::onBtnClick(buy->getYesButton());
    frames(40);
    // A gold finish, skipped: the three suns light one after another.
    game->getTimeBar()->setTime(55);
    cFinishLevelPanel* panel = game->getFinishPanel();
    panel->show();
    panel->enable();
    panel->startAnimation();
    ASSERT_EQ(panel->getMedal(), 3);
    panel->closedByEscape();
    std::vector<String> cues;
    for (const String& cue : world.trace().lines(Engine::traceChannel::sound))
        if (cue == "StartLevel" || cue == "BreakCrystal" || cue == "UseTimeBonus" ||
            cue.rfind("LevelFinishSunGet", 0) == 0)
            cues.push_back(cue);
    EXPECT_EQ(cues, (std::vector<String>{"StartLevel", "BreakCrystal", "UseTimeBonus", "LevelFinishSunGet1",
                                         "LevelFinishSunGet2", "LevelFinishSunGet3"}));
}
