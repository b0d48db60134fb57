// The whole story, played headless over the real modules and the shipped data: a new player names themself, skips the
// introduction, plays every level of the four acts with a greedy hand (the move whose first pass the collector pays
// best, combo included, a frog's jump among the swaps; a crystal first while the progress bar waits at a closed
// socket; the move the board's own search counts, a snake's walk too, when nothing else matches), spends the stars in
// the shop on the idols' upgrades, and sees the ending comics lead back to the menu. A level won after its moves ran
// out goes on through the finish panel as any other; one not won in three times its moves is left through the pause
// menu and played again. On a seeded list of instants (in the middle of a level, while pieces fall, while a bought
// stage drops, on the exit question) the program is released and started again over the same user folder, as the
// next run of the game would be. Everything is driven through the calls a click makes (a button pressed and
// released, a piece selected, a snake pressed, dragged and released) on a stepped frame clock, and observed through
// the views, the profile, the trace and the syslog.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/text/cTextLine.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cAchievementPopup.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"
#include "src/Game/Board/Items/Specials/cFrogItem.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cGameModule.h"
#include "src/Game/cProgressBar.h"
#include "src/Logo/cShowLogo.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/cUpgradeMedal.h"
#include "src/Shop/iPyramid.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "src/main/initializeAll.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TextGrid.h"
#include "tests/support/takesPress.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace
{

// The instants at which the program is released and started again.
enum class eRestart
{
    MidLevel,   // a level at rest between two moves
    DuringFall, // right after a swap, with pieces still moving
    StageDrop,  // in the shop while a bought stage drops
    ExitYes,    // the exit question answered Yes during a level
};

const char* restartName(eRestart kind)
{
    switch (kind)
    {
    case eRestart::MidLevel:
        return "mid-level";
    case eRestart::DuringFall:
        return "during a fall";
    case eRestart::StageDrop:
        return "while a stage drops";
    case eRestart::ExitYes:
        return "on the exit question";
    }
    return "?";
}

std::string className(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name != nullptr ? name.get() : type.name();
}

// What a restart must keep: the stars, the story's place and every purchase.
struct sHoldings
{
    ULong stars = 0;
    ULong earned = 0;
    UInt act = 0;
    UInt stage = 0;
    UInt levels = 0;
    std::vector<UInt> items; // per colour and level: 0 not owned, else 1 + the upgrade

    static sHoldings of(const cPlayer& player)
    {
        sHoldings h;
        h.stars = player.getStars();
        h.earned = player.getEarnedStars();
        h.act = player.getCurrentAct();
        h.stage = player.getCurrentStage();
        h.levels = player.getLevelsComplete();
        for (UInt c = 0; c < cPlayer::colours; ++c)
            for (UInt l = 0; l < cPlayer::itemLevels; ++l)
                h.items.push_back(player.getItemAvailable(c, l) ? 1 + player.getItemUpgrade(c, l) : 0);
        return h;
    }
    bool operator==(const sHoldings&) const = default;
    String text() const
    {
        String t = "stars " + std::to_string(stars) + " earned " + std::to_string(earned) + " act " +
                   std::to_string(act) + " stage " + std::to_string(stage) + " levels " + std::to_string(levels) +
                   " items";
        for (UInt v : items)
            t += " " + std::to_string(v);
        return t;
    }
};

// How a level played by the greedy hand ended: won within its moves, won after they had run out (the finish
// panel's note says so), or given up after three times its moves through the pause menu's Exit, to be played again
// from the shop.
enum class eOutcome
{
    Playing,
    Won,
    Late,
    Lost,
};

// One play of a level by the greedy hand; a level given up is played again, so one level may have several.
struct sLevelPlay
{
    UInt level = 0; // the player's finished levels as it started
    UInt act = 0;
    UInt stage = 0;
    UInt difficulty = 0;
    UInt movesGiven = 0;
    UInt movesUsed = 0;
    eOutcome outcome = eOutcome::Playing;
};

struct sActSummary
{
    std::vector<sLevelPlay> levels;
    UInt levelUps = 0; // items that rose a level on the board
    std::map<std::string, UInt> specials;
    std::set<String> tips;
};

// What a number of plays came to.
struct sTally
{
    UInt plays = 0;
    UInt won = 0;
    UInt late = 0;
    UInt lost = 0;

    // The level tuning's band: the greedy hand wins at least 8 boards of 9 within their moves, so at most one play
    // in nine is won only after its moves had run out or given up.
    Bool inBand() const { return 9 * (late + lost) <= plays; }
    sTally& operator+=(const sTally& other)
    {
        plays += other.plays;
        won += other.won;
        late += other.late;
        lost += other.lost;
        return *this;
    }
    String text() const
    {
        return std::to_string(plays) + " plays, " + std::to_string(won) + " won, " + std::to_string(late) + " late, " +
               std::to_string(lost) + " lost";
    }
    // Reads the words text() writes at the place given, and moves the place past them.
    Bool read(const char*& at)
    {
        int length = 0;
        if (std::sscanf(at, "%u plays, %u won, %u late, %u lost%n", &plays, &won, &late, &lost, &length) != 4)
            return false;
        at += length;
        return true;
    }
};

// What a story's plays came to, over the whole story and act by act. Its line, the last a story's program prints:
// "verdict <start>: <tally>; act 0: <tally>; act 1: <tally>; ...".
struct sVerdict
{
    UInt start = 0;
    sTally all;
    std::array<sTally, cPlayer::acts> acts{};

    String text() const
    {
        String line = "verdict " + std::to_string(start) + ": " + all.text();
        for (UInt a = 0; a < acts.size(); ++a)
            line += "; act " + std::to_string(a) + ": " + acts[a].text();
        return line;
    }
    // The verdict of the last such line of a program's output.
    static std::optional<sVerdict> read(const String& output)
    {
        const size_t found = output.rfind("verdict ");
        if (found == String::npos)
            return std::nullopt;
        const char* at = output.c_str() + found;
        sVerdict verdict;
        int length = 0;
        if (std::sscanf(at, "verdict %u: %n", &verdict.start, &length) != 1 || length == 0)
            return std::nullopt;
        at += length;
        if (!verdict.all.read(at))
            return std::nullopt;
        for (UInt a = 0; a < verdict.acts.size(); ++a)
        {
            UInt act = 0;
            length = 0;
            if (std::sscanf(at, "; act %u: %n", &act, &length) != 1 || length == 0 || act != a)
                return std::nullopt;
            at += length;
            if (!verdict.acts[a].read(at))
                return std::nullopt;
        }
        return verdict;
    }
};

// One program's story, from a new player to the ending, in a test world of its own.
class cStoryRun
{
public:
    // With the real input, the hand presses through the primary mouse button of scripted input devices.
    explicit cStoryRun(Bool realInput = false)
    {
        if (realInput)
        {
            auto devices = std::make_unique<Platform::cNullInputDevices>();
            m_devices = devices.get();
            Platform::installInputDevices(std::move(devices));
        }
        world.writeGeneratedData();
        world.context().noSound = true;
        // The run reads the program's state, never what it drew: its devices keep no record of their calls and
        // draws over the thousands of frames.
        auto renderSystem = std::make_unique<Platform::cRecordingRenderSystem>();
        renderSystem->recordCalls = false;
        world.withEngine(std::move(renderSystem));
    }

    ~cStoryRun()
    {
        if (cApplication::getInstance() != nullptr)
            releaseAll(nullptr);
        world.stop();
        if (m_devices != nullptr)
            Platform::installInputDevices(nullptr);
    }
    cStoryRun(const cStoryRun&) = delete;
    cStoryRun& operator=(const cStoryRun&) = delete;

    // What the story's plays have come to so far, over the story and act by act.
    sVerdict verdict() const
    {
        sVerdict verdict;
        verdict.start = m_start;
        for (const sLevelPlay& play : m_plays)
        {
            const sTally one{1, play.outcome == eOutcome::Won ? 1u : 0u, play.outcome == eOutcome::Late ? 1u : 0u,
                             play.outcome == eOutcome::Lost ? 1u : 0u};
            verdict.all += one;
            if (play.act < verdict.acts.size())
                verdict.acts[play.act] += one;
        }
        return verdict;
    }

    // The impatient hand's story from the clock started this many milliseconds on: every press as soon as the screen
    // takes it, the kinds of press in an order drawn from the seed, except that a panel which only informs (an
    // unlock panel, OK alone) is read for the seconds given before its OK; no restarts. Fails on a screen where
    // nothing takes a press for twenty seconds of program time before the story has ended (the longest wait the
    // story has on its own is the end of an act: the last stage's landing, the enemy's reaction, the new idol and
    // its panel, about eleven seconds, and the seconds the hand reads that panel), on a level started while the act's
    // last stage is paid but has not landed,
    // and on a level played after the story's end before its ending comics.
    void playImpatiently(UInt seed, UInt start, Float readSeconds)
    {
        m_order.seed(seed);
        m_readFrames = Int(std::lround(readSeconds * 8));
        Engine::srand(7);
        world.clock().now += start;
        boot();
        const std::optional<Bool> running = playFrames([this] { return impatientStep(); });
        if (!running.has_value() || m_stuck)
            return;
        ASSERT_FALSE(*running) << "the story did not reach the ending and the menu: " << where();
        const cPlayer& player = *cPlayer::getInstance();
        EXPECT_TRUE(player.getStoryComplete());
        EXPECT_EQ(m_comicsSeen.back(), 1) << "the ending comes last";
        const sTally plays = verdict().all;
        std::printf("impatient story from seed %u (the clock at +%u ms, panels read %.1f s): %u plays (%u won, %u won "
                    "late, %u given up), %llu frames, the longest wait for a press %.1f s\n",
                    seed, start, readSeconds, plays.plays, plays.won, plays.late, plays.lost,
                    (unsigned long long)m_frames, m_longestQuiet / 8.0);
    }

    // The careful hand's story from the clock started this many milliseconds on, with its restarts, and the checks
    // of its end.
    void playFrom(UInt start)
    {
        m_start = start;
        // The restarts at seeded instants, in the order the story meets them.
        std::mt19937 seeded(20261214);
        auto pick = [&](UInt low, UInt high) { return std::uniform_int_distribution<UInt>(low, high)(seeded); };
        m_plan = {{eRestart::MidLevel, pick(1, 2), pick(2, 6)},
                  {eRestart::DuringFall, pick(3, 5), pick(1, 5)},
                  {eRestart::StageDrop, pick(6, 7), 0},
                  {eRestart::ExitYes, pick(8, 10), pick(1, 5)},
                  {eRestart::DuringFall, pick(11, 12), pick(1, 5)}};
        armNextRestart();
        Engine::srand(7);
        // Each level deals its board from the frame clock's tick at its start: the clock's start gives the story its
        // boards.
        world.clock().now += start;
        boot();
        const std::optional<Bool> running = playFrames([this] { return step(); });
        if (!running.has_value())
            return;
        ASSERT_FALSE(*running) << "the story did not reach the ending and the menu: " << where();
        m_syslog += world.syslog();

        // The story's end: every act complete, the ending comics seen, the menu running.
        const cPlayer& player = *cPlayer::getInstance();
        EXPECT_TRUE(player.getStoryComplete());
        for (UInt a = 0; a < cPlayer::acts; ++a)
            EXPECT_TRUE(player.getActComplete(a)) << a;
        EXPECT_EQ(m_comicsSeen.front(), 0) << "the introduction comes first";
        EXPECT_EQ(m_comicsSeen.back(), 1) << "the ending comes last";
        EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), cMenuModule::getInstance());
        EXPECT_EQ(m_restarts.size(), 5u) << "every restart of the list was taken";

        // Every play of a level ended, and every finished level was booked once: won, or won after its moves had
        // run out (a level given up was played again).
        const sTally plays = verdict().all;
        EXPECT_EQ(plays.won + plays.late + plays.lost, plays.plays) << "a play did not end";
        EXPECT_EQ(plays.won + plays.late, player.getLevelsComplete());

        // Level-ups: once a colour's second item is owned, matches raise pieces and special items lie on the board.
        UInt specials = 0;
        for (const sActSummary& summary : m_acts)
            for (const auto& [name, count] : summary.specials)
                specials += count;
        EXPECT_GT(m_firstOwnedAct, -1) << "no colour's second item was ever bought";
        UInt levelUps = 0;
        for (const sActSummary& summary : m_acts)
            levelUps += summary.levelUps;
        EXPECT_GT(levelUps, 0u) << "no level-up was ever granted";
        EXPECT_GT(specials, 0u) << "no special item ever appeared on the board";
        // Per act: every act has its levels, and each act after the one in which the upgrade was first owned sees
        // level-ups granted and special items made by them.
        for (UInt a = 0; a < 4; ++a)
        {
            SCOPED_TRACE("act " + std::to_string(a));
            EXPECT_TRUE(
                std::any_of(m_plays.begin(), m_plays.end(), [a](const sLevelPlay& play) { return play.act == a; }));
            if (m_firstOwnedAct >= 0 && Int(a) > m_firstOwnedAct)
            {
                EXPECT_GT(m_acts[a].levelUps, 0u);
                EXPECT_FALSE(m_acts[a].specials.empty());
            }
        }

        // The board's tips the story reaches, and the idle hint.
        std::set<String> tips;
        for (const sActSummary& summary : m_acts)
            tips.insert(summary.tips.begin(), summary.tips.end());
        for (const char* tip : {"Tip_ROUND_START", "Tip_PROGRESS_BAR", "Tip_TIME_BAR", "Tip_POSSIBLE_MOVE",
                                "Tip_LIANS_ELEMENT", "Tip_CAGE_ELEMENT"})
            EXPECT_EQ(tips.count(tip), 1u) << tip << " never shown";
        if (m_crystalSlotChances > 0)
        {
            EXPECT_EQ(tips.count("Tip_CRYSTAL_SLOT"), 1u) << "never shown in " << m_crystalSlotChances << " chances";
        }

        // Each kind of special item that stood on the resting board while a tip could come showed its own tip (the drag
        // line only in the two colours that have one).
        const std::map<std::string, std::vector<String>> itemTips = {
            {"cCornerItem", {"Tip_CORNER_ELEMENT"}},
            {"cCornerUniversalItem", {"Tip_UNIVERSAL_ELEMENT"}},
            {"cFireSnakeItem", {"Tip_SHAKE_ELEMENT"}},
            {"cBombItem", {"Tip_BOMB_ELEMENT"}},
            {"cExtinguisherItem", {"Tip_QUENCHER_ELEMENT"}},
            {"cFrogItem", {"Tip_FROG_ELEMENT"}},
            {"cSortItem", {"Tip_SORT_ELEMENT"}},
            {"cUltraItem", {"Tip_ULTRA_ELEMENT", "Tip_ULTRA2_ELEMENT"}},
            {"cElectroSnakeItem", {"Tip_ELECTROSHAKE_ELEMENT"}},
            {"cLightningItem", {"Tip_LIGHTING_ELEMENT"}},
        };
        for (const auto& [kind, chances] : m_tipChances)
        {
            const auto& [name, colour] = kind;
            std::vector<String> wanted;
            if (name == "cDragLineItem")
            {
                if (colour == 1)
                    wanted = {"Tip_DRAGGING_ELEMENT"};
                else if (colour == 3)
                    wanted = {"Tip_DRAGGING_ELEMENT_BLUE"};
            }
            else if (auto found = itemTips.find(name); found != itemTips.end())
                wanted = found->second;
            if (!wanted.empty())
            {
                EXPECT_TRUE(
                    std::any_of(wanted.begin(), wanted.end(), [&](const String& tip) { return tips.count(tip) != 0; }))
                    << name << " of colour " << colour << " stood " << chances << " frames without its tip "
                    << wanted.front();
            }
        }

        // The log holds no unknown key and no error.
        EXPECT_EQ(m_syslog.find("nknown"), String::npos) << m_syslog;
        EXPECT_EQ(m_syslog.find("rror"), String::npos) << m_syslog;
        EXPECT_EQ(m_syslog.find("not found"), String::npos) << m_syslog;

        // The summary, per act.
        std::printf(
            "whole story from the clock at +%u ms: %u plays (%u won, %u won late, %u given up), %llu frames, %u "
            "purchases, %u starts of the program, restarts:",
            start, plays.plays, plays.won, plays.late, plays.lost, (unsigned long long)m_frames, m_purchases, m_boots);
        for (const String& restart : m_restarts)
            std::printf(" [%s]", restart.c_str());
        std::printf("\n");
        for (UInt a = 0; a < 4; ++a)
        {
            std::printf("act %u: stage,difficulty:moves used/given", a);
            for (const sLevelPlay& play : m_plays)
                if (play.act == a)
                    std::printf(" %u,%u:%u/%u%s", play.stage, play.difficulty, play.movesUsed, play.movesGiven,
                                play.outcome == eOutcome::Late   ? " late"
                                : play.outcome == eOutcome::Lost ? " given up"
                                                                 : "");
            std::printf("; level-ups %u; specials", m_acts[a].levelUps);
            for (const auto& [name, count] : m_acts[a].specials)
                std::printf(" %s %u", name.c_str(), count);
            std::printf("; tips");
            for (const String& tip : m_acts[a].tips)
                std::printf(" %s", tip.c_str());
            std::printf("\n");
        }
    }

private:
    // ---- The program ----
    void boot()
    {
        // A new run of the program: the last one's window and its single-instance claim ended with it.
        world.context().hWnd = 0;
        world.system().runningInstances.clear();
        world.start();
        ASSERT_TRUE(initializeAll(nullptr));
        ++m_boots;
    }
    void release()
    {
        m_syslog += world.syslog();
        ASSERT_TRUE(releaseAll(nullptr));
        world.stop();
    }

    // The program released where it stands (the release saves what the game saves at its end) and started again
    // over the same user folder; the player's stars and purchases must come back as they were.
    void restart(eRestart kind)
    {
        const sHoldings before = holdings();
        const UInt level = before.levels;
        release();
        boot();
        for (Int i = 0; i < 400 && !(cPlayer::getInstance() != nullptr &&
                                     cMenuModule::getInstance()->getStatus() == eModuleStatus::Running);
             ++i)
            frame();
        ASSERT_NE(cPlayer::getInstance(), nullptr) << "the player is not read back";
        const sHoldings after = holdings();
        EXPECT_EQ(after, before) << restartName(kind) << "\nbefore: " << before.text() << "\nafter:  " << after.text();
        m_restarts.push_back(String(restartName(kind)) + " at level " + std::to_string(level + 1));
        m_expectContinue = kind != eRestart::StageDrop;
        m_continueAsked = false;
    }

    // The close request answered Yes: the player is saved and the program ends.
    Bool answerExitYes()
    {
        if (!cApplication::getInstance()->exitQuestion)
            cApplication::onAppFinish();
        for (Int i = 0; i < 40; ++i)
        {
            if (cYesNo* question = openQuestion(); question != nullptr && clickable(question->getYesButton()))
            {
                click(question->getYesButton());
                return true;
            }
            frame();
        }
        ADD_FAILURE() << "no exit question: " << where();
        return false;
    }

    // One frame 1/8 s after the last one, then what the player sees is noted.
    void frame()
    {
        world.clock().now += 125;
        cLogic::getInstance()->process();
        cApplication::postProcess(nullptr);
        observe();
        ++m_frames;
    }

    // Frames, each followed by the hand's step, until the step finds the story at its end (false), the hand is
    // stuck, a check has failed fatally or 100000 frames have run; whether the story still runs. Nothing when the
    // game threw, which fails the test fatally.
    template <class Step> std::optional<Bool> playFrames(Step step)
    {
        Bool running = true;
        for (ULong i = 0; i < 100000 && running && !m_stuck && !::testing::Test::HasFatalFailure(); ++i)
        {
            try
            {
                frame();
                running = step();
            }
            catch (...)
            {
                failThrown();
                return std::nullopt;
            }
        }
        return running;
    }
    void failThrown() { FAIL() << "the game threw: " << Engine::getCallStack() << "\n" << where(); }

    // ---- Clicks ----
    // The pointer moved to a point of the window, where it stays over the next frames (the window sits at the
    // screen's origin, the window's points are the game's).
    void pointAt(const Vector2& point)
    {
        world.moveCursor(Int(std::lround(point.x)), Int(std::lround(point.y)));
        cLogic::getInstance()->getCursorPosition() = point;
    }
    static Bool clickable(cButtonPrototype* button)
    {
        return button != nullptr && cView::isValid(button) && button->isVisible() && button->isEnabled();
    }
    // The cursor on the button, pressed and released there, as the primary mouse button does.
    static void click(cButtonPrototype* button)
    {
        cLogic::getInstance()->getCursorPosition() = button->getPosition();
        EXPECT_TRUE(button->pointInRect(button->getPosition())) << className(typeid(*button));
        button->clicked();
        if (cView::isValid(button))
            button->unclicked();
    }

    // ---- What the player sees ----
    void observe()
    {
        if (cTutorials* tips = cTutorials::getInstance())
        {
            const eTip tip = tips->getCurrentTip();
            if (tip != Tip_NONE && tip != m_lastTip)
                act().tips.insert(TIP_NAMES[tip]);
            m_lastTip = tip;
        }
        noteTipChances();
        const cPlayer* player = cPlayer::getInstance();
        if (player != nullptr && m_firstOwnedAct < 0)
            for (UInt c = 0; c < cPlayer::colours; ++c)
                if (player->getItemAvailable(c, 1))
                    m_firstOwnedAct = Int(player->getCurrentAct());
        for (iBoardItem* item : boardItems)
        {
            const cBasicItem& basic = item->basic();
            if (basic.getLevel() > 0 && m_seenSpecials.insert(item->itemSerial()).second)
            {
                ++act().specials[className(typeid(*item))];
                // Every special item on the board is one the player owns.
                EXPECT_TRUE(player->getItemAvailable(UInt(basic.getColor()), UInt(basic.getLevel())))
                    << className(typeid(*item)) << " of colour " << basic.getColor() << " level " << basic.getLevel();
            }
            if (item->getLevelUp() != 0 && m_seenLevelUps.insert(item->itemSerial()).second)
            {
                ++act().levelUps;
                // A match grants a level-up only for a colour whose next item the player owns. A snake's long walk
                // marks the snake itself whatever the player owns: the board raises it only to an item it holds.
                if (dynamic_cast<const cSnakeItem*>(item) == nullptr)
                {
                    EXPECT_TRUE(player->getItemAvailable(UInt(basic.getColor()), UInt(basic.getLevel()) + 1))
                        << "a level-up of colour " << basic.getColor() << " level " << basic.getLevel();
                }
            }
        }
    }

    // The frames in which the board could have offered a tip: the level plays, the board rests, no tip is up, the
    // pause between tips is over, no achievement shows and the level's own chain of tips is done, in this frame and in
    // the one before (an item offers its tip in the frame after the one that ended the pause, so a piece matched away
    // in between had no chance); each special item's kind on the board then had a chance to show its tip. The crystal
    // slot's tip had a chance whenever a score met the closed socket (the bar holds there and counts a reminder) after
    // a quiet frame, and no other tip took its place.
    void noteTipChances()
    {
        const cTutorials* tips = cTutorials::getInstance();
        const cBoard* board = cBoard::getInstance();
        const cGame* game = cGame::getInstance();
        if (tips == nullptr || board == nullptr || game == nullptr || !board->isPlaying())
        {
            m_lastReminders = -1;
            m_wasQuiet = false;
            m_couldOfferTip = false;
            return;
        }
        // An achievement's pop-up holds every tip back while it shows.
        const cAchievementManager* achievements = cAchievementManager::getInstance();
        const cAchievementPopup* popup = achievements != nullptr ? achievements->getPopup() : nullptr;
        const Bool quiet = tips->getCurrentView() == nullptr && tips->getShowDelayCountdown() <= 0 &&
                           (popup == nullptr || !popup->isVisible());
        const cProgressBar* bar = game->getProgressBar();
        if (m_wasQuiet && m_lastReminders >= 0 && bar->getReminderCounter() > m_lastReminders &&
            bar->getCrystalsLeft() != 0 && !bar->isFull() &&
            (tips->getCurrentView() == nullptr || tips->getCurrentTip() == Tip_CRYSTAL_SLOT))
            ++m_crystalSlotChances;
        m_lastReminders = bar->getReminderCounter();
        m_wasQuiet = quiet;
        const Bool couldOfferBefore = m_couldOfferTip;
        m_couldOfferTip = quiet && board->isAtRest() && tips->isCompleted(Tip_ROUND_START) &&
                          tips->isCompleted(Tip_PROGRESS_BAR) && tips->isCompleted(Tip_TIME_BAR);
        if (!couldOfferBefore || !m_couldOfferTip)
            return;
        for (iBoardItem* item : boardItems)
            if (item->basic().getLevel() > 0)
                ++m_tipChances[{className(typeid(*item)), item->basic().getColor()}];
    }

    sActSummary& act()
    {
        const cPlayer* player = cPlayer::getInstance();
        const UInt index = player != nullptr ? std::min(player->getCurrentAct(), 3u) : 0;
        return m_acts[index];
    }

    // ---- The greedy hand ----
    struct sSwap
    {
        iBoardItem* first = nullptr;
        iBoardItem* second = nullptr;
    };
    // A copy of the grid's pieces as plain records, on which a swap's matches can be tried.
    static void copyInto(cCellTable& copy, const cCellTable& from, UInt cols, UInt rows)
    {
        copy.generateTable(cols, rows);
        for (UInt x = 0; x < cols; ++x)
            for (UInt y = 0; y < rows; ++y)
                if (const cBasicCell* cell = from.getCell(x, y); cell != nullptr && cell->getItem() != nullptr)
                {
                    auto* record = new cBasicItem(*cell->getItem());
                    record->setCell(copy.getCell(x, y));
                    copy.getCell(x, y)->setItem(record);
                }
    }

    // Whether the two pieces may trade places: both there, both movable, of two colours.
    static Bool swappable(const cCellTable& table, UInt c1, UInt r1, UInt c2, UInt r2)
    {
        const cBasicCell* one = table.getCell(c1, r1);
        const cBasicCell* two = table.getCell(c2, r2);
        if (one == nullptr || two == nullptr || one->getItem() == nullptr || two->getItem() == nullptr)
            return false;
        return one->getItem()->isInterchangeable() && two->getItem()->isInterchangeable() &&
               one->getItem()->getColor() != two->getItem()->getColor();
    }

    // What a swap's first pass does, tried on a copy; the copy is left after the pass, its pieces fallen.
    struct sTry
    {
        Bool matches = false;
        Long score = 0;
        Int collected = 0;
        Int beneath = 0;
    };
    static sTry trySwap(cCellTable& copy, const cCellTable& from, UInt cols, UInt rows, UInt c1, UInt r1, UInt c2,
                        UInt r2)
    {
        cBalance* balance = cBalance::getInstance();
        cMatcher* matcher = cMatcher::getInstance();
        std::vector<std::pair<UInt, UInt>> crystals;
        for (UInt x = 0; x < cols; ++x)
            for (UInt y = 0; y < rows; ++y)
                if (const cBasicCell* cell = from.getCell(x, y);
                    cell != nullptr && cell->getItem() != nullptr && cell->getItem()->getPrize() == Prize_Crystal)
                    crystals.emplace_back(x, y);
        copyInto(copy, from, cols, rows);
        copy.getCell(c1, r1)->getItem()->swap(*copy.getCell(c2, r2)->getItem());
        sTry result;
        result.matches = copy.processMatches();
        // The combo the collector would pay the move's matches, from where the board's combo stands.
        eItemColor comboColor = matcher->getComboColor();
        UInt comboCount = matcher->getComboCount();
        for (cMatch* match : matcher->getTestMatches())
        {
            Long part = 0;
            for (cBasicItem* node : match->getNodes())
            {
                if (node->getBlock() == Block_Free)
                    part += Long(balance->getMatchScore(UInt(node->getLevel()), node->getUpgrade()));
                result.collected += node->getPrize() == Prize_Crystal ? 1 : 0;
                if (const cBasicCell* cell = node->getCell())
                    for (const auto& [x, y] : crystals)
                        result.beneath += cell->getColumn() == x && cell->getRow() > y ? 1 : 0;
            }
            result.score += Long(Float(part) * balance->getLongMatchScore(match->getSize()));
            if (match->hasColor(comboColor))
                ++comboCount;
            else
            {
                comboCount = 0;
                comboColor = match->getColor();
            }
            result.score += Long(balance->getComboMatchScore(comboCount));
        }
        matcher->testMatchAll();
        copy.fall();
        return result;
    }

    // Whether some swap near a crystal collects it on this grid.
    static Bool crystalWithinReach(const cCellTable& table, UInt cols, UInt rows)
    {
        for (UInt x = 0; x < cols; ++x)
            for (UInt y = 0; y < rows; ++y)
            {
                const cBasicCell* cell = table.getCell(x, y);
                if (cell == nullptr || cell->getItem() == nullptr || cell->getItem()->getPrize() != Prize_Crystal)
                    continue;
                // A swap that lines the crystal up lies within two cells of it.
                for (UInt c = x >= 2 ? x - 2 : 0; c <= x + 2 && c < cols; ++c)
                    for (UInt r = y >= 2 ? y - 2 : 0; r <= y + 2 && r < rows; ++r)
                        for (const auto& [dc, dr] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
                            if (swappable(table, c, r, c + dc, r + dr))
                            {
                                cCellTable copy;
                                if (trySwap(copy, table, cols, rows, c, r, c + dc, r + dr).collected > 0)
                                    return true;
                            }
            }
        return false;
    }

    // The cells a frog's jump reaches from where it stands: its upgrade's pattern, as the frog scans it.
    static void frogReach(cBasicCell* cell, void* data, UInt)
    {
        static_cast<std::vector<cBasicCell*>*>(data)->push_back(cell);
    }

    // The move whose first pass scores best on a copy of the board: a swap of two neighbours, or a frog's jump to a
    // cell its pattern reaches (the frog and its target trade places). While the bar waits at a closed socket a
    // move that collects a crystal comes first, then one after which a crystal can be collected, then one that
    // clears pieces beneath a crystal so that it falls (the level tuning's model plays so too).
    static Bool bestSwap(cBoard& board, sSwap& best)
    {
        const cGame* game = cGame::getInstance();
        const Bool wantCrystal = game != nullptr && game->getProgressBar()->isAtNextCrystal();
        const UInt cols = board.getCols(), rows = board.getRows();
        Bool found = false;
        std::tuple<Int, Int, Int, Long> bestRank;
        auto consider = [&](UInt c1, UInt r1, UInt c2, UInt r2) {
            if (!swappable(board, c1, r1, c2, r2))
                return;
            cCellTable copy;
            const sTry tried = trySwap(copy, board, cols, rows, c1, r1, c2, r2);
            if (!tried.matches)
                return;
            std::tuple<Int, Int, Int, Long> rank{0, 0, 0, tried.score};
            if (wantCrystal)
            {
                const Int next = tried.collected == 0 && crystalWithinReach(copy, cols, rows) ? 1 : 0;
                rank = {tried.collected, next, tried.beneath, tried.score};
            }
            if (!found || rank > bestRank)
            {
                found = true;
                bestRank = rank;
                best.first = dynamic_cast<iBoardItem*>(board.getCell(c1, r1)->getItem());
                best.second = dynamic_cast<iBoardItem*>(board.getCell(c2, r2)->getItem());
            }
        };
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r)
                for (const auto& [dc, dr] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
                    consider(c, r, c + dc, r + dr);
        const cMatcher* matcher = cMatcher::getInstance();
        for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
            if (auto* frog = dynamic_cast<cFrogItem*>(item); frog != nullptr && frog->getCell() != nullptr)
            {
                const cBasicCell* at = frog->getCell();
                std::vector<cBasicCell*> reach;
                matcher->getFrogPattern(frog->getUpgrade()).forEachPoint(&board, at->getPoint(), &frogReach, &reach, 0);
                for (const cBasicCell* target : reach)
                    if (target != at)
                        consider(at->getColumn(), at->getRow(), target->getColumn(), target->getRow());
            }
        return found && best.first != nullptr && best.second != nullptr;
    }

    // The longest walk a snake can take from its cell over the pieces it may creep on, as the cells' centres.
    static void snakeWalk(const cSnakeItem& snake, const cBasicCell* from, std::vector<const cBasicCell*>& walk,
                          std::vector<const cBasicCell*>& longest)
    {
        if (walk.size() > longest.size())
            longest = walk;
        if (walk.size() >= 8)
            return;
        for (Int d = 0; d < 4; ++d)
        {
            const cBasicCell* next = from->getNeighborCell(eCellDirection(d));
            const auto* item = next != nullptr ? dynamic_cast<const cItem*>(next->getItem()) : nullptr;
            if (item == nullptr || item == &snake || !snake.canCreepOn(*item) ||
                std::find(walk.begin(), walk.end(), next) != walk.end())
                continue;
            walk.push_back(next);
            snakeWalk(snake, next, walk, longest);
            walk.pop_back();
        }
    }

    // A snake pressed, the cursor led over its walk a cell a frame, then released: the snake eats what it walked.
    struct sDrag
    {
        cSnakeItem* snake = nullptr;
        std::uint64_t serial = 0;
        std::vector<Vector2> points;
        size_t next = 0;
    };
    // Leads an open drag on by one frame; false when none is open.
    Bool dragOn()
    {
        if (m_drag.snake == nullptr)
            return false;
        if (!cView::isAlive(m_drag.snake, m_drag.serial))
        {
            m_drag = {};
            return false;
        }
        if (m_drag.next < m_drag.points.size())
        {
            pointAt(m_drag.points[m_drag.next++]);
            return true;
        }
        if (m_devices != nullptr)
            m_devices->mouseButton(0, false);
        else
            m_drag.snake->unclicked();
        m_drag = {};
        return true;
    }
    // Starts the snake's longest walk; false when it has none.
    Bool startDrag(cSnakeItem& snake)
    {
        const cBasicCell* at = snake.getCell();
        std::vector<const cBasicCell*> walk{at}, longest;
        if (at != nullptr)
            snakeWalk(snake, at, walk, longest);
        if (longest.size() < 2)
            return false;
        m_drag.snake = &snake;
        m_drag.serial = snake.getSerial();
        for (size_t i = 1; i < longest.size(); ++i)
            m_drag.points.push_back(dynamic_cast<const cItem*>(longest[i]->getItem())->getPosition());
        pointAt(snake.getPosition());
        if (m_devices != nullptr)
            m_devices->mouseButton(0, true);
        else
            snake.clicked();
        return true;
    }

    // ---- The impatient hand: whatever takes a press is pressed as soon as it does ----
    // The pointer onto the point, and a press and its release of the primary button there, read by the next
    // frame's input.
    void pressAt(const Vector2& point)
    {
        pointAt(point);
        m_devices->mouseButton(0, true);
        m_devices->mouseButton(0, false);
    }
    void pressOn(cButtonPrototype& button) { pressAt(button.getPosition()); }

    // What can be pressed on the screen, by kind: the panels' buttons that answer them, the screen's own button that
    // leads on, and the board's pieces. Without a button, the press goes to the screen, anywhere.
    struct sPress
    {
        cButtonPrototype* button = nullptr;
        const char* name = "";
    };
    void panelPresses(std::vector<sPress>& presses)
    {
        if (cTutorials* tips = cTutorials::getInstance())
            if (cBlockingTip* view = tips->getCurrentView(); view != nullptr && view->isVisible())
                presses.push_back({view->getOkButton(), "the tip's OK"});
        if (cNewProfile* dialog = cNewProfile::getInstance(); dialog != nullptr && dialog->isVisible())
            presses.push_back({dialog->getOkButton(), "the name's OK"});
        for (cView* view : UI::getProcess())
            if (auto* question = dynamic_cast<cYesNo*>(view); question != nullptr && question->isVisible())
            {
                // The unlock panels inform with OK alone, read before it is pressed; a question is answered Yes.
                if (dynamic_cast<cUnlockUpgradePanel*>(question) != nullptr)
                {
                    if (m_reading.first != question || m_reading.second != question->getSerial())
                    {
                        m_reading = {question, question->getSerial()};
                        m_readSince = m_frames;
                    }
                    if (m_frames >= m_readSince + ULong(m_readFrames))
                        presses.push_back({question->getNoButton(), "the unlock panel's OK"});
                }
                else
                    presses.push_back({question->getYesButton(), "a question's Yes"});
            }
        if (cGame* game = cGame::getInstance();
            game != nullptr && game->getFinishPanel() != nullptr && game->getFinishPanel()->isVisible())
            presses.push_back({game->getFinishPanel()->getHeartsButton(), "the finish panel's Play"});
        if (cGameMenu* menu = cGameMenu::getInstance(); m_givingUp && menu != nullptr && menu->isVisible())
            presses.push_back({menu->getExitButton(), "the pause menu's Exit"});
    }
    void buttonPresses(std::vector<sPress>& presses)
    {
        const cModule* module = cApplication::getInstance()->getCurrentModule();
        // The logos after the first take a press anywhere (the show hears every click).
        if (cShowLogo* logos = cShowLogo::getInstance();
            logos != nullptr && logos->isEnabled() && logos->getCurrentLogo() > 0)
            presses.push_back({nullptr, "a logo"});
        if (module == cMenuModule::getInstance())
            if (cMainMenu* menu = cMainMenu::getInstance())
                presses.push_back({menu->getPlayButton(), "the menu's Play"});
        if (module == cComicsModule::getInstance())
            if (cComics* comics = cComics::getInstance())
                presses.push_back({comics->getSkipButton(), "the comics' Skip"});
        if (module == cShopModule::getInstance())
            if (cShop* shop = cShop::getInstance())
                presses.push_back({shop->getHeartsButton(), "the shop's Play"});
        if (cGame* game = cGame::getInstance(); m_givingUp && game != nullptr && module == cGameModule::getInstance())
            presses.push_back({game->getMenuButton(), "the level's Menu"});
    }
    // The board's press: the first piece of the move the careful hand would make (its second is pressed on the next
    // frame), or a snake whose walk is then dragged; none when the board is not at rest in play.
    void boardPresses(std::vector<sPress>& presses)
    {
        cGame* game = cGame::getInstance();
        cBoard* board = cBoard::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (game == nullptr || board == nullptr || player == nullptr ||
            cApplication::getInstance()->getCurrentModule() != cGameModule::getInstance() || !board->isPlaying() ||
            !game->isPlayEnabled() || !board->isAtRest() || m_givingUp)
            return;
        sLevelPlay& play = currentPlay(player->getLevelsComplete());
        if (play.movesGiven == 0)
        {
            play.act = player->getCurrentAct();
            play.stage = player->getCurrentStage();
            play.difficulty = cBalance::getInstance()->getCurrentDifficulty();
            play.movesGiven = UInt(cBalance::getInstance()->getStartTime());
        }
        if (play.movesUsed >= play.movesGiven * 3)
        {
            play.outcome = eOutcome::Lost;
            m_givingUp = true;
            return;
        }
        sSwap swap;
        if (bestSwap(*board, swap))
        {
            m_second = &swap.second->control();
            m_secondSerial = m_second->getSerial();
            presses.push_back({dynamic_cast<cButtonPrototype*>(&swap.first->control()), "a piece of the board"});
            return;
        }
        cBoard::sPossibleMove move;
        if (!board->getPossibleMove(move))
            return;
        if (auto* snake = dynamic_cast<cSnakeItem*>(move.first))
            presses.push_back({snake, "a snake of the board"});
        else if (move.first != nullptr && move.second != nullptr)
        {
            m_second = dynamic_cast<cItem*>(move.second);
            m_secondSerial = m_second != nullptr ? m_second->getSerial() : 0;
            presses.push_back({dynamic_cast<cItem*>(move.first), "a piece of the board"});
        }
    }
    // Whether any piece of the board would take a press: a board at rest with no move still takes one (the player
    // may press its pieces while the board deals anew).
    Bool boardTakesPress()
    {
        if (cApplication::getInstance()->getCurrentModule() != cGameModule::getInstance())
            return false;
        for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
            if (auto* piece = dynamic_cast<cItem*>(item); piece != nullptr && takesPress(piece))
                return true;
        return false;
    }

    // One look at the screen and at most one press; false when the story has ended in the menu.
    Bool impatientStep()
    {
        cApplication* application = cApplication::getInstance();
        const cModule* module = application->getCurrentModule();
        cPlayer* player = cPlayer::getInstance();
        if (module == cMenuModule::getInstance() && module->getStatus() == eModuleStatus::Running &&
            player != nullptr && player->getStoryComplete() &&
            std::find(m_comicsSeen.begin(), m_comicsSeen.end(), 1) != m_comicsSeen.end())
            return false;
        if (cComics* comics = cComics::getInstance();
            comics != nullptr && module == cComicsModule::getInstance() &&
            (m_comicsSeen.empty() || m_comicsSeen.back() != comics->getNumber()))
            m_comicsSeen.push_back(comics->getNumber());
        if (module == cShopModule::getInstance())
            m_givingUp = false;
        // A level starts with the act's stages all landed that are paid: an act whose last stage is paid is completed
        // as that stage lands, before the next level.
        if (module == cGameModule::getInstance() && m_lastModule != module && player != nullptr)
            if (const cBalance* balance = cBalance::getInstance();
                balance != nullptr && player->getCurrentAct() < balance->getActsCount() &&
                player->getCurrentStage() >= balance->getActData(player->getCurrentAct()).stages.size() &&
                !player->getActComplete(player->getCurrentAct()))
            {
                ADD_FAILURE() << "a level starts while the act's last stage is paid and has not landed: " << where();
                m_stuck = true;
                return true;
            }
        m_lastModule = module;
        // The story's end leads to its ending comics: no level is played after it before them.
        if (module == cGameModule::getInstance() && player != nullptr && player->getStoryComplete() &&
            std::find(m_comicsSeen.begin(), m_comicsSeen.end(), 1) == m_comicsSeen.end())
        {
            ADD_FAILURE() << "a level after the story's end, its ending never shown: " << where();
            m_stuck = true;
            return true;
        }
        // The finish panel books the level: the finished count has moved on by one.
        if (cGame* game = cGame::getInstance(); game != nullptr && game->getFinishPanel() != nullptr &&
                                                game->getFinishPanel()->isVisible() && player != nullptr)
            if (const UInt booked = player->getLevelsComplete(); booked > 0)
                if (sLevelPlay& play = currentPlay(booked - 1); play.outcome == eOutcome::Playing)
                    play.outcome =
                        game->getFinishPanel()->getOutOfMovesText()->isVisible() ? eOutcome::Late : eOutcome::Won;
        if (cNewProfile* dialog = cNewProfile::getInstance();
            dialog != nullptr && dialog->isVisible() && cNewProfile::isNameEmpty())
            for (char16_t letter : u"Tester")
                if (letter != 0)
                    dialog->getNameEdit()->typeChar(letter);

        // A snake's drag goes on; the second piece of a move is pressed on the frame after the first.
        if (dragOn())
        {
            m_quietFrames = 0;
            return true;
        }
        if (m_second != nullptr)
        {
            cControl* second = m_second;
            m_second = nullptr;
            if (auto* piece = dynamic_cast<cButtonPrototype*>(second);
                cView::isAlive(second, m_secondSerial) && takesPress(piece))
            {
                pressOn(*piece);
                m_quietFrames = 0;
                return true;
            }
        }

        // The kinds in an order drawn from the seed, and the first press of them that the screen takes.
        std::vector<sPress> kinds[3];
        panelPresses(kinds[0]);
        buttonPresses(kinds[1]);
        Int order[3] = {0, 1, 2};
        std::shuffle(std::begin(order), std::end(order), m_order);
        for (Int kind : order)
        {
            if (kind == 2)
                boardPresses(kinds[2]);
            for (const sPress& press : kinds[kind])
                if (press.button == nullptr || takesPress(press.button))
                {
                    if (press.button == nullptr)
                    {
                        const cGraphics* graphics = cGraphics::getInstance();
                        pressAt(Vector2(Float(graphics->getWidth()) / 2, Float(graphics->getHeight()) / 2));
                    }
                    else if (auto* snake = dynamic_cast<cSnakeItem*>(press.button))
                    {
                        if (!startDrag(*snake))
                            continue;
                    }
                    else
                        pressOn(*press.button);
                    if (kind == 2)
                        ++currentPlay(player->getLevelsComplete()).movesUsed;
                    else
                        m_second = nullptr;
                    m_lastPress = press.name;
                    m_quietFrames = 0;
                    return true;
                }
        }
        m_second = nullptr;
        // Nothing pressed: the pointer leaves the window (resting on a piece, it would open the piece's help cloud
        // over the next press), and the story waits on the program, which must offer a press again within a few
        // seconds.
        pointAt(Vector2(-100, -100));
        if (boardTakesPress())
            m_quietFrames = 0;
        else if (++m_quietFrames > m_quietLimit)
        {
            ADD_FAILURE() << "nothing takes a press for " << m_quietFrames / 8
                          << " s of program time (the last press: " << m_lastPress << "): " << where();
            m_stuck = true;
        }
        m_longestQuiet = std::max(m_longestQuiet, m_quietFrames);
        return true;
    }

    // ---- The scripted player: one look at the screen, at most one action ----
    // Returns false when the story has ended in the menu.
    Bool step()
    {
        cApplication* application = cApplication::getInstance();
        cModule* module = application->getCurrentModule();
        if (!application->getFadeEffect()->finished)
            return true;

        // A tip with its OK button is read, then closed as the player would; one without a button is read and
        // played past.
        if (cTutorials* tips = cTutorials::getInstance())
            if (cBlockingTip* view = tips->getCurrentView();
                view != nullptr && view->isVisible() && clickable(view->getOkButton()))
            {
                if (++m_tipFrames > 8)
                {
                    click(view->getOkButton());
                    m_tipFrames = 0;
                }
                return true;
            }
        m_tipFrames = 0;

        if (cNewProfile* dialog = cNewProfile::getInstance(); dialog != nullptr && dialog->isVisible())
        {
            if (cNewProfile::isNameEmpty())
                for (char16_t letter : u"Tester")
                    if (letter != 0)
                        dialog->getNameEdit()->typeChar(letter);
            if (clickable(dialog->getOkButton()))
                click(dialog->getOkButton());
            return true;
        }
        if (cYesNo* question = openQuestion())
        {
            // The unlock panels inform with OK alone; the question to continue a saved level is answered Yes, and so
            // is the pause menu's question to leave a level given up.
            if (dynamic_cast<cUnlockUpgradePanel*>(question) != nullptr || !clickable(question->getYesButton()))
            {
                if (clickable(question->getNoButton()))
                    click(question->getNoButton());
            }
            else
            {
                m_continueAsked = m_continueAsked || !m_givingUp;
                click(question->getYesButton());
            }
            return true;
        }
        if (module == cComicsModule::getInstance())
        {
            if (cComics* comics = cComics::getInstance(); comics != nullptr && clickable(comics->getSkipButton()))
            {
                m_comicsSeen.push_back(comics->getNumber());
                click(comics->getSkipButton());
            }
            return true;
        }
        if (module == cMenuModule::getInstance() && module->getStatus() == eModuleStatus::Running)
        {
            cPlayer* player = cPlayer::getInstance();
            if (player != nullptr && player->getStoryComplete() &&
                std::find(m_comicsSeen.begin(), m_comicsSeen.end(), 1) != m_comicsSeen.end())
                return false;
            cMainMenu* menu = cMainMenu::getInstance();
            if (menu != nullptr && clickable(menu->getPlayButton()))
                click(menu->getPlayButton());
            return true;
        }
        if (module == cGameModule::getInstance() && module->getStatus() == eModuleStatus::Running)
            return playLevel(), true;
        if (module == cShopModule::getInstance() && module->getStatus() == eModuleStatus::Running)
            return shop(), true;
        return true;
    }

    static cYesNo* openQuestion()
    {
        for (const UI::VIEW_SET* set : {&UI::getProcess()})
            for (cView* view : *set)
                if (auto* question = dynamic_cast<cYesNo*>(view);
                    question != nullptr && question->isVisible() && question->isEnabled())
                    return question;
        return nullptr;
    }

    // The play of the level the player has reached: the one going on, or a new one.
    sLevelPlay& currentPlay(UInt level)
    {
        if (m_plays.empty() || m_plays.back().level != level || m_plays.back().outcome == eOutcome::Lost)
        {
            m_plays.push_back({});
            m_plays.back().level = level;
        }
        return m_plays.back();
    }

    void playLevel()
    {
        cGame* game = cGame::getInstance();
        cBoard* board = cBoard::getInstance();
        if (game == nullptr || board == nullptr)
            return;
        cFinishLevelPanel* panel = game->getFinishPanel();
        cPlayer* player = cPlayer::getInstance();
        if (panel != nullptr && panel->isVisible())
        {
            // The panel books the level: the finished count has moved on by one. Its note tells a level won after
            // its moves had run out.
            if (const UInt booked = player->getLevelsComplete(); booked > 0)
                if (sLevelPlay& play = currentPlay(booked - 1); play.outcome == eOutcome::Playing)
                    play.outcome = panel->getOutOfMovesText()->isVisible() ? eOutcome::Late : eOutcome::Won;
            if (panel->isDone() && clickable(panel->getHeartsButton()))
                click(panel->getHeartsButton());
            m_restFrames = 0;
            return;
        }
        const UInt level = player->getLevelsComplete();
        if (m_expectContinue)
        {
            EXPECT_TRUE(m_continueAsked) << "the level saved before the restart was not offered: " << where();
            m_expectContinue = false;
        }
        // A level given up: the pause menu's Exit, whose question the step answers Yes, leads to the shop.
        if (m_givingUp)
        {
            cGameMenu* menu = cGameMenu::getInstance();
            if (menu != nullptr && menu->isVisible() && clickable(menu->getExitButton()))
                click(menu->getExitButton());
            else if (clickable(game->getMenuButton()) && !(menu != nullptr && menu->isVisible()))
                click(game->getMenuButton());
            return;
        }
        if (!board->isPlaying() || !game->isPlayEnabled())
            return;
        sLevelPlay& play = currentPlay(level);
        if (dragOn())
            return;
        // Pieces falling into the cells a match emptied.
        const Bool falling =
            std::any_of(boardItems.begin(), boardItems.end(), [](const iBoardItem* item) { return item->isMoving(); });
        if (m_pending == eRestart::DuringFall && due(level, play.movesUsed) && falling)
            return takeRestart();
        if (!board->isAtRest())
        {
            m_thinking = 0;
            m_restFrames = 0;
            return;
        }
        // The board rests in play and the hand has found nothing it can play for a minute of program time.
        // The board rests in play and nothing on it changes for a minute of program time: neither the hand nor
        // the board (which frees a caged piece or deals anew when it counts no move) plays on.
        if (String grid = TextGrid::toText(*board); grid != m_restingGrid)
        {
            m_restingGrid = std::move(grid);
            m_restFrames = 0;
        }
        if (++m_restFrames > 480)
        {
            ADD_FAILURE() << "the board rests unchanged for a minute: " << where() << "\n" << boardText(*board);
            m_stuck = true;
            return;
        }
        // A hand thinks for a second before it moves.
        if (++m_thinking < 8)
            return;
        if (play.movesGiven == 0)
        {
            play.act = player->getCurrentAct();
            play.stage = player->getCurrentStage();
            play.difficulty = cBalance::getInstance()->getCurrentDifficulty();
            play.movesGiven = UInt(cBalance::getInstance()->getStartTime());
        }
        if ((m_pending == eRestart::MidLevel || m_pending == eRestart::ExitYes) && due(level, play.movesUsed))
        {
            if (m_pending == eRestart::ExitYes && !answerExitYes())
                return;
            return takeRestart();
        }
        // On the second level the player waits once for the idle hint.
        if (level == 1 && !m_waitedForHint)
        {
            if (++m_idleFrames < 200 && m_lastTip != Tip_POSSIBLE_MOVE)
                return;
            m_waitedForHint = true;
        }
        // Three times its moves and the aim still not reached: the player gives the level up and plays it again.
        if (play.movesUsed >= play.movesGiven * 3)
        {
            play.outcome = eOutcome::Lost;
            m_givingUp = true;
            return;
        }
        sSwap swap;
        if (!bestSwap(*board, swap))
        {
            // No swap and no jump makes a match: the move the board itself counts, of whatever kind, is played
            // (a snake's walk); with none the board deals anew by itself.
            cBoard::sPossibleMove move;
            if (!board->getPossibleMove(move))
                return;
            if (auto* snake = dynamic_cast<cSnakeItem*>(move.first); snake != nullptr && startDrag(*snake))
            {
                ++play.movesUsed;
                m_thinking = 0;
                return;
            }
            swap.first = dynamic_cast<iBoardItem*>(move.first);
            swap.second = dynamic_cast<iBoardItem*>(move.second);
            if (swap.first == nullptr || swap.second == nullptr)
                return;
        }
        ++play.movesUsed;
        m_thinking = 0;
        swap.first->select();
        swap.second->select();
    }

    // Whether the armed restart is due in this level after these moves (or was passed by).
    Bool due(UInt level, UInt moves) const
    {
        return m_pendingLevel != ~0u && (level > m_pendingLevel || (level == m_pendingLevel && moves >= m_pendingMove));
    }

    // The restart due now, then the next one of the list armed.
    void takeRestart()
    {
        const eRestart kind = m_pending;
        m_pendingLevel = ~0u;
        restart(kind);
        armNextRestart();
    }
    void armNextRestart()
    {
        if (m_plan.empty())
            return;
        const auto [kind, level, move] = m_plan.front();
        m_plan.erase(m_plan.begin());
        m_pending = kind;
        m_pendingLevel = level;
        m_pendingMove = move;
    }

    void shop()
    {
        m_givingUp = false;
        cShop* shop = cShop::getInstance();
        if (shop == nullptr)
            return;
        // The last stage of a building bought and dropping, not landed yet: the act completes on its landing.
        const cPlayer* player = cPlayer::getInstance();
        iPyramid* building = shop->getCurrentBuilding();
        const Int landed = world.trace().count(Engine::traceChannel::shop, "PiramDownFinal");
        const Bool lastDropping = building != nullptr && player->getLastPyramidStage() == building->getStagesCount() &&
                                  landed == m_landedBefore;
        if (building != nullptr && player->getLastPyramidStage() < building->getStagesCount())
            m_landedBefore = landed;
        if (m_pending == eRestart::StageDrop && m_pendingLevel != ~0u &&
            player->getLevelsComplete() >= m_pendingLevel && lastDropping)
        {
            if (answerExitYes())
                takeRestart();
            return;
        }
        if (shop->getPendingStages() > 0)
            return;
        if (iScroll::getInstance() != nullptr && iScroll::getInstance()->isVisible())
            return scroll();
        // The idols' upgrades, once per visit, colour by colour.
        while (m_nextColour < cScroll::colorCount && !player->getItemAvailable(m_nextColour, 0))
            ++m_nextColour;
        if (m_nextColour < cScroll::colorCount)
        {
            cButtonPrototype* idol = shop->getElementButton(m_nextColour);
            if (clickable(idol))
            {
                click(idol);
                m_buyLevel = 0;
                m_buyTries = 0;
            }
            return;
        }
        if (clickable(shop->getHeartsButton()))
        {
            m_nextColour = 0;
            click(shop->getHeartsButton());
        }
    }

    // In an open scroll: the levels from the top, each bought as far as the stars go; then back.
    void scroll()
    {
        auto* scroll = dynamic_cast<cScroll*>(iScroll::getInstance());
        if (scroll->getRunner().getTask() != nullptr)
            return;
        static constexpr UInt order[] = {1, 2, 0};
        cPlayer* player = cPlayer::getInstance();
        const UInt colour = scroll->getShownColor();
        // The first item's own upgrades wait until every colour's second item is owned.
        Bool secondsOwned = true;
        for (UInt c = 0; c < cScroll::colorCount; ++c)
            secondsOwned = secondsOwned && (!player->getItemAvailable(c, 0) || player->getItemAvailable(c, 1));
        while (m_buyLevel < (secondsOwned ? 3u : 2u))
        {
            const UInt level = order[m_buyLevel];
            cUpgradeMedal* medal = scroll->getColorInfo(colour).levels[level].button;
            if (scroll->getSelectedLevel() != level)
            {
                if (clickable(medal))
                {
                    click(medal);
                    return;
                }
                ++m_buyLevel;
                m_buyTries = 0;
                continue;
            }
            if (m_buyTries < 3 && clickable(scroll->getBuyButton()))
            {
                const ULong before = player->getStars();
                ++m_buyTries;
                click(scroll->getBuyButton());
                if (player->getStars() < before)
                {
                    ++m_purchases;
                    return;
                }
            }
            ++m_buyLevel;
            m_buyTries = 0;
        }
        if (clickable(scroll->getBackButton()))
        {
            click(scroll->getBackButton());
            ++m_nextColour;
        }
    }

    // The board as a text grid, its special pieces named, and the move its own search counts.
    static String boardText(cBoard& board)
    {
        String text = TextGrid::toText(board);
        for (iBoardItem* item : boardItems)
            if (const cBasicCell* cell = item->basic().getCell(); cell != nullptr && item->basic().getLevel() > 0)
                text += "\n" + className(typeid(*item)) + " at (" + std::to_string(cell->getColumn()) + "," +
                        std::to_string(cell->getRow()) + ")";
        cBoard::sPossibleMove move;
        if (board.getPossibleMove(move) && move.first->getCell() != nullptr && move.second->getCell() != nullptr)
            text += "\nthe board counts the move of " + className(typeid(*move.first)) + " at (" +
                    std::to_string(move.first->getCell()->getColumn()) + "," +
                    std::to_string(move.first->getCell()->getRow()) + ") with (" +
                    std::to_string(move.second->getCell()->getColumn()) + "," +
                    std::to_string(move.second->getCell()->getRow()) + ")";
        else
            text += "\nthe board counts no move";
        return text;
    }

    // Where the story stands, for a failure's message.
    static String where()
    {
        String text;
        cApplication* application = cApplication::getInstance();
        if (application == nullptr)
            return "no application";
        const cModule* module = application->getCurrentModule();
        text += "module " + (module != nullptr ? className(typeid(*module)) : String("none"));
        if (module != nullptr)
            text += " status " + std::to_string(Int(module->getStatus()));
        text += application->getFadeEffect()->finished ? " fade done" : " fading";
        if (cNewProfile::getInstance() != nullptr)
            text += String(" | name dialog") + (cNewProfile::getInstance()->isVisible() ? " visible" : "") +
                    (cNewProfile::getInstance()->isEnabled() ? " enabled" : "") +
                    (cNewProfile::isNameEmpty() ? " empty" : "") +
                    (clickable(cNewProfile::getInstance()->getOkButton()) ? " ok" : "");
        if (const cTutorials* tips = cTutorials::getInstance(); tips != nullptr && tips->getCurrentView() != nullptr)
            text += String(" | tip view") + (tips->getCurrentView()->isVisible() ? " visible" : "");
        if (cYesNo* question = openQuestion())
            text += " | question " + className(typeid(*question));
        if (const cTutorials* tips = cTutorials::getInstance(); tips != nullptr && tips->getCurrentTip() != Tip_NONE)
            text += String(" | tip ") + TIP_NAMES[tips->getCurrentTip()];
        if (cPlayer::getInstance() != nullptr)
            text += " | " + holdings().text();
        if (const cBoard* board = cBoard::getInstance())
            text += " | board state " + std::to_string(board->getState()) + (board->isAtRest() ? " rest" : " busy");
        if (const cGame* game = cGame::getInstance();
            game != nullptr && game->getFinishPanel() != nullptr && game->getFinishPanel()->isVisible())
        {
            const cFinishLevelPanel* panel = game->getFinishPanel();
            const cButtonPrototype* play = panel->getHeartsButton();
            const cView* holder =
                cHeartsButton::getInstance() != nullptr ? cHeartsButton::getInstance()->getParent() : nullptr;
            text += String(" | finish panel ") + (panel->isDone() ? "done" : "counting") + ", its Play" +
                    (play != nullptr && play->isVisible() ? " shown" : " not shown") + ", the hearts button held by " +
                    (holder != nullptr ? className(typeid(*holder)) : String("none"));
        }
        return text;
    }

    // The stars and purchases the profile holds now.
    static sHoldings holdings() { return sHoldings::of(*cPlayer::getInstance()); }

    cTestWorld world;

    sActSummary m_acts[4];
    std::vector<sLevelPlay> m_plays;
    std::set<std::uint64_t> m_seenSpecials;
    std::set<std::uint64_t> m_seenLevelUps;
    // The frames in which each kind of special item could have shown its tip, and the crystal slot's chances.
    std::map<std::pair<std::string, Int>, Int> m_tipChances;
    Int m_crystalSlotChances = 0;
    Int m_lastReminders = -1;
    Bool m_wasQuiet = false;
    Bool m_couldOfferTip = false;
    std::vector<Int> m_comicsSeen;
    eTip m_lastTip = Tip_NONE;
    Int m_tipFrames = 0;
    Int m_thinking = 0;
    // The last stages landed before the current building's last stage was bought.
    Int m_landedBefore = -1;
    String m_syslog;
    std::vector<String> m_restarts;
    Bool m_expectContinue = false;
    Bool m_continueAsked = false;
    // The restarts still to come, in order: the kind, the finished levels and the moves made in the level.
    std::vector<std::tuple<eRestart, UInt, UInt>> m_plan;
    eRestart m_pending = eRestart::MidLevel;
    UInt m_pendingLevel = ~0u;
    UInt m_pendingMove = 0;
    Int m_idleFrames = 0;
    // The frames the board has rested in play as this grid.
    Int m_restFrames = 0;
    String m_restingGrid;
    sDrag m_drag;
    // The level given up is being left through the pause menu.
    Bool m_givingUp = false;
    Bool m_waitedForHint = false;
    Bool m_stuck = false;
    // The act in which a colour's second item was first owned; -1 before.
    Int m_firstOwnedAct = -1;
    UInt m_nextColour = 0;
    UInt m_buyLevel = 0;
    UInt m_buyTries = 0;
    UInt m_purchases = 0;
    UInt m_boots = 0;
    ULong m_frames = 0;
    UInt m_start = 0;
    // The impatient hand: its input devices, the order of its kinds of press, the second piece of its move, and the
    // frames in which nothing took a press.
    Platform::cNullInputDevices* m_devices = nullptr;
    std::mt19937 m_order;
    cControl* m_second = nullptr;
    std::uint64_t m_secondSerial = 0;
    const char* m_lastPress = "none";
    Int m_quietFrames = 0;
    Int m_longestQuiet = 0;
    const Int m_quietLimit = 20 * 8;
    const cModule* m_lastModule = nullptr;
    // The panel being read, and since when; the frames a panel that only informs is read.
    std::pair<const cView*, std::uint64_t> m_reading{nullptr, 0};
    ULong m_readSince = 0;
    Int m_readFrames = 0;
};

} // namespace

// The path of this program, which runs each story of the table in a program of its own.
String storyProgram;

// One story of the careful hand from the clock start that KAV_STORY_START gives, in milliseconds; its verdict is the
// last line it prints. The table below runs it in a program of its own for each start: the game keeps counters of
// its own from one level screen to the next (the backgrounds' turn), which a story run before it in the same program
// would leave turned.
TEST(StoryRun, DISABLED_OneStoryFromTheClockStartGiven)
{
    const char* start = std::getenv("KAV_STORY_START");
    ASSERT_NE(start, nullptr) << "KAV_STORY_START gives the clock's start in milliseconds";
    cStoryRun run;
    run.playFrom(UInt(std::strtoul(start, nullptr, 10)));
    std::printf("%s\n", run.verdict().text().c_str());
}

// The careful hand plays the story from a table of clock starts: each start deals the story other boards. The levels
// ask a greedy hand to win at least 8 boards of 9 within their moves (the level tuning's band), not every one: of the
// plays of the table, over the whole story and in each act alone, at most one in nine was won only after its moves had
// run out or given up after three times them and played again.
// The starts are ones the tuning never played: the tuning table was tuned on the starts 1000 k + 25 ms (k = 0 to 99);
// this table is 1000 k + 50 ms (k = 0 to 11). The frame clock steps by 125 ms, so every level of a story starts at a
// tick of its start's remainder by 125 ms, and no level here is dealt from a tick a tuned story dealt from.
TEST(StoryRun, TheWholeStoryIsPlayedToTheEndingThroughRestartsFromEveryClockStart)
{
    constexpr UInt starts[] = {50, 1050, 2050, 3050, 4050, 5050, 6050, 7050, 8050, 9050, 10050, 11050};
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("kavorim-story-" + std::to_string(std::random_device()()));
    std::vector<sVerdict> verdicts;
    for (const UInt start : starts)
    {
        SCOPED_TRACE("the story from the clock at +" + std::to_string(start) + " ms");
        const String command = "KAV_STORY_START=" + std::to_string(start) + " '" + storyProgram +
                               "' --gtest_also_run_disabled_tests --gtest_filter=StoryRun.DISABLED_* >'" +
                               output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream file(output);
        const String text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        file.close();
        std::filesystem::remove(output);
        const std::optional<sVerdict> verdict = sVerdict::read(text);
        EXPECT_TRUE(status == 0 && verdict.has_value() && verdict->start == start) << text;
        if (verdict.has_value())
            verdicts.push_back(*verdict);
        for (size_t line = 0; line < text.size();)
        {
            const size_t end = std::min(text.find('\n', line), text.size());
            if (text.compare(line, 12, "whole story ") == 0 || text.compare(line, 4, "act ") == 0)
                std::printf("%s\n", text.substr(line, end - line).c_str());
            line = end + 1;
        }
    }
    sVerdict table;
    std::printf("start     plays  won  late  given up   late or given up by act\n");
    for (const sVerdict& v : verdicts)
    {
        std::printf("+%-7u %6u %4u %5u %9u  ", v.start, v.all.plays, v.all.won, v.all.late, v.all.lost);
        for (const sTally& act : v.acts)
            std::printf(" %u/%u", act.late + act.lost, act.plays);
        std::printf("\n");
        table.all += v.all;
        for (UInt a = 0; a < table.acts.size(); ++a)
            table.acts[a] += v.acts[a];
    }
    std::printf("all      %6u %4u %5u %9u  ", table.all.plays, table.all.won, table.all.late, table.all.lost);
    for (const sTally& act : table.acts)
        std::printf(" %u/%u", act.late + act.lost, act.plays);
    std::printf("\n");
    EXPECT_TRUE(table.all.inBand()) << "the whole story: " << table.all.text();
    for (UInt a = 0; a < table.acts.size(); ++a)
    {
        EXPECT_GT(table.acts[a].plays, 0u) << "act " << a;
        EXPECT_TRUE(table.acts[a].inBand()) << "act " << a << ": " << table.acts[a].text();
    }
}

// The impatient hand from several seeds, each a test of its own: the seed draws the order of the kinds of press and
// deals the story its boards (the clock's start); the hands read a panel that only informs for none, a few or more
// seconds (a panel answered at once is gone before the stages beneath it land).
struct sImpatientHand
{
    UInt seed;
    UInt start;
    Float readSeconds;
};

void PrintTo(const sImpatientHand& hand, std::ostream* out)
{
    *out << "seed " << hand.seed << ", the clock at +" << hand.start << " ms, panels read " << hand.readSeconds << " s";
}

class ImpatientStoryTest : public ::testing::TestWithParam<sImpatientHand>
{
};

TEST_P(ImpatientStoryTest, EveryScreenOffersAPressUntilTheStoryEnds)
{
    cStoryRun run(true);
    run.playImpatiently(GetParam().seed, GetParam().start, GetParam().readSeconds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ImpatientStoryTest,
                         ::testing::Values(sImpatientHand{1, 0, 0.0f}, sImpatientHand{2, 1000, 2.5f},
                                           sImpatientHand{3, 2000, 5.0f}),
                         [](const ::testing::TestParamInfo<sImpatientHand>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    storyProgram = argv[0];
    return RUN_ALL_TESTS();
}
