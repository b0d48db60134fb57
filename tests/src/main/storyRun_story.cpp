// The whole story, played headless over the real modules and the shipped data: a new player names themself,
// skips the introduction, plays every level of the four acts with a greedy hand (the best immediate swap, a crystal
// first while the progress bar waits at a closed socket), spends the stars in the shop on the idols' upgrades, and
// sees the ending comics lead back to the menu. On a seeded list of instants (in the middle of a level, while pieces
// fall, while a bought stage drops, on the exit question) the program is released and started again over the same
// user folder, as the next run of the game would be. Everything is driven through the calls a click makes (a
// button pressed and released, a piece selected) on a stepped frame clock, and observed through the views, the
// profile, the trace and the syslog.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Random.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/text/conversions.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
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
#include "src/Shop/cUpgradeMedal.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "src/main/initializeAll.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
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

[[maybe_unused]] const char* restartName(eRestart kind)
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

// One level as the greedy hand played it.
struct sLevelPlay
{
    UInt act = 0;
    UInt stage = 0;
    UInt movesGiven = 0;
    UInt movesUsed = 0;
    Bool won = false;
};

struct sActSummary
{
    std::vector<sLevelPlay> levels;
    UInt levelUps = 0; // items that rose a level on the board
    std::map<std::string, UInt> specials;
    std::set<String> tips;
};

class StoryRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        context.noSound = true;
        m_recorder = std::make_unique<cTipRecorder>(*this);
    }

    void TearDown() override
    {
        if (cApplication::getInstance() != nullptr)
            releaseAll(nullptr);
        engine.reset();
        m_recorder.reset();
    }

    // ---- The program ----
    void boot()
    {
        engine = std::make_unique<cEngine>(context);
        ASSERT_TRUE(initializeAll(nullptr));
        ++m_boots;
    }
    void release()
    {
        ASSERT_TRUE(releaseAll(nullptr));
        engine.reset();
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

    // ---- Clicks ----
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
        for (iBoardItem* item : boardItems)
        {
            const cBasicItem& basic = item->basic();
            if (basic.getLevel() > 0 && m_seenSpecials.insert(item->itemSerial()).second)
                ++act().specials[className(typeid(*item))];
        }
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
    // The swap whose first pass scores best on a copy of the board; a crystal first while the bar waits.
    static Bool bestSwap(cBoard& board, sSwap& best)
    {
        cBalance* balance = cBalance::getInstance();
        cMatcher* matcher = cMatcher::getInstance();
        const cGame* game = cGame::getInstance();
        const Bool wantCrystal = game != nullptr && game->getProgressBar()->isAtNextCrystal();
        const UInt cols = board.getCols(), rows = board.getRows();
        Bool found = false, bestCrystal = false;
        Long bestScore = -1;
        for (UInt c = 0; c < cols; ++c)
            for (UInt r = 0; r < rows; ++r)
                for (const auto& [dc, dr] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
                {
                    cBasicCell* cellA = board.getCell(c, r);
                    cBasicCell* cellB = board.getCell(c + dc, r + dr);
                    if (cellA == nullptr || cellB == nullptr || cellA->getItem() == nullptr ||
                        cellB->getItem() == nullptr)
                        continue;
                    cBasicItem* a = cellA->getItem();
                    cBasicItem* b = cellB->getItem();
                    if (!a->isInterchangeable() || !b->isInterchangeable() || a->getColor() == b->getColor())
                        continue;
                    cCellTable copy;
                    copy.generateTable(cols, rows);
                    for (UInt x = 0; x < cols; ++x)
                        for (UInt y = 0; y < rows; ++y)
                            if (const cBasicCell* cell = board.getCell(x, y); cell != nullptr && cell->getItem())
                            {
                                auto* record = new cBasicItem(*cell->getItem());
                                record->setCell(copy.getCell(x, y));
                                copy.getCell(x, y)->setItem(record);
                            }
                    copy.getCell(c, r)->getItem()->swap(*copy.getCell(c + dc, r + dr)->getItem());
                    if (!copy.processMatches())
                    {
                        matcher->testMatchAll();
                        continue;
                    }
                    Long score = 0;
                    Bool crystal = false;
                    for (cMatch* match : matcher->getTestMatches())
                    {
                        Long part = 0;
                        for (cBasicItem* node : match->getNodes())
                        {
                            if (node->getBlock() == Block_Free)
                                part += Long(balance->getMatchScore(UInt(node->getLevel()), node->getUpgrade()));
                            crystal = crystal || node->getPrize() == Prize_Crystal;
                        }
                        score += Long(Float(part) * balance->getLongMatchScore(match->getSize()));
                    }
                    matcher->testMatchAll();
                    crystal = crystal && wantCrystal;
                    if (!found || (crystal && !bestCrystal) || (crystal == bestCrystal && score > bestScore))
                    {
                        found = true;
                        bestCrystal = crystal;
                        bestScore = score;
                        best.first = dynamic_cast<iBoardItem*>(a);
                        best.second = dynamic_cast<iBoardItem*>(b);
                    }
                }
        return found && best.first != nullptr && best.second != nullptr;
    }

    // ---- The scripted player: one look at the screen, at most one action ----
    // Returns false when the story has ended in the menu.
    Bool step()
    {
        cApplication* application = cApplication::getInstance();
        cModule* module = application->getCurrentModule();
        if (!application->getFadeEffect()->finished)
            return true;

        // A tip with its OK button is read, then closed as the player would.
        if (cTutorials* tips = cTutorials::getInstance())
            if (cBlockingTip* view = tips->getCurrentView(); view != nullptr && view->isVisible())
            {
                if (++m_tipFrames > 4 && clickable(view->getOkButton()))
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
            // The unlock panels inform with OK alone; the question to continue a saved level is answered Yes.
            if (dynamic_cast<cUnlockUpgradePanel*>(question) != nullptr || !clickable(question->getYesButton()))
            {
                if (clickable(question->getNoButton()))
                    click(question->getNoButton());
            }
            else
                click(question->getYesButton());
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

    void playLevel()
    {
        cGame* game = cGame::getInstance();
        cBoard* board = cBoard::getInstance();
        if (game == nullptr || board == nullptr)
            return;
        cFinishLevelPanel* panel = game->getFinishPanel();
        if (panel != nullptr && panel->isVisible())
        {
            if (panel->isDone() && clickable(panel->getHeartsButton()))
                click(panel->getHeartsButton());
            return;
        }
        cPlayer* player = cPlayer::getInstance();
        const UInt level = player->getLevelsComplete();
        if (!board->isPlaying() || !board->isAtRest() || !game->isPlayEnabled())
            return;
        sLevelPlay& play = m_levels[level];
        if (play.movesGiven == 0)
        {
            play.act = player->getCurrentAct();
            play.stage = player->getCurrentStage();
            play.movesGiven = UInt(cBalance::getInstance()->getStartTime());
        }
        // On the second level the player waits once for the idle hint.
        if (level == 1 && !m_waitedForHint)
        {
            if (++m_idleFrames < 200 && m_lastTip != Tip_POSSIBLE_MOVE)
                return;
            m_waitedForHint = true;
        }
        if (play.movesUsed >= play.movesGiven * 3)
        {
            ADD_FAILURE() << "level " << level << " not won in three times its moves";
            m_stuck = true;
            return;
        }
        sSwap swap;
        if (!bestSwap(*board, swap))
            return;
        ++play.movesUsed;
        swap.first->select();
        swap.second->select();
    }

    void shop()
    {
        cShop* shop = cShop::getInstance();
        if (shop == nullptr || shop->getPendingStages() > 0)
            return;
        if (iScroll::getInstance() != nullptr && iScroll::getInstance()->isVisible())
            return scroll();
        // The idols' upgrades, once per visit, colour by colour.
        cPlayer* player = cPlayer::getInstance();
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
        while (m_buyLevel < 3)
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
        return text;
    }

    // The stars and purchases the profile holds now.
    static sHoldings holdings() { return sHoldings::of(*cPlayer::getInstance()); }

    // Records the tips each time the manager shows one.
    class cTipRecorder : public Engine::iEventRecorder
    {
    public:
        explicit cTipRecorder(StoryRunTest& test) : m_test(test), m_previous(Engine::setEventRecorder(this)) {}
        ~cTipRecorder() override { Engine::setEventRecorder(m_previous); }
        void record(const char* channel, const String& line) override
        {
            if (m_previous != nullptr)
                m_previous->record(channel, line);
            (void)m_test;
        }

    private:
        StoryRunTest& m_test;
        Engine::iEventRecorder* m_previous = nullptr;
    };

    cTestWorld world;
    sContext context;
    std::unique_ptr<cEngine> engine;
    std::unique_ptr<cTipRecorder> m_recorder;

    sActSummary m_acts[4];
    std::map<UInt, sLevelPlay> m_levels;
    std::set<std::uint64_t> m_seenSpecials;
    std::vector<Int> m_comicsSeen;
    eTip m_lastTip = Tip_NONE;
    Int m_tipFrames = 0;
    Int m_idleFrames = 0;
    Bool m_waitedForHint = false;
    Bool m_stuck = false;
    UInt m_nextColour = 0;
    UInt m_buyLevel = 0;
    UInt m_buyTries = 0;
    UInt m_purchases = 0;
    UInt m_boots = 0;
    ULong m_frames = 0;
};

} // namespace

TEST_F(StoryRunTest, TheWholeStoryIsPlayedToTheEndingThroughRestarts)
{
    Engine::srand(7);
    boot();
    Bool running = true;
    for (ULong i = 0; i < 200000 && running && !m_stuck; ++i)
    {
        frame();
        running = step();
    }
    EXPECT_FALSE(running) << "the story did not reach the ending and the menu: " << where();
    std::printf("frames %llu, purchases %u\n", (unsigned long long)m_frames, m_purchases);
    for (UInt a = 0; a < 4; ++a)
    {
        std::printf("act %u:", a);
        for (const auto& [level, play] : m_levels)
            if (play.act == a)
                std::printf(" %u/%u", play.movesUsed, play.movesGiven);
        std::printf("\n  specials:");
        for (const auto& [name, count] : m_acts[a].specials)
            std::printf(" %s %u", name.c_str(), count);
        std::printf("\n  tips:");
        for (const String& tip : m_acts[a].tips)
            std::printf(" %s", tip.c_str());
        std::printf("\n");
    }
}
