#include "src/Tutorial/cTutorials.h"

#include "engine/core/cString.h"
#include "src/Game/cBuyStepsPanel.h"
#include "tests/src/Tutorial/tipsFixture.h"

#include <functional>
#include <memory>

namespace
{

using TutorialsTest = cTipsFixture;

const Vector2 none(-1, -1);
const Rect noRect;

// The trace's first line: the failure's own text.
String failureText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& trace)
    {
        return trace.substr(0, trace.find('\n'));
    }
    return "no failure";
}

} // namespace

TEST_F(TutorialsTest, TheCatalogueFillsEveryRecordAndRefusesWhatIsMissing)
{
    cTutorials& manager =
        tutorials(catalogueXml({{Tip_ROUND_START, R"(Offset="3,4" NoAutocomplete="1" ShowButton="0")"
                                                  R"( BlockCloseTimer="2" BlockView="0" ShowArrow="0")"
                                                  R"( AutoClose="0" Angle="30")"},
                                {Tip_POSSIBLE_MOVE, R"(Text="")"}},
                               -1, true,
                               R"(ArrowAnimSpeed="2" ArrowAnimDistance="5" ArrowTargetDistance="7")"
                               R"( ArrowShowDelay="0.5" ShowDelay="4")"));
    const sTipInfo& plain = manager.getTipInfo(Tip_CLICK_ALL_BUILDED);
    EXPECT_EQ(plain.Text, u"Yes"); // through the string table
    EXPECT_EQ(plain.Offset, Vector2(0, 0));
    EXPECT_FALSE(plain.NoAutocomplete);
    EXPECT_TRUE(plain.ShowButton);
    EXPECT_TRUE(plain.AutoClose);
    EXPECT_TRUE(plain.BlockView);
    EXPECT_TRUE(plain.ShowArrow);
    EXPECT_EQ(plain.BlockCloseTimer, 0);
    EXPECT_EQ(plain.Angle, 45);
    const sTipInfo& set = manager.getTipInfo(Tip_ROUND_START);
    EXPECT_EQ(set.Offset, Vector2(3, 4));
    EXPECT_TRUE(set.NoAutocomplete);
    EXPECT_FALSE(set.ShowButton);
    EXPECT_FALSE(set.AutoClose);
    EXPECT_FALSE(set.BlockView);
    EXPECT_FALSE(set.ShowArrow);
    EXPECT_EQ(set.BlockCloseTimer, 2);
    EXPECT_EQ(set.Angle, 30);
    EXPECT_TRUE(manager.getTipInfo(Tip_POSSIBLE_MOVE).Text.empty());
    EXPECT_EQ(manager.ArrowAnimSpeed, 2);
    EXPECT_EQ(manager.ArrowAnimDistance, 5);
    EXPECT_EQ(manager.ArrowTargetDistance, 7);
    EXPECT_EQ(manager.ArrowShowDelay, 0.5f);
    EXPECT_EQ(manager.ShowDelay, 4);
    // The settings' 800 x 600 screen, halved.
    EXPECT_EQ(cTutorials::screenCenterX, 400);
    EXPECT_EQ(cTutorials::screenCenterY, 300);
    EXPECT_EQ(manager.getView(0) != nullptr && manager.getView(1) != nullptr && manager.getView(2) == nullptr, true);
    EXPECT_FALSE(manager.getView(0)->isVisible());
    EXPECT_FALSE(manager.getView(0)->isEnabled());

    struct sCase
    {
        String catalogue;
        String failure;
    };
    const sCase cases[] = {
        {catalogueXml({}, -1, false), "Tip strings are not found."},
        {catalogueXml({}, Tip_ROUND_START), "Tip_ROUND_STARTTip is not found."},
        {catalogueXml({}, Tip_CLICK_ALL_BUILDED), "Tip_CLICK_ALL_BUILDEDTip is not found."},
        {catalogueXml({}, Tip_CLICK_ENEMY_10), "Tip_CLICK_ENEMY_10Tip is not found."},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.failure);
        EXPECT_EQ(failureText([&] { tutorials(c.catalogue); }), c.failure);
        // Nothing of the failed manager stays behind, nor is it reachable by the screens built before it.
        EXPECT_EQ(cTutorials::getInstance(), nullptr);
        EXPECT_EQ(iTips::get(), nullptr);
    }
}

TEST_F(TutorialsTest, TheGeneralFormIsGatedByTheDelayTheCurrentViewAndThePopupUnlessForced)
{
    manager();
    struct sCase
    {
        const char* name;
        std::function<void(cTutorials&)> before;
        Int kind;
        eTip tip;
        Bool force;
        Bool shown;
    };
    const auto delay = [](cTutorials& m) {
        ASSERT_TRUE(m.tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), noRect, nullptr, false));
        m.clear(); // the show delay restarts
    };
    const auto up = [](cTutorials& m) {
        ASSERT_TRUE(m.tryShowTip(Tip_TIME_BAR, 1, Vector2(100, 100), noRect, nullptr, false));
    };
    const auto popupShown = [this](cTutorials&) { popup().show(); };
    const auto dark = [](cTutorials&) { cTutorials::hooks.isDarkCells = [] { return Bool(true); }; };
    const auto nothing = [](cTutorials&) {};
    const sCase cases[] = {
        {"free", nothing, 0, Tip_PROGRESS_BAR, false, true},
        {"free, shop view", nothing, 1, Tip_PROGRESS_BAR, false, true},
        {"during the show delay", delay, 0, Tip_PROGRESS_BAR, false, false},
        {"during the show delay, forced", delay, 0, Tip_PROGRESS_BAR, true, true},
        {"another tip up", up, 0, Tip_PROGRESS_BAR, false, false},
        {"another tip up, forced", up, 0, Tip_PROGRESS_BAR, true, true},
        {"pop-up shown", popupShown, 0, Tip_PROGRESS_BAR, false, false},
        {"pop-up shown, forced", popupShown, 0, Tip_PROGRESS_BAR, true, true},
        {"dark cells", dark, 0, Tip_PROGRESS_BAR, false, false},
        {"dark cells, forced", dark, 0, Tip_PROGRESS_BAR, true, false},
        {"a kind of no view", nothing, 2, Tip_PROGRESS_BAR, true, false},
        {"a negative kind", nothing, -1, Tip_PROGRESS_BAR, true, false},
        {"no tip", nothing, 0, Tip_NONE, true, false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        popup().hide();
        cTutorials::hooks = sTipHooks();
        cTutorials& m = tutorials();
        c.before(m);
        const eTip before = m.getCurrentTip();
        cBlockingTip* viewBefore = m.getCurrentView();
        const Bool shown = m.tryShowTip(c.tip, c.kind, Vector2(200, 150), noRect, nullptr, c.force);
        EXPECT_EQ(shown, c.shown);
        if (shown)
        {
            EXPECT_EQ(m.getCurrentTip(), c.tip);
            EXPECT_EQ(m.getCurrentView(), m.getView(c.kind));
            EXPECT_TRUE(m.getCurrentView()->isVisible());
            EXPECT_TRUE(m.getCurrentView()->isEnabled());
            EXPECT_EQ(m.getCurrentView()->getTip(), c.tip);
            EXPECT_EQ(m.getCurrentView()->getText(), u"Yes");
        }
        else
        {
            EXPECT_EQ(m.getCurrentTip(), before);
            EXPECT_EQ(m.getCurrentView(), viewBefore);
        }
    }
}

TEST_F(TutorialsTest, TheShowDelayRunsOutFrameByFrameAndIsPossibleNeverLooksAtIt)
{
    cTutorials& m = tutorials();
    ASSERT_TRUE(m.tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), noRect, nullptr, false));
    EXPECT_FALSE(m.isPossible(Tip_PROGRESS_BAR)); // a tip is up
    m.clear();
    EXPECT_EQ(m.getShowDelayCountdown(), 3);
    EXPECT_TRUE(m.isPossible(Tip_PROGRESS_BAR));
    EXPECT_FALSE(m.isPossible(Tip_TIME_BAR)); // ended by the clear: done
    EXPECT_FALSE(m.isPossible(Tip_NONE));
    tick(1.5f);
    EXPECT_FALSE(m.tryShowTip(Tip_PROGRESS_BAR, 0, Vector2(100, 100), noRect, nullptr, false));
    tick(1.5f);
    // Exactly run out: not above 0 any more.
    EXPECT_TRUE(m.tryShowTip(Tip_PROGRESS_BAR, 0, Vector2(100, 100), noRect, nullptr, false));

    // The buy-steps panel keeps every tip back while it shows.
    m.clear();
    static std::unique_ptr<cView> panel;
    panel = std::make_unique<cView>(nullptr);
    cTutorials::hooks.buyStepsPanel = [] { return panel.get(); };
    EXPECT_TRUE(m.isPossible(Tip_GAME_COMBO));
    panel->show();
    EXPECT_FALSE(m.isPossible(Tip_GAME_COMBO));
    cTutorials::hooks.buyStepsPanel = nullptr;
    panel.reset();
}

// With the build's fonts and pictures, for the level's own windows.
class TutorialsOverTheGameTest : public cTipsFixture
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        cTipsFixture::SetUp();
    }
};

TEST_F(TutorialsOverTheGameTest, TheGamesOwnHooksSeeTheLevelsBuyStepsPanelAndNoBoard)
{
    // Without a test's own hooks the manager asks the level's real objects.
    cTutorials& m = tutorials();
    EXPECT_TRUE(m.tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), noRect, nullptr, true)) << "no board: no dark cells";
    m.clear();
    EXPECT_TRUE(m.isPossible(Tip_GAME_COMBO));
    auto* panel = new cBuyStepsPanel(nullptr);
    panel->show();
    EXPECT_FALSE(m.isPossible(Tip_GAME_COMBO));
    panel->hide();
    EXPECT_TRUE(m.isPossible(Tip_GAME_COMBO));
    delete panel;
    EXPECT_TRUE(m.isPossible(Tip_GAME_COMBO));
}

TEST_F(TutorialsTest, DoneFlagsFollowClearCloseCompleteAndThePlayer)
{
    player(u"First");
    cTutorials& m = tutorials(catalogueXml({{Tip_GAME_COMBO, R"(NoAutocomplete="1")"}, {Tip_SHOP, R"(Off="1")"}}));
    EXPECT_TRUE(m.isCompleted(Tip_SHOP)); // off from the start, also after the player's flags came in
    EXPECT_FALSE(m.isPossible(Tip_SHOP));
    cPlayer* current = cPlayer::getInstance();

    // clear ends the tip on show as followed: done and stored; its view closes and the delay restarts.
    ASSERT_TRUE(m.tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), noRect, nullptr, false));
    cBlockingTip* cleared = m.getCurrentView();
    m.clear();
    EXPECT_TRUE(m.isCompleted(Tip_TIME_BAR));
    EXPECT_TRUE(current->getTutorialShowed(Tip_TIME_BAR));
    EXPECT_EQ(m.getCurrentTip(), Tip_NONE);
    EXPECT_EQ(m.getCurrentView(), nullptr);
    EXPECT_EQ(m.getShowDelayCountdown(), 3);
    EXPECT_TRUE(cleared->isVisible() && cleared->getFadeState() == 2) << "the view fades out";

    // takeAway closes it the same way, but the tip was not followed: neither done nor stored, and its view closes
    // without reporting. Shown again and closed by its view once the delay has run out: done and stored.
    tick(4);
    ASSERT_TRUE(m.tryShowTip(Tip_CRYSTAL_SLOT, 0, Vector2(100, 100), noRect, nullptr, false));
    cBlockingTip* taken = m.getCurrentView();
    m.takeAway();
    EXPECT_FALSE(m.isCompleted(Tip_CRYSTAL_SLOT));
    EXPECT_FALSE(current->getTutorialShowed(Tip_CRYSTAL_SLOT));
    EXPECT_EQ(m.getCurrentTip(), Tip_NONE);
    EXPECT_EQ(m.getCurrentView(), nullptr);
    EXPECT_EQ(m.getShowDelayCountdown(), 3);
    EXPECT_TRUE(taken->isVisible() && taken->getFadeState() == 2) << "the view fades out";
    tick(4);
    EXPECT_TRUE(m.isPossible(Tip_CRYSTAL_SLOT));
    ASSERT_TRUE(m.tryShowTip(Tip_CRYSTAL_SLOT, 0, Vector2(100, 100), noRect, nullptr, false));
    m.getCurrentView()->close();
    EXPECT_TRUE(m.isCompleted(Tip_CRYSTAL_SLOT));
    EXPECT_TRUE(current->getTutorialShowed(Tip_CRYSTAL_SLOT));
    tick(0.5f);
    tick(0.5f);

    // A view that goes without the player answering it is never read as his answer: hidden while open, or closed
    // without a report, its tip is taken away once the manager sees it gone, and is offered again.
    struct sGone
    {
        const char* how;
        void (*go)(cBlockingTip* view);
    };
    const sGone gone[] = {
        {"hidden while open", [](cBlockingTip* view) { view->hide(); }},
        {"closed without a report",
         [](cBlockingTip* view) {
             view->setAutoclose(false);
             view->close();
         }},
    };
    for (const sGone& g : gone)
    {
        SCOPED_TRACE(g.how);
        tick(4);
        ASSERT_TRUE(m.tryShowTip(Tip_KEY_ELEMENT, 0, Vector2(100, 100), noRect, nullptr, false));
        cBlockingTip* view = m.getCurrentView();
        g.go(view);
        for (Int i = 0; i < 10 && m.getCurrentView() != nullptr; ++i)
            tick(0.1f);
        EXPECT_EQ(m.getCurrentView(), nullptr);
        EXPECT_FALSE(view->isOpen());
        EXPECT_FALSE(m.isCompleted(Tip_KEY_ELEMENT));
        EXPECT_FALSE(current->getTutorialShowed(Tip_KEY_ELEMENT));
        EXPECT_TRUE(m.isPossible(Tip_KEY_ELEMENT));
    }
    tick(0.5f);

    // A forced tip closed by its view during the delay is not done by that closing; the next clear makes nothing
    // of it either, since none is current any more.
    ASSERT_TRUE(m.tryShowTip(Tip_PROGRESS_BAR, 0, Vector2(100, 100), noRect, nullptr, true));
    m.getCurrentView()->close();
    EXPECT_EQ(m.getCurrentTip(), Tip_NONE);
    EXPECT_FALSE(m.isCompleted(Tip_PROGRESS_BAR));
    tick(0.5f); // the view faded out: the manager lets it go
    tick(0.5f);
    EXPECT_EQ(m.getCurrentView(), nullptr);
    EXPECT_FALSE(m.isCompleted(Tip_PROGRESS_BAR));

    // Closed by its view once the delay has run out: done and stored.
    tick(4);
    ASSERT_TRUE(m.tryShowTip(Tip_PROGRESS_BAR, 0, Vector2(100, 100), noRect, nullptr, false));
    m.getCurrentView()->close();
    EXPECT_TRUE(m.isCompleted(Tip_PROGRESS_BAR));
    EXPECT_TRUE(current->getTutorialShowed(Tip_PROGRESS_BAR));

    // NoAutocomplete: neither clear nor closing makes it done; complete does.
    tick(4);
    ASSERT_TRUE(m.tryShowTip(Tip_GAME_COMBO, 0, Vector2(100, 100), noRect, nullptr, true));
    m.clear();
    EXPECT_FALSE(m.isCompleted(Tip_GAME_COMBO));
    EXPECT_FALSE(current->getTutorialShowed(Tip_GAME_COMBO));
    m.complete(Tip_GAME_COMBO);
    EXPECT_TRUE(m.isCompleted(Tip_GAME_COMBO));
    EXPECT_TRUE(current->getTutorialShowed(Tip_GAME_COMBO));
    m.complete(Tip_NONE); // no tip: nothing

    // An "Off" tip shown by force and cleared is never written to the player.
    ASSERT_TRUE(m.tryShowTip(Tip_SHOP, 1, Vector2(100, 100), noRect, nullptr, true));
    m.clear();
    EXPECT_FALSE(current->getTutorialShowed(Tip_SHOP));

    // hideTip closes and hides at once without restarting the delay; only the tip on show is hidden.
    tick(4);
    ASSERT_TRUE(m.tryShowTip(Tip_POSSIBLE_MOVE, 0, Vector2(100, 100), noRect, nullptr, false));
    m.hideTip(Tip_TIME_BAR, false);
    EXPECT_NE(m.getCurrentView(), nullptr);
    const Float countdown = m.getShowDelayCountdown();
    cBlockingTip* view = m.getCurrentView();
    m.hideTip(Tip_POSSIBLE_MOVE, false);
    EXPECT_EQ(m.getCurrentView(), nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(m.getShowDelayCountdown(), countdown);
    // Its closing reported, so the hint is done, and the next tip may show in the same frame.
    EXPECT_TRUE(m.isCompleted(Tip_POSSIBLE_MOVE));
    EXPECT_TRUE(m.tryShowTip(Tip_ROUND_START, 0, Vector2(100, 100), noRect, nullptr, false));
    m.clear();

    // Another player brings his own flags as he is made; the off tip stays off.
    player(u"Second");
    EXPECT_FALSE(m.isCompleted(Tip_TIME_BAR));
    EXPECT_FALSE(m.isCompleted(Tip_PROGRESS_BAR));
    EXPECT_TRUE(m.isCompleted(Tip_SHOP));
    player(u"First");
    EXPECT_TRUE(m.isCompleted(Tip_PROGRESS_BAR));
    EXPECT_TRUE(m.isCompleted(Tip_GAME_COMBO));
    EXPECT_TRUE(m.isCompleted(Tip_TIME_BAR)) << "ended by a clear";
    EXPECT_TRUE(m.isCompleted(Tip_CRYSTAL_SLOT));
    EXPECT_FALSE(m.isCompleted(Tip_KEY_ELEMENT));
}

TEST_F(TutorialsTest, AForcedRequestReplacesTheTipOnShowWithoutMakingItDone)
{
    cTutorials& m = tutorials();
    ASSERT_TRUE(m.tryShowTip(Tip_TIME_BAR, 0, Vector2(100, 100), noRect, nullptr, false));
    cBlockingTip* view = m.getCurrentView();
    ASSERT_TRUE(m.tryShowTip(Tip_CLICK_PYRAMID, 0, Vector2(600, 100), noRect, nullptr, true));
    EXPECT_EQ(m.getCurrentView(), view);
    EXPECT_EQ(view->getTip(), Tip_CLICK_PYRAMID);
    EXPECT_FALSE(m.isCompleted(Tip_TIME_BAR));
    // A view of the other kind left up does not make the newer tip done when it closes.
    ASSERT_TRUE(m.tryShowTip(Tip_CLICK_ENEMY, 1, Vector2(600, 100), noRect, nullptr, true));
    tick(4);
    view->close();
    EXPECT_EQ(m.getCurrentTip(), Tip_CLICK_ENEMY);
    EXPECT_FALSE(m.isCompleted(Tip_CLICK_ENEMY));
}

TEST_F(TutorialsTest, TheOwnerIsBlockedOnlyWhenTheRecordSaysSoAndTheCallbackRunsOnClose)
{
    cTutorials& m = tutorials(catalogueXml({{Tip_SHOP, R"(BlockView="0")"}}));
    auto owner = std::make_unique<cView>(nullptr);
    owner->show();
    owner->enable();
    static Int calls = 0;
    calls = 0;
    ASSERT_TRUE(
        m.tryShowTip(Tip_CLICK_PYRAMID, 1, Vector2(100, 100), noRect, owner.get(), false, [](void*) { ++calls; }));
    EXPECT_FALSE(owner->isEnabled());
    m.clear();
    EXPECT_TRUE(owner->isEnabled());
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(m.tryShowTip(Tip_SHOP, 1, Vector2(100, 100), noRect, owner.get(), true));
    EXPECT_TRUE(owner->isEnabled());
    m.clear();
}

TEST_F(TutorialsTest, TheItemFormAimsAtTheItemInItsCellAndRefusesWhatItCannotFollow)
{
    manager();
    cTutorials& m = tutorials();
    cTutorials::hooks.itemLogic = &testItemLogic;
    auto cell = std::make_unique<cTestTipCell>(Vector2(232, 232), Vector2(64, 64));
    auto other = std::make_unique<cTestTipCell>(Vector2(296, 232), Vector2(64, 64));
    auto item = std::make_unique<cTestTipItem>(Vector2(232, 232));
    auto second = std::make_unique<cTestTipItem>(Vector2(296, 232));
    auto loose = std::make_unique<cTestTipItem>(Vector2(10, 10));
    item->putInto(*cell);
    second->putInto(*other);

    EXPECT_FALSE(m.tryShowTip(Tip_BOMB_ELEMENT, static_cast<cItem*>(nullptr), none, false));
    EXPECT_FALSE(m.tryShowTip(Tip_BOMB_ELEMENT, loose->handle(), none, false)); // in no cell
    ASSERT_TRUE(m.tryShowTip(Tip_BOMB_ELEMENT, item->handle(), none, false));
    cBlockingTip* view = m.getCurrentView();
    EXPECT_EQ(view, m.getView(0));
    EXPECT_EQ(view->getItem(), item->handle());
    EXPECT_EQ(view->getTargetPosition(), Vector2(232, 232));
    EXPECT_EQ(view->getTipRect(), (Rect{200, 200, 264, 264}));
    EXPECT_EQ(m.getCurrentTip(), Tip_BOMB_ELEMENT);

    struct sCase
    {
        const char* name;
        eTip tip;
        cTestTipItem* item;
        Vector2 pos;
        Bool shown;
    };
    const sCase cases[] = {
        {"the followed item, at itself", Tip_FROG_ELEMENT, item.get(), none, false},
        {"the followed item, at the view's target", Tip_FROG_ELEMENT, item.get(), Vector2(232, 232), false},
        {"the current tip on another item", Tip_BOMB_ELEMENT, second.get(), none, false},
        {"another tip on another item while one is up", Tip_FROG_ELEMENT, second.get(), none, false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.tryShowTip(c.tip, c.item->handle(), c.pos, false), c.shown);
        EXPECT_EQ(m.getCurrentTip(), Tip_BOMB_ELEMENT);
        EXPECT_EQ(view->getItem(), item->handle());
    }
    // The current tip again at a new target on the same item is forced and moves the arrow there.
    EXPECT_TRUE(m.tryShowTip(Tip_BOMB_ELEMENT, item->handle(), Vector2(400, 400), false));
    EXPECT_EQ(view->getTargetPosition(), Vector2(400, 400));
    // The board's spelling reaches the same form.
    EXPECT_FALSE(m.tryShowTip(Tip_BOMB_ELEMENT, static_cast<cView*>(nullptr), item->handle(), none, false));

    // After hideTip the tip stays current when its view reported nothing: asking for it again is forced, while
    // another tip waits for the pop-up to go.
    m.getCurrentView()->setAutoclose(false);
    m.hideTip(Tip_BOMB_ELEMENT, false);
    EXPECT_EQ(m.getCurrentTip(), Tip_BOMB_ELEMENT);
    EXPECT_EQ(m.getCurrentView(), nullptr);
    popup().show();
    EXPECT_FALSE(m.tryShowTip(Tip_FROG_ELEMENT, second->handle(), none, false));
    EXPECT_TRUE(m.tryShowTip(Tip_BOMB_ELEMENT, item->handle(), none, false));
    popup().hide();
    m.clear();

    // A busy item is not followed, though the tip shows.
    tick(4);
    second->idle = false;
    EXPECT_TRUE(m.tryShowTip(Tip_FROG_ELEMENT, second->handle(), none, false));
    EXPECT_EQ(m.getCurrentView()->getItem(), nullptr);
    m.clear();

    // Without the item hook no item can be reached.
    tick(4);
    cTutorials::hooks.itemLogic = nullptr;
    EXPECT_FALSE(m.tryShowTip(Tip_SORT_ELEMENT, item->handle(), none, false));
    EXPECT_EQ(m.getCurrentView(), nullptr);
}

// What the board items and the shop reach through the manager's interface: the item the view on show follows,
// letting go of it, and the view's text.
TEST_F(TutorialsTest, TheViewOnShowIsReachedThroughTheInterface)
{
    cTutorials& m = tutorials();
    iTips* tips = iTips::get();
    ASSERT_EQ(tips, &m);
    cTutorials::hooks.itemLogic = &testItemLogic;
    auto cell = std::make_unique<cTestTipCell>(Vector2(232, 232), Vector2(64, 64));
    auto item = std::make_unique<cTestTipItem>(Vector2(232, 232));
    auto other = std::make_unique<cTestTipItem>(Vector2(296, 232));
    item->putInto(*cell);

    // No view on show: nothing followed, no text, and setting one changes nothing.
    EXPECT_FALSE(tips->isTipShown());
    EXPECT_EQ(tips->getFollowedItem(), nullptr);
    tips->setShownText(u"lost");
    EXPECT_TRUE(tips->getShownText().empty());
    tips->forgetItem(item->handle());

    tick(4);
    ASSERT_TRUE(m.tryShowTip(Tip_BOMB_ELEMENT, item->handle(), none, false));
    EXPECT_TRUE(tips->isTipShown());
    EXPECT_EQ(tips->getFollowedItem(), item->handle());
    tips->setShownText(u"%d to go");
    EXPECT_EQ(tips->getShownText(), u"%d to go");
    EXPECT_EQ(m.getCurrentView()->getText(), u"%d to go");
    // Another item leaving does not touch the view; the followed one leaving does.
    tips->forgetItem(other->handle());
    EXPECT_EQ(tips->getFollowedItem(), item->handle());
    tips->forgetItem(item->handle());
    EXPECT_EQ(tips->getFollowedItem(), nullptr);
    EXPECT_TRUE(tips->isTipShown());
}

TEST_F(TutorialsTest, AFollowedItemThatIsMatchedEndsItsTipAsFollowedWhateverComesOverItNext)
{
    player(u"First");
    cTutorials& m = tutorials();
    cTutorials::hooks.itemLogic = &testItemLogic;
    auto cell = std::make_unique<cTestTipCell>(Vector2(232, 232), Vector2(64, 64));
    auto item = std::make_unique<cTestTipItem>(Vector2(232, 232));
    item->putInto(*cell);
    // Let go of by the manager once faded out, or taken away by a screen coming over the level in the frames the
    // view still fades: the player's move did what the tip asked, so it is done either way.
    for (Bool takenAway : {false, true})
    {
        SCOPED_TRACE(takenAway ? "a screen comes over it as it fades" : "let go of once faded out");
        cPlayer::getInstance()->setTutorialShowed(Tip_LIANS_ELEMENT, false);
        m.updateTutorial();
        item->setMatched(false);
        item->setPosition(Vector2(232, 232));
        tick(4);
        ASSERT_TRUE(m.tryShowTip(Tip_LIANS_ELEMENT, item->handle(), none, false));
        tick(0.1f); // the fade-in, during which the view is not processed
        // The item slides: the frame follows it.
        item->setPosition(Vector2(240, 250));
        tick(0.1f);
        EXPECT_EQ(m.getCurrentView()->getTipRect(), (Rect{208, 218, 272, 282}));
        item->setMatched(true);
        tick(0.01f); // a short frame: the view closes and has not faded out yet
        ASSERT_NE(m.getCurrentView(), nullptr);
        EXPECT_EQ(m.getCurrentView()->getItem(), nullptr);
        EXPECT_FALSE(m.getCurrentView()->getTextGround()->isVisible()) << "the view's contents go at once";
        if (takenAway)
            m.takeAway();
        for (Int i = 0; i < 10 && m.getCurrentView() != nullptr; ++i)
            tick(0.1f);
        EXPECT_EQ(m.getCurrentView(), nullptr);
        EXPECT_TRUE(m.isCompleted(Tip_LIANS_ELEMENT));
        EXPECT_TRUE(cPlayer::getInstance()->getTutorialShowed(Tip_LIANS_ELEMENT));
    }
}

TEST_F(TutorialsTest, PendingArrowsSwingAndFadeInWithTheArrowTime)
{
    cTutorials& m = tutorials(catalogueXml({}, -1, true,
                                           R"(ArrowAnimSpeed="2" ArrowAnimDistance="10" ArrowTargetDistance="40")"
                                           R"( ArrowShowDelay="1.5")"));
    auto* arrow = new cPicture(nullptr);
    m.getPendingArrows().push_back(sTipArrow{Vector2(100, 200), arrow, 90});
    struct sCase
    {
        Float frame;
        Float time;
        Float alpha;
    };
    const sCase cases[] = {{0.25f, 0.25f, 0}, {0.5f, 0.75f, 1.0f / 6}, {1.0f, 1.75f, 0.8333333f}, {1, 2.75f, 1}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.time);
        tick(c.frame);
        EXPECT_NEAR(m.getArrowTime(), c.time, 1e-5);
        const Float d = 10 * std::sin(2 * c.time) + 40;
        // At 90 degrees the arrow stands straight below the target.
        EXPECT_NEAR(arrow->getPosition().x, 100, 1e-3);
        EXPECT_NEAR(arrow->getPosition().y, 200 + d, 1e-3);
        EXPECT_NEAR(arrow->getAlpha(), c.alpha, 1e-4);
    }
    m.clear();
    EXPECT_TRUE(m.getPendingArrows().empty());
    EXPECT_EQ(m.getArrowTime(), 0);
}
