#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/input/eControl.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "src/Comics/cComics.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cRollingMoveTask.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameModule.h"
#include "src/Game/cProgressBar.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "tests/src/Shop/openShopScreen.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/iPyramid.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Common/shellFixture.h"
#include "tests/support/buildPaths.h"
#include "tests/support/takesPress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace
{

String shippedFile(const String& relative)
{
    std::ifstream file(String(BuildPaths::sourceDir()) + "/data/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ShopScreenTest : public cShellFixture
{
protected:
    void SetUp() override { start(shippedFile("Balance.xml")); }

    void start(const String& balanceText)
    {
        world.writeGeneratedData();
        // The ending comics' scenes name the generated effect files.
        std::filesystem::create_directories(world.install / "Data" / "Effects");
        std::filesystem::copy(
            std::filesystem::path(BuildPaths::bakedData()) / "Effects", world.install / "Data" / "Effects",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        world.withRenderer().withInput().withFrames(0.125f).withText().start();
        new cApplication();
        balance = std::make_unique<cXML>();
        String error;
        ASSERT_TRUE(
            cXML::readFromMemory(error, balance.get(), balanceText.data(), static_cast<UInt>(balanceText.size())))
            << error;
        new cBalance(balance.get());
        new cPlayer(u"Tester");
        new cTutorials();
        new cEffectsManager();
        module = new cShopModule(nullptr);
        world.trace().clear();
    }

    void TearDown() override
    {
        releaseScreens();
        cShellFixture::TearDown();
    }

    // Frames as the program runs them, with the tips manager's own step.
    void frames(Int count) { programFrames(count); }

    cPlayer& player() { return *cPlayer::getInstance(); }
    // The shop's story steps traced since the module was made, in order.
    std::vector<String> events() const { return world.trace().lines(Engine::traceChannel::shop); }
    Int count(const String& event) const { return world.trace().count(Engine::traceChannel::shop, event); }

    // The screen as the module's preparation and start leave it.
    cShop* openShop() { return openShopScreen(module); }

    // The player at the first act's start with colours 0 and 2 open and stars enough for any of their upgrades.
    void ownTwoAffordableIdols()
    {
        player().setCurrentAct(0);
        player().setCurrentStage(0);
        player().setLastPyramidStage(0);
        for (UInt c = 0; c < cShop::colorCount; ++c)
            player().setItemAvailable(c, 0, c == 0 || c == 2);
        player().setStars(100000);
    }

    // The screen as that player opens it.
    cShop* openShopWithTwoAffordableIdols()
    {
        ownTwoAffordableIdols();
        return openShop();
    }

    // A visit started through the module, as the application starts one, and run until it runs; whether it does.
    Bool startVisit()
    {
        cApplication::getInstance()->startModule(module);
        return runUntil([this] { return module->getStatus() == eModuleStatus::Running; });
    }

    // Frames until the condition holds, at most the count; whether it held.
    template <class F> Bool runUntil(F&& done, Int most = 200) { return runProgramUntil(done, most); }

    // A press and release of the primary button at the point, as a player's hand gives them, through the input and
    // the button pass.
    void click(const Vector2& at)
    {
        world.moveCursor(Int(at.x), Int(at.y));
        frames(1);
        world.inputDevices().mouseButton(0, true);
        frames(1);
        world.inputDevices().mouseButton(0, false);
        frames(2);
    }

    Bool buttonsLocked(cShop* shop)
    {
        return !shop->getMenuButton()->isEnabled() && !shop->getHeartsButton()->isEnabled();
    }

    std::unique_ptr<cXML> balance;
    cShopModule* module = nullptr;
};

TEST_F(ShopScreenTest, ResetShowsTheProgressOfThePlayer)
{
    struct sCase
    {
        const char* name;
        UInt act;
        UInt paid;
        UInt raised;
        UInt pending;
        UInt standing; // stages of the current building shown
        Bool storyComplete;
    };
    const sCase cases[] = {
        {"act 0, nothing bought", 0, 0, 0, 0, 0, false},
        {"three stages bought since the last visit", 1, 5, 2, 3, 2, false},
        {"more raised than paid", 1, 1, 4, 0, 4, false},
        {"story complete", 4, 0, 0, 0, 0, true},
    };
    cShop* shop = openShop();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        player().setCurrentAct(c.act);
        player().setCurrentStage(c.paid);
        player().setLastPyramidStage(c.raised);
        for (UInt colour = 0; colour < 6; ++colour)
            player().setItemAvailable(colour, 0, colour < 2 + c.act);
        shop->resetShop();
        EXPECT_EQ(shop->getPendingStages(), c.pending);
        const auto& buildings = shop->getBuildings();
        ASSERT_EQ(buildings.size(), 4u);
        for (UInt i = 0; i < buildings.size(); ++i)
        {
            if (i < c.act)
            {
                EXPECT_TRUE(buildings[i]->isOwnVisible()) << i;
                EXPECT_EQ(buildings[i]->getCurrentStage(), buildings[i]->getStagesCount()) << i;
            }
            else if (i > c.act)
            {
                EXPECT_FALSE(buildings[i]->isOwnVisible()) << i;
            }
        }
        if (c.storyComplete)
        {
            EXPECT_EQ(shop->getCurrentBuilding(), nullptr);
            EXPECT_TRUE(shop->getUnbrokenCalendar()->isOwnVisible());
        }
        else
        {
            EXPECT_EQ(shop->getCurrentBuilding(), buildings[c.act]);
            EXPECT_EQ(shop->getCurrentBuilding()->getCurrentStage(), c.standing);
            EXPECT_FALSE(shop->getUnbrokenCalendar()->isOwnVisible());
        }
        for (UInt colour = 0; colour < 6; ++colour)
            EXPECT_EQ(shop->getElementButton(colour)->isOwnVisible(), colour < 2 + c.act) << colour;
    }
}

TEST_F(ShopScreenTest, PaidStagesRiseOneAfterAnotherWithTheButtonsLocked)
{
    player().setCurrentAct(0);
    player().setCurrentStage(3);
    player().setLastPyramidStage(0);
    cShop* shop = openShop();
    ASSERT_EQ(shop->getPendingStages(), 3u);
    std::vector<UInt> raised;
    for (Int frame = 0; frame < 200 && count("PiramDown") < 3; ++frame)
    {
        frames(1);
        if (raised.empty() || raised.back() != player().getLastPyramidStage())
            raised.push_back(player().getLastPyramidStage());
        if (count("PiramDown") < 3)
        {
            EXPECT_TRUE(buttonsLocked(shop)) << "frame " << frame;
        }
    }
    EXPECT_EQ(raised, (std::vector<UInt>{1, 2, 3}));
    EXPECT_EQ(count("PiramDown"), 3);
    EXPECT_EQ(count("BuildStage"), 1);
    EXPECT_EQ(count("Tip_SHOP_FIRST_ENTER"), 1);
    EXPECT_FALSE(buttonsLocked(shop));
    EXPECT_EQ(shop->getCurrentBuilding()->getCurrentStage(), 3u);
    frames(10);
    EXPECT_EQ(count("PiramDown"), 3);
}

TEST_F(ShopScreenTest, AVisitWithPaidStagesTakesNoPressUntilTheyHaveLanded)
{
    // The level just won paid two stages; the shop opens through its module, as after the finish panel's Play.
    player().setCurrentAct(0);
    player().setCurrentStage(2);
    player().setLastPyramidStage(0);
    cApplication::getInstance()->startModule(module);
    Int shown = 0;
    for (Int frame = 0; frame < 400 && count("PiramDown") < 2; ++frame)
    {
        frames(1);
        cShop* shop = cShop::getInstance();
        if (count("PiramDown") == 2 || shop == nullptr || !shop->isVisible())
            continue;
        ++shown;
        SCOPED_TRACE("frame " + std::to_string(frame) + ", the module's status " +
                     std::to_string(Int(module->getStatus())) + ", stages landed " +
                     std::to_string(count("PiramDown")));
        EXPECT_FALSE(takesPress(shop->getHeartsButton()));
        EXPECT_FALSE(takesPress(shop->getMenuButton()));
        EXPECT_FALSE(takesPress(shop->getElementButton(0)));
        EXPECT_FALSE(takesPress(cEnemy::getInstance())) << "the enemy";
        EXPECT_FALSE(takesPress(shop->getPlaceButton(0))) << "the pyramid's place";
    }
    EXPECT_GT(shown, 0);
    ASSERT_EQ(count("PiramDown"), 2);
    EXPECT_EQ(player().getLastPyramidStage(), 2u);
    EXPECT_TRUE(takesPress(cShop::getInstance()->getHeartsButton())) << "the stages have landed";
    EXPECT_TRUE(takesPress(cEnemy::getInstance())) << "the stages have landed";
}

TEST_F(ShopScreenTest, FromTheSwitchAwayUntilTheNextVisitRunsTheShopTakesNoPress)
{
    // A visit with nothing to raise, in play.
    player().setCurrentAct(1);
    player().setCurrentStage(2);
    player().setLastPyramidStage(2);
    ASSERT_TRUE(startVisit());
    cShop* shop = cShop::getInstance();
    ASSERT_TRUE(takesPress(shop->getHeartsButton()));
    // The player leaves (the level and back, as the hearts button would start it): from the switch's start until
    // the next visit runs, the screen left behind takes no press, through the fade-out, the load under the opaque
    // fade and the screen's preparation.
    cApplication::getInstance()->startModule(module);
    for (Int frame = 0; frame < 400 && module->getStatus() != eModuleStatus::Running; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame) + ", the module's status " +
                     std::to_string(Int(module->getStatus())));
        EXPECT_FALSE(takesPress(shop->getHeartsButton()));
        EXPECT_FALSE(takesPress(shop->getMenuButton()));
        EXPECT_FALSE(takesPress(shop->getElementButton(0)));
        frames(1);
    }
    ASSERT_EQ(module->getStatus(), eModuleStatus::Running);
    EXPECT_TRUE(takesPress(shop->getHeartsButton()));
}

TEST_F(ShopScreenTest, TheLastStageOfAPyramidCompletesTheActAndRevealsTheNextColour)
{
    // No enemy stands on this screen: the reveal still comes and the shop is not left locked.
    player().setCurrentAct(0);
    player().setCurrentStage(5);
    player().setLastPyramidStage(4);
    cShop* shop = openShop();
    ASSERT_TRUE(runUntil([this] { return count("UnlockElementPanel") == 1; }));
    const std::vector<String> expected = {
        "BuildStage",  "Tip_SHOP_FIRST_ENTER", "PiramDownFinal",     "PyramidLightning0", "PyramidLightningHit",
        "completeAct", "IdolApearEffect1",     "ShopElementAppears", "resetShop",         "UnlockElementPanel"};
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(player().getCurrentAct(), 1u);
    EXPECT_EQ(player().getLastPyramidStage(), 0u);
    EXPECT_TRUE(player().getItemAvailable(0, 0));
    cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getAct(), 1);
    EXPECT_TRUE(buttonsLocked(shop));
    // The profile was saved with the act complete before the reveal.
    cPlayer::getInstance()->save();
    EXPECT_EQ(shop->getCurrentBuilding(), shop->getBuildings()[1]);
    cShop::onUnlockElementOk(panel);
    EXPECT_FALSE(buttonsLocked(shop));
}

TEST_F(ShopScreenTest, TheLastCalendarSheetEndsTheStoryWithTheEndingComics)
{
    player().setCurrentAct(3);
    player().setCurrentStage(12);
    player().setLastPyramidStage(11);
    new cComicsModule();
    cShop* shop = openShop();
    auto* finished = shop->getUnbrokenCalendar();
    EXPECT_FALSE(finished->isOwnVisible());
    // The finished calendar is shown standing where the shipped layout puts it, upright: its roll is not started.
    ASSERT_TRUE(runUntil([finished] { return finished->isOwnVisible(); }));
    EXPECT_FALSE(finished->isAnimated());
    EXPECT_EQ(finished->getPosition(), Vector2(568, 300));
    EXPECT_EQ(finished->getAngle(), 0.0f);
    ASSERT_TRUE(runUntil([this] { return count("Comics") == 1; }));
    EXPECT_EQ(events(), (std::vector<String>{"BuildStage", "Tip_SHOP_FIRST_ENTER", "PiramDownFinal", "EnemyLeaves",
                                             "completeAct", "Comics"}));
    EXPECT_TRUE(player().getStoryComplete());
    EXPECT_TRUE(finished->isOwnVisible());
    EXPECT_EQ(finished->getPosition(), Vector2(568, 300));
    EXPECT_FALSE(shop->getEnemyShadow()->isOwnVisible()) << "the enemy's shadow leaves with it";
    ASSERT_NE(cComics::getInstance(), nullptr);
    EXPECT_EQ(cComics::getInstance()->getNumber(), 1);
    frames(12);
    EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), cComicsModule::getInstance());
}

TEST_F(ShopScreenTest, AnActSavedWhileItsLastStageDropsIsCompletedOnTheNextEntry)
{
    // The profile is saved between the last stage's start and its landing (the exit question's Yes, a focus loss);
    // the program ends there. The next session's shop drops that stage again and its landing completes the act.
    struct sCase
    {
        const char* name;
        UInt act;
        UInt stages;
        const char* lastEvent;
        UInt actAfter;
    };
    const sCase cases[] = {
        {"the first pyramid", 0, 5, "UnlockElementPanel", 1},
        {"the calendar", 3, 12, "Comics", 4},
    };
    new cComicsModule();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        player().setCurrentAct(c.act);
        player().setCurrentStage(c.stages);
        player().setLastPyramidStage(c.stages - 1);
        player().setActComplete(c.act, false);
        openShop();
        ASSERT_TRUE(runUntil([this] { return count("BuildStage") == 1; }));
        frames(1);
        ASSERT_EQ(count("PiramDownFinal"), 0) << "the stage is still dropping";
        ASSERT_EQ(player().getLastPyramidStage(), c.stages);
        cPlayer::save();

        // The next session: a new shop and the player read back from the profile.
        delete cShopModule::getInstance();
        delete cComics::getInstance();
        cScavenger::freeAll();
        delete cPlayer::getInstance();
        new cPlayer(u"Tester");
        ASSERT_EQ(player().getCurrentAct(), c.act);
        ASSERT_FALSE(player().getActComplete(c.act));
        module = new cShopModule(nullptr);
        world.trace().clear();
        cShop* shop = openShop();
        EXPECT_EQ(shop->getPendingStages(), 1u);
        EXPECT_EQ(shop->getCurrentBuilding()->getCurrentStage(), c.stages - 1);
        ASSERT_TRUE(runUntil([&] { return count(c.lastEvent) == 1; }));
        EXPECT_EQ(count("completeAct"), 1);
        EXPECT_TRUE(player().getActComplete(c.act));
        EXPECT_EQ(player().getCurrentAct(), c.actAfter);
        EXPECT_EQ(player().getLastPyramidStage(), 0u);
        // Entering again finds the act done: nothing drops, nothing completes twice.
        world.trace().clear();
        shop->resetShop();
        frames(5);
        EXPECT_EQ(count("BuildStage"), 0);
        EXPECT_EQ(count("completeAct"), 0);
        delete cShopModule::getInstance();
        delete cComics::getInstance();
        cScavenger::freeAll();
        module = new cShopModule(nullptr);
        world.trace().clear();
    }
}

TEST_F(ShopScreenTest, AColourCountsAsAffordableByItsLastExaminedLevel)
{
    // Colour 1, level 1, upgrade 1 waits for two houses in the shipped tables.
    struct sCase
    {
        const char* name;
        Bool level1Open;
        UInt level1Upgrade;
        ULong stars;
        Bool affordable;
    };
    const sCase cases[] = {
        {"level 0 only, stars enough", false, 0, 1000, true},
        {"level 0 only, no stars", false, 0, 0, false},
        {"level 1 open, its next upgrade lacks houses and level 2 is too dear", true, 0, 100, false},
        {"level 1 open, its next upgrade lacks houses and level 2 is affordable", true, 0, 1000, true},
    };
    cShop* shop = openShop();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        player().setItemAvailable(1, 0, true);
        player().setItemAvailable(1, 1, c.level1Open);
        player().setItemUpgrade(1, 1, c.level1Upgrade);
        player().setStars(c.stars);
        shop->unlockAllButtons();
        EXPECT_EQ(shop->isUpgradeAffordable(1), c.affordable);
    }
    player().setItemAvailable(4, 0, false);
    EXPECT_FALSE(shop->isUpgradeAffordable(4));
    EXPECT_FALSE(shop->isUpgradeAffordable(9));
}

TEST_F(ShopScreenTest, HidingSavesTheLastSeenValues)
{
    cShop* shop = openShop();
    player().setStars(42);
    player().setScores(9000);
    shop->hide();
    EXPECT_EQ(player().getLastStars(), 42u);
    EXPECT_EQ(player().getLastScores(), 9000u);
    shop->show();
    shop->resetShop();
    EXPECT_EQ(shop->getStarsText()->getCurrent(), 42u);
}

TEST_F(ShopScreenTest, UnlockPanelsAskedForBackToBackReplaceEachOther)
{
    cShop* shop = openShop();
    shop->showUnlockUpgradePanel(1);
    cShop::onUnlockUpgradeOk(cUnlockUpgradePanel::getInstance());
    // The answered panel is still fading out.
    ASSERT_NE(cUnlockUpgradePanel::getInstance(), nullptr);
    EXPECT_NO_THROW(shop->showUnlockUpgradePanel(2));
    ASSERT_NE(cUnlockUpgradePanel::getInstance(), nullptr);
    EXPECT_EQ(cUnlockUpgradePanel::getInstance()->getMedalColor(), 2u);
    EXPECT_NO_THROW(shop->showUnlockElementPanel(2));
    EXPECT_EQ(cUnlockUpgradePanel::getInstance()->getAct(), 2);
    EXPECT_TRUE(buttonsLocked(shop));
    frames(8);
    EXPECT_TRUE(cUnlockUpgradePanel::getInstance()->isVisible());
}

TEST_F(ShopScreenTest, AnUnlockPanelDimsTheShopBeneathIt)
{
    // The veil goes just beneath the panel's lowest shown control; its caption, made after the panel took its
    // depth, once stood at depth 0 and put the veil under the whole shop.
    cShop* shop = openShop();
    for (const Bool element : {false, true})
    {
        SCOPED_TRACE(element ? "element panel" : "upgrade panel");
        if (element)
            shop->showUnlockElementPanel(1);
        else
            shop->showUnlockUpgradePanel(1);
        frames(60);
        cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        cModalLayer* layer = cModalLayer::getInstance();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTop(), panel);
        const cPicture* veil = layer->getVeil();
        ASSERT_NE(veil, nullptr);
        EXPECT_TRUE(veil->isVisible());
        EXPECT_GT(veil->getAlpha(), 0.3f);
        EXPECT_GT(veil->getDeep(), shop->getMenuButton()->getDeep());
        EXPECT_LT(veil->getDeep(), panel->getDeep());
        Engine::cYesNo::onNo(panel->getNoButton());
        frames(30);
    }
}

TEST_F(ShopScreenTest, AnUnlockPanelAnsweredEitherWayClosesAndFreesTheShop)
{
    // The panels only inform: their one button is OK, and a Yes (the Space key answers it whatever the layout
    // shows) must not drop the panel with the shop still locked.
    struct sCase
    {
        const char* name;
        Bool element;
        Bool yes;
    };
    const sCase cases[] = {{"upgrade, OK", false, false},
                           {"upgrade, Yes", false, true},
                           {"element, OK", true, false},
                           {"element, Yes", true, true}};
    cShop* shop = openShop();
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        if (row.element)
            shop->showUnlockElementPanel(1);
        else
            shop->showUnlockUpgradePanel(1);
        frames(12);
        cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        EXPECT_FALSE(panel->getYesButton()->isOwnVisible()) << "the shipped panel shows OK alone";
        EXPECT_TRUE(panel->getNoButton()->isOwnVisible());
        EXPECT_TRUE(buttonsLocked(shop));
        if (row.yes)
            Engine::cYesNo::onYes(panel->getYesButton());
        else
            Engine::cYesNo::onNo(panel->getNoButton());
        frames(12);
        EXPECT_EQ(cUnlockUpgradePanel::getInstance(), nullptr);
        EXPECT_FALSE(buttonsLocked(shop));
    }
}

TEST(ShopLayoutCaptionsTest, EveryButtonCaptionOfTheShopStaysStillOnHover)
{
    // A text button's caption spreads its letters apart on hover unless its "Offset" is 0, which throws a price or
    // an OK off its button; every captioned button of the shop's layouts keeps it still.
    const std::regex caption(R"(<Text [^>]*color_hover="[^>]*>)");
    for (const char* file :
         {"Shop/Shop.xml", "Shop/Scroll.xml", "Shop/UnlockElementPanel.xml", "Shop/UnlockUpgradePanel.xml"})
    {
        SCOPED_TRACE(file);
        const String text = shippedFile(file);
        Int captions = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), caption); it != std::sregex_iterator(); ++it)
        {
            ++captions;
            EXPECT_NE(it->str().find(R"( Offset="0")"), String::npos) << it->str();
        }
        EXPECT_GT(captions, 0);
    }
}

TEST_F(ShopScreenTest, TheMedalFliesToTheRequestedColoursMedalInTwiceItsAnimationLength)
{
    cShop* shop = openShop();
    auto* scroll = new cScroll(shop);
    scroll->hide();
    for (const UInt colour : {3u, 0u})
    {
        SCOPED_TRACE(colour);
        shop->unlockAllButtons();
        cShop::onElementButtonClick(shop->getElementButton(colour));
        EXPECT_FALSE(shop->getElementButton(colour)->isOwnVisible());
        EXPECT_FALSE(scroll->isOwnVisible());
        // Medal strips last 0.4 s: the flight takes 0.8 s, seven frames of 0.125 s.
        frames(6);
        EXPECT_FALSE(scroll->isOwnVisible());
        frames(2);
        EXPECT_TRUE(scroll->isOwnVisible());
        EXPECT_EQ(scroll->getShownColor(), colour);
        // The scroll has faded out: the medal flies back, and the idol shows when it lands.
        scroll->closeImmediately();
        scroll->hide();
        shop->playMedalCloseEffect(colour);
        EXPECT_TRUE(shop->getElementButton(colour)->isEnabled());
        frames(6);
        EXPECT_FALSE(shop->getElementButton(colour)->isOwnVisible());
        frames(2);
        EXPECT_TRUE(shop->getElementButton(colour)->isOwnVisible());
    }
}

TEST_F(ShopScreenTest, TheFinishedCalendarRollsByTheDistanceOverItsCircumference)
{
    struct sCase
    {
        Vector2 from;
        Vector2 to;
        Float radius;
        Float angle;
    };
    const sCase cases[] = {
        {{500, 300}, {100, 300}, 50, -458.36f},
        {{100, 300}, {500, 300}, 50, 458.36f},
        {{0, 0}, {0, 0}, 1, -0.5721f},
    };
    for (const sCase& c : cases)
        EXPECT_NEAR(cShop::cUnbrokenCalendar::rollAngle(c.from, c.to, c.radius), c.angle, 0.01f);
    // The calendar rolls in from the right like a wheel: on each frame it has still to turn by the distance left
    // over its circumference, so it comes to rest upright, at the angle it was laid out with. The shipped layout,
    // then the same laid out at an angle.
    cShop* shop = openShop();
    auto* calendar = shop->getUnbrokenCalendar();
    for (const char* layout : {"", R"(<Calendar position="568,300" size="168,168" angle="30"><RollAnimation )"
                                   R"(MoveFrom="900,300" MoveTo="568,300" MoveTime="1.5" Radius="84"/></Calendar>)"})
    {
        SCOPED_TRACE(layout);
        cXML document;
        if (*layout != '\0')
        {
            String error;
            ASSERT_TRUE(cXML::readFromMemory(error, &document, layout, static_cast<UInt>(std::strlen(layout))));
            calendar->loadXML(&document);
        }
        const Float upright = calendar->getAngle();
        const cRollingMoveTask* roll = calendar->getRollTask();
        const Vector2 to = roll->getMoveTo();
        const Float circumference = 2 * 3.14159265f * roll->getRadius();
        ASSERT_GT(roll->getMoveFrom().x - to.x, circumference / 2) << "the roll turns the calendar visibly";
        calendar->startRolling(nullptr, nullptr);
        Int rolled = 0;
        for (Int frame = 0; frame < 200 && calendar->getPosition() != to; ++frame)
        {
            calendar->process();
            const Float left = calendar->getPosition().x - to.x;
            EXPECT_NEAR(calendar->getAngle(), upright - left / circumference * 360, 0.05f) << "frame " << frame;
            ++rolled;
        }
        EXPECT_EQ(calendar->getPosition(), to);
        EXPECT_NEAR(calendar->getAngle(), upright, 0.05f);
        EXPECT_GT(rolled, 10);
    }
}

TEST_F(ShopScreenTest, EveryEffectTheShopAsksForIsAuthored)
{
    cShop* shop = openShop();
    const std::vector<iPyramid*>& buildings = shop->getBuildings();
    ASSERT_EQ(buildings.size(), 4u);
    // Each id with whether the story waits for its end (then it must have a life of its own).
    std::vector<std::pair<String, Bool>> ids = {
        {"ShopMedalLighting", false}, {"PyramidLightningHit", false}, {"EnemyLeaves", true}};
    for (UInt c = 0; c < 6; ++c)
        ids.push_back({"ElementSoul" + std::to_string(c), false});
    for (UInt i = 0; i < buildings.size(); ++i)
    {
        const Bool calendar = i + 1 == buildings.size();
        if (!calendar)
        {
            ids.push_back({buildings[i]->getEffectName(), false});
            ids.push_back({"IdolApearEffect" + std::to_string(i + 1), true});
        }
        for (UInt k = 0; k < buildings[i]->getStagesCount(); ++k)
            ids.push_back({(calendar ? "CalendarDust" : "PyramidDust") + std::to_string(k), false});
    }
    cEffectsManager* effects = cEffectsManager::getInstance();
    for (const auto& [id, awaited] : ids)
    {
        SCOPED_TRACE(id);
        auto* effect = effects->createEffect<Engine::cNovaEffect>(id);
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(effect->getEmitter(), nullptr) << "its file was not read";
        if (awaited)
        {
            EXPECT_GT(effect->getLiveTime(), 0) << "an endless effect would never let the story go on";
        }
        discard(effect);
    }
    // The souls stand on their idols' places.
    for (UInt c = 0; c < 6; ++c)
    {
        auto* soul = effects->createEffect<Engine::cNovaEffect>("ElementSoul" + std::to_string(c));
        ASSERT_NE(soul, nullptr);
        // The idols bob a few pixels about their places.
        const Vector2 idol = shop->getElementButton(c)->getPosition();
        EXPECT_EQ(soul->getPosition().x, idol.x) << c;
        EXPECT_NEAR(soul->getPosition().y, idol.y, 8) << c;
        discard(soul);
    }
}

TEST_F(ShopScreenTest, TheMenuButtonReadsMenu)
{
    cShop* shop = openShop();
    const Vector2 button = shop->getMenuButton()->getPosition();
    Int captions = 0;
    for (cView* child : shop->getChildren())
        if (auto* line = dynamic_cast<cTextLine*>(child); line != nullptr && line->getPosition() == button)
        {
            ++captions;
            EXPECT_EQ(line->getText(), u"Menu");
            EXPECT_TRUE(line->isVisible());
        }
    EXPECT_EQ(captions, 1);
    // Nothing else drawn from the font sheet over the button.
    for (cView* child : shop->getChildren())
        if (auto* picture = dynamic_cast<Engine::cPicture*>(child); picture != nullptr)
        {
            EXPECT_NE(picture->getPosition(), button) << "a picture lies over the menu button";
        }
}

class ShopLayoutTest : public ShopScreenTest
{
protected:
    void SetUp() override {}
};

TEST_F(ShopLayoutTest, AMissingPyramidNamesItselfAndLeavesNoScreen)
{
    String layout = shippedFile("Shop/Shop.xml");
    layout = std::regex_replace(layout, std::regex("<Pyramid3 [^]*?</Pyramid3>"), "");
    world.writeData("Shop/Shop.xml", layout);
    start(shippedFile("Balance.xml"));
    try
    {
        new cShop(module);
        FAIL() << "no error";
    }
    catch (const String& error)
    {
        EXPECT_NE(error.find("Pyramid3 not found!"), String::npos) << error;
    }
    EXPECT_EQ(cShop::getInstance(), nullptr);
    EXPECT_EQ(iShopScreen::getInstance(), nullptr);
}

TEST_F(ShopLayoutTest, TheCalendarTipTellsTheStarsStillNeeded)
{
    String text = shippedFile("Balance.xml");
    text = std::regex_replace(text, std::regex("<Stage9 needStars=\"16\""), "<Stage9 needStars=\"10\"");
    text = std::regex_replace(text, std::regex("<Stage10 needStars=\"16\""), "<Stage10 needStars=\"20\"");
    text = std::regex_replace(text, std::regex("<Stage11 needStars=\"16\""), "<Stage11 needStars=\"30\"");
    start(text);
    player().setCurrentAct(3);
    player().setCurrentStage(9);
    player().setLastPyramidStage(9);
    cShop* shop = openShop();
    for (const auto& [earned, shown] : {std::pair<ULong, const char16_t*>{15, u"45"}, {70, u"0"}})
    {
        SCOPED_TRACE(earned);
        cTutorials::getInstance()->clear();
        cTutorials::getInstance()->tipDone[Tip_CLICK_CALENDAR] = false;
        player().setEarnedStars(earned);
        cShop::onCalendarPlaceClick(shop->getPlaceButton(3));
        cBlockingTip* view = cTutorials::getInstance()->getCurrentView();
        ASSERT_NE(view, nullptr);
        const WString tip = view->getText();
        EXPECT_NE(tip.find(shown), WString::npos) << toString(tip);
        EXPECT_EQ(tip.find(u"%d"), WString::npos);
    }
}

} // namespace

namespace
{

TEST_F(ShopScreenTest, TheEnemyTooltipFadesInOverASecondAndOutOverHalfASecond)
{
    cShop* shop = openShop();
    auto* enemy = new cEnemy(shop, String());
    enemy->show();
    enemy->enable();
    const Vector2 place = enemy->getPosition();
    world.moveCursor(static_cast<Int>(place.x), static_cast<Int>(place.y));
    frames(4);
    EXPECT_NEAR(shop->getTooltipAlpha(), 0.5f, 0.13f);
    EXPECT_TRUE(shop->getEnemyTooltip()->isOwnVisible());
    frames(6);
    EXPECT_FLOAT_EQ(shop->getTooltipAlpha(), 1);
    world.moveCursor(5, 5);
    frames(2);
    EXPECT_NEAR(shop->getTooltipAlpha(), 0.5f, 0.26f);
    frames(3);
    EXPECT_FLOAT_EQ(shop->getTooltipAlpha(), 0);
    EXPECT_FALSE(shop->getEnemyTooltip()->isOwnVisible());
}

} // namespace

TEST_F(ShopScreenTest, ParticlesThatComeBackStartAsFreshCloudsAndThoseThatGoStop)
{
    cShop* shop = openShop();
    // A colour still to come shows its running soul.
    UInt colour = cShop::colorCount;
    for (UInt c = 0; c < cShop::colorCount && colour == cShop::colorCount; ++c)
        if (shop->getElementSoul(c) != nullptr && shop->getElementSoul(c)->isOwnVisible())
            colour = c;
    ASSERT_LT(colour, cShop::colorCount);
    Engine::cNovaEffect* soul = shop->getElementSoul(colour);
    ASSERT_NE(soul->getEmitter(), nullptr);
    ASSERT_TRUE(soul->isStarted());
    soul->processNovaEffect(0.5f);
    ASSERT_GT(soul->getEmitter()->GetNumParticles(), 0);
    // The idol arrives: the soul stops and hides; it comes back without the particles it had.
    shop->displayElement(colour, true);
    EXPECT_FALSE(soul->isStarted());
    EXPECT_FALSE(soul->isOwnVisible());
    shop->displayElement(colour, false);
    EXPECT_TRUE(soul->isStarted());
    EXPECT_TRUE(soul->isOwnVisible());
    EXPECT_EQ(soul->getEmitter()->GetNumParticles(), 0);

    // The scroll's cursor glows behind the selected medal and starts afresh on every new selection.
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l)
            player().setItemAvailable(c, l, l == 0 && c == 0);
    auto* scroll = new cScroll(shop);
    scroll->hide();
    scroll->showModal(0u);
    Engine::cNovaEffect* cursor = scroll->getCursor();
    ASSERT_NE(cursor->getEmitter(), nullptr) << "the cursor names its effect file";
    const UInt first = scroll->getSelectedLevel();
    scroll->selectLevel(first == 0 ? 1 : 0);
    ASSERT_TRUE(cursor->isStarted());
    cursor->processNovaEffect(0.5f);
    ASSERT_GT(cursor->getEmitter()->GetNumParticles(), 0);
    const Vector2 before = cursor->getPosition();
    scroll->selectLevel(first);
    EXPECT_TRUE(cursor->isStarted());
    EXPECT_EQ(cursor->getEmitter()->GetNumParticles(), 0);
    EXPECT_NE(cursor->getPosition(), before) << "it moved to the newly selected medal";
}

namespace
{

// The shop module's objects that exist now: S the screen, R the scroll, E the enemy.
String shopObjects()
{
    String made;
    if (cShop::getInstance() != nullptr)
        made += 'S';
    if (iScroll::getInstance() != nullptr)
        made += 'R';
    if (cEnemy::getInstance() != nullptr)
        made += 'E';
    return made;
}

} // namespace

TEST_F(ShopScreenTest, TheModuleMakesItsThreeObjectsOnePerFrameAndPreparesTheScreenOverASavedLevel)
{
    player().setCurrentAct(1);
    player().setCurrentStage(2);
    player().setLastPyramidStage(2);
    // A level left in the middle: a visit to the shop ends it.
    std::filesystem::create_directories(world.user());
    std::ofstream(world.user() / cGame::getSaveFileName(), std::ios::binary) << "level";
    world.files().setUserFile(cGame::getSaveFileName());
    ASSERT_TRUE(cGame::isSaveGameExist());

    cApplication::getInstance()->startModule(module);
    std::vector<String> seen{shopObjects()};
    Bool preparedChecked = false;
    for (Int i = 0; i < 200 && module->getStatus() != eModuleStatus::Running; ++i)
    {
        frames(1);
        if (seen.back() != shopObjects())
            seen.push_back(shopObjects());
        if (module->getStatus() == eModuleStatus::Prepared && !preparedChecked)
        {
            preparedChecked = true;
            EXPECT_TRUE(module->isPrepared);
            EXPECT_TRUE(cShop::getInstance()->isOwnVisible());
            EXPECT_FALSE(cShop::getInstance()->isEnabled()) << "prepared, the screen shows but is not usable";
            EXPECT_FALSE(cGame::isSaveGameExist());
        }
    }
    ASSERT_EQ(module->getStatus(), eModuleStatus::Running);
    EXPECT_EQ(seen, (std::vector<String>{"", "S", "SR", "SRE"}));
    cShop* shop = cShop::getInstance();
    EXPECT_TRUE(shop->isEnabled());
    EXPECT_FALSE(iScroll::getInstance()->isVisible());
    // The enemy plays group 1's idle; the screen shows the player's act.
    cEnemy* enemy = cEnemy::getInstance();
    EXPECT_EQ(enemy->getGroup(), 1u);
    EXPECT_EQ(enemy->getCurrentAnimation(), 0u);
    EXPECT_TRUE(enemy->isOwnVisible());
    EXPECT_EQ(shop->getCurrentBuilding(), shop->getBuildings()[1]);
    EXPECT_FALSE(cGame::isSaveGameExist());
}

TEST_F(ShopScreenTest, AVisitAfterTheStoryEndedLetsTheEnemyGoAndShowsTheFinishedCalendar)
{
    // An enemy from an earlier visit is still there when the story is complete.
    for (UInt act = 0; act < 4; ++act)
        player().setActComplete(act, true);
    player().setCurrentAct(4);
    player().setStoryComplete(true);
    auto* earlier = new cEnemy(module, String());
    ASSERT_TRUE(startVisit());
    cScavenger::freeAll();
    EXPECT_FALSE(cView::isValid(earlier));
    EXPECT_EQ(cEnemy::getInstance(), nullptr);
    cShop* shop = cShop::getInstance();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->getUnbrokenCalendar()->isOwnVisible());
    EXPECT_EQ(shop->getCurrentBuilding(), nullptr);
    EXPECT_FALSE(shop->getEnemyShadow()->isOwnVisible());
    EXPECT_TRUE(shop->isEnabled());
}

TEST_F(ShopScreenTest, TheUpgradeTipLeavesOnlyItsIdolToClickUntilItCloses)
{
    cShop* shop = openShopWithTwoAffordableIdols();
    cTutorials* tips = cTutorials::getInstance();
    // The last colour whose upgrade can be bought is the one pointed at.
    ASSERT_TRUE(runUntil([tips] { return tips->getCurrentTip() == Tip_SHOP_AVAILABLE; }));
    EXPECT_TRUE(buttonsLocked(shop));
    for (UInt c = 0; c < cShop::colorCount; ++c)
        EXPECT_EQ(shop->getElementButton(c)->isEnabled(), c == 2) << c;
    // Ended as followed (as the click on its idol ends it), it frees every button; and it is not offered again,
    // though the show delay runs out under frames of the shop and of the tips manager.
    tips->clear();
    EXPECT_FALSE(buttonsLocked(shop));
    EXPECT_TRUE(shop->getElementButton(0)->isEnabled());
    frames(40);
    ASSERT_LT(tips->getShowDelayCountdown(), 0);
    EXPECT_NE(tips->getCurrentTip(), Tip_SHOP_AVAILABLE);
    EXPECT_FALSE(buttonsLocked(shop));
}

TEST_F(ShopScreenTest, TheUpgradeTipEndsWhenItsIdolIsFollowedAndComesAgainAfterWhatTookItAway)
{
    // The shop run by its module, as a visit runs it: the scroll and the enemy made, the upgrade tip pointing at the
    // last colour whose upgrade can be bought. Each step ends the tip on show, or takes it away; afterwards the
    // player sees it done for good (the show delay run out under frames of the shop and of the tips manager, and
    // the buttons free), or offered again with the buttons locked but its idol.
    ownTwoAffordableIdols();
    ASSERT_TRUE(startVisit());
    cTutorials* tips = cTutorials::getInstance();
    const auto shop = [] { return cShop::getInstance(); };
    const auto scroll = [] { return dynamic_cast<cScroll*>(iScroll::getInstance()); };
    const auto upgradeTipShown = [tips] {
        return tips->getCurrentTip() == Tip_SHOP_AVAILABLE && tips->getCurrentView() != nullptr &&
               cModalLayer::isShowing(tips->getCurrentView());
    };
    // The idol the tip points at opened, its scroll up and taking clicks.
    const auto openTheIdol = [this, shop, scroll] {
        cShop::onElementButtonClick(shop()->getElementButton(2));
        ASSERT_TRUE(runUntil([scroll] { return scroll()->isVisible() && scroll()->getBackButton()->isEnabled(); }));
    };
    // The scroll closed by its back button; the medal flown back to its idol.
    const auto closeTheScroll = [this, shop, scroll] {
        cScroll::onButton(scroll()->getBackButton());
        ASSERT_TRUE(runUntil([shop, scroll] {
            return !scroll()->isVisible() && shop()->getElementButton(2)->isOwnVisible() &&
                   shop()->getElementButton(2)->isEnabled();
        }));
    };

    struct sStep
    {
        const char* name;
        std::function<void()> run;
        // What the player sees afterwards: the tip offered again, else done and gone for good.
        Bool comesAgain;
    };
    const sStep steps[] = {
        {"its idol clicked, the scroll closed without buying: done",
         [&] {
             openTheIdol();
             closeTheScroll();
         },
         false},
        {"its idol clicked, an upgrade bought, the scroll closed: done",
         [&] {
             openTheIdol();
             cScroll::onButton(scroll()->getBuyButton());
             closeTheScroll();
         },
         false},
        {"the quit question over the shop, answered No: offered again",
         [&] {
             world.logic().requestExit();
             frames(1);
             ASSERT_TRUE(cApplication::getInstance()->exitQuestion);
             EXPECT_EQ(tips->getCurrentView(), nullptr) << "the tip stays over the question";
             world.inputDevices().key(Control::key::escape, true);
             world.inputDevices().key(Control::key::escape, false);
             ASSERT_TRUE(runUntil([] { return !cApplication::getInstance()->exitQuestion; }, 8));
         },
         true},
        {"the player leaves the shop and comes back: offered again",
         [&] {
             cApplication::getInstance()->startModule(module);
             ASSERT_TRUE(runUntil([this] { return module->getStatus() != eModuleStatus::Running; }, 8));
             ASSERT_TRUE(runUntil([this] { return module->getStatus() == eModuleStatus::Running; }));
         },
         true},
    };
    for (const sStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        // A player who has not followed the tip yet meets it.
        player().setTutorialShowed(Tip_SHOP_AVAILABLE, false);
        tips->updateTutorial();
        ASSERT_TRUE(runUntil(upgradeTipShown));
        ASSERT_TRUE(buttonsLocked(shop()));

        step.run();
        if (HasFatalFailure())
            return;
        if (step.comesAgain)
        {
            EXPECT_FALSE(tips->isCompleted(Tip_SHOP_AVAILABLE));
            EXPECT_FALSE(player().getTutorialShowed(Tip_SHOP_AVAILABLE));
            if (!runUntil(upgradeTipShown, 80))
            {
                ADD_FAILURE() << "the tip never came again";
                continue;
            }
            EXPECT_TRUE(buttonsLocked(shop()));
            EXPECT_TRUE(shop()->getElementButton(2)->isEnabled());
            // The player ends it himself with its OK.
            cBlockingTip::onButtonClick(tips->getCurrentView()->getOkButton());
        }
        else
        {
            EXPECT_TRUE(tips->isCompleted(Tip_SHOP_AVAILABLE));
            EXPECT_TRUE(player().getTutorialShowed(Tip_SHOP_AVAILABLE));
        }
        frames(48);
        EXPECT_LT(tips->getShowDelayCountdown(), 0);
        EXPECT_NE(tips->getCurrentTip(), Tip_SHOP_AVAILABLE) << "offered again";
        EXPECT_FALSE(buttonsLocked(shop()));
        EXPECT_TRUE(shop()->getHeartsButton()->isEnabled());
    }
}

TEST_F(ShopScreenTest, AGoldLightStandsOnEachIdolWhoseUpgradeCanBeBought)
{
    cShop* shop = openShopWithTwoAffordableIdols();
    cTutorials* tips = cTutorials::getInstance();
    ASSERT_TRUE(runUntil([tips] { return tips->getCurrentTip() == Tip_SHOP_AVAILABLE; }));
    for (UInt c = 0; c < cShop::colorCount; ++c)
    {
        SCOPED_TRACE(c);
        Engine::cNovaEffect* light = shop->getMedalLighting(c);
        if (c != 0 && c != 2)
        {
            EXPECT_EQ(light, nullptr);
            continue;
        }
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->getParent(), shop->getElementButton(c));
        EXPECT_EQ(light->getPosition(), shop->getElementButton(c)->getPosition());
        EXPECT_TRUE(light->isOwnVisible());
        EXPECT_TRUE(light->isStarted());
    }
    // The shop keeps its lights for the next pass: they outlive a run of frames.
    tips->clear();
    frames(40);
    EXPECT_TRUE(cView::isValid(shop->getMedalLighting(0)));
    EXPECT_TRUE(cView::isValid(shop->getMedalLighting(2)));
}

TEST_F(ShopScreenTest, TheCalendarTipComesWhenTheLastColourIsUnlockedForTheCalendarsAct)
{
    player().setCurrentAct(3);
    player().setCurrentStage(0);
    player().setLastPyramidStage(0);
    for (UInt c = 0; c < cShop::colorCount; ++c)
        player().setItemAvailable(c, 0, true);
    player().setStars(0);
    cShop* shop = openShop();
    cTutorials* tips = cTutorials::getInstance();
    frames(40);
    world.trace().clear();
    shop->showUnlockElementPanel(3);
    ASSERT_NE(cUnlockUpgradePanel::getInstance(), nullptr);
    cShop::onUnlockElementOk(cUnlockUpgradePanel::getInstance());
    EXPECT_EQ(events(), std::vector<String>{"Tip_BUILD_CALENDAR"});
    EXPECT_EQ(tips->getCurrentTip(), Tip_BUILD_CALENDAR);
    // Read a moment (a frame of the manager's own) and closed by the player: done, and not asked for again.
    tips->process();
    cBlockingTip::onButtonClick(tips->getCurrentView()->getOkButton());
    tips->clear();
    frames(40);
    shop->showUnlockElementPanel(3);
    cShop::onUnlockElementOk(cUnlockUpgradePanel::getInstance());
    EXPECT_EQ(count("Tip_BUILD_CALENDAR"), 1);
}

TEST_F(ShopScreenTest, ThePlacesTellOfTheirBuildingsOnlyWhileNothingElseIsUp)
{
    struct sCase
    {
        const char* what;
        UInt act;
        Int place; // the tag of the place clicked
        eTip tip;
    };
    const sCase cases[] = {
        {"a pyramid still rising", 0, 0, Tip_CLICK_PYRAMID},
        {"a pyramid that stands complete", 1, 0, Tip_NONE},
        {"every building stands", 4, 0, Tip_CLICK_ALL_BUILDED},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (UInt act = 0; act < 4; ++act)
            player().setActComplete(act, act < c.act);
        player().setCurrentAct(c.act);
        player().setCurrentStage(0);
        player().setLastPyramidStage(0);
        player().setStoryComplete(c.act >= 4);
        cShop* shop = cShop::getInstance() != nullptr ? cShop::getInstance() : openShop();
        shop->resetShop();
        cTutorials* tips = cTutorials::getInstance();
        tips->clear();
        Engine::cButtonPrototype* place = nullptr;
        for (UInt i = 0; i < cShop::placeCount; ++i)
            if (shop->getPlaceButton(i) != nullptr && shop->getPlaceButton(i)->getTag() == c.place)
                place = shop->getPlaceButton(i);
        ASSERT_NE(place, nullptr);
        cShop::onPyramidPlaceClick(place);
        EXPECT_EQ(tips->getCurrentTip(), c.tip);
        // A tip up already, or the scroll open: the place keeps quiet.
        if (c.tip != Tip_NONE)
        {
            tips->clear();
            iScroll* scroll = iScroll::getInstance() != nullptr ? iScroll::getInstance() : new cScroll(shop);
            scroll->showModal(0u);
            cShop::onPyramidPlaceClick(place);
            EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
            scroll->closeImmediately();
        }
    }
}

TEST_F(ShopScreenTest, AHousePanelLeftOpenIsClosedOnTheNextVisit)
{
    // The panel asked for a house and left by the menu or the hearts button does not greet the next visit with the
    // old question over a blinking house.
    player().setStars(50);
    cShop* shop = openShop();
    cHouse* house = shop->getHouses()[0];
    ASSERT_TRUE(house->getBuildButton()->isVisible());
    cHouse::onBuildClick(house->getBuildButton());
    ASSERT_TRUE(shop->getHousePanel()->isOwnVisible());
    ASSERT_TRUE(shop->isHouseSelected());
    shop->hide();
    shop->show();
    shop->resetShop();
    frames(2);
    EXPECT_FALSE(shop->getHousePanel()->isOwnVisible());
    EXPECT_FALSE(shop->isHouseSelected());
    EXPECT_FALSE(house->isHouseHovered());
    EXPECT_FALSE(player().getHouseBuilded(0));
    EXPECT_EQ(player().getStars(), 50u);
}

TEST_F(ShopScreenTest, AClickOnTheHousePanelsPriceAnswersThePanelAloneNotThePlaceBelowIt)
{
    // The price button of the shipped panel lies over the places of the second and the third pyramid; a click on
    // it buys or says what is missing, and the place under it stays quiet either way.
    struct sCase
    {
        const char* what;
        ULong stars;
        Bool bought;
        Int x;
    };
    const sCase cases[] = {
        {"paid, over the second pyramid", 50, true, 300},
        {"paid, over the third pyramid", 50, true, 360},
        {"short of stars, over the second pyramid", 4, false, 300},
        {"short of stars, over the third pyramid", 4, false, 360},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        player().setHouseBuilded(0, false);
        player().setStars(c.stars);
        cShop* shop = cShop::getInstance() != nullptr ? cShop::getInstance() : openShop();
        shop->resetShop();
        cTutorials* tips = cTutorials::getInstance();
        tips->clear();
        cHousePanel* panel = shop->getHousePanel();
        shop->setSelectedHouse(0, true);
        panel->showPanel(0);
        frames(2);
        ASSERT_TRUE(panel->getYesButton()->pointInRect(Vector2(Float(c.x), 340)));
        world.moveCursor(c.x, 340);
        frames(1);
        world.inputDevices().mouseButton(0, true);
        frames(1);
        world.inputDevices().mouseButton(0, false);
        frames(2);
        EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
        EXPECT_EQ(player().getHouseBuilded(0), c.bought);
        EXPECT_EQ(panel->getNeedStarsText()->isVisible(), !c.bought);
        if (!c.bought)
            cHousePanel::onNo(panel->getNoButton());
        world.moveCursor(780, 20);
        frames(2);
    }
}

// A player short of stars who presses the cottage's price again and again sees the stars counter pulse each time
// and come back to its size, whether he waits for each pulse to end, clicks on during it or the price is pressed
// every frame; the panel closed, the counter stands as it stood before the first press.
TEST_F(ShopScreenTest, ARefusedPriceLeavesTheStarsCounterAtItsSizeHoweverOftenItIsPressed)
{
    world.timer().step = 1.0f / 60;
    player().setStars(4);
    player().setLastStars(4);
    cShop* shop = openShop();
    cTutorials::getInstance()->clear();
    frames(10);
    cCurrencyText* stars = shop->getStarsText();
    ASSERT_NE(stars->getNotEnoughAnimation(), nullptr);
    const Float rest = stars->getMultiplier();
    cHousePanel* panel = shop->getHousePanel();
    shop->setSelectedHouse(0, true);
    panel->showPanel(0);
    frames(2);
    const Vector2 price = panel->getYesButton()->getPosition();
    world.moveCursor(Int(price.x), Int(price.y));
    frames(2);

    Int pulses = 0;
    Float largest = rest;
    const auto frame = [&] {
        const Bool before = stars->isAnimated();
        frames(1);
        largest = std::max(largest, stars->getMultiplier());
        pulses += !before && stars->isAnimated() ? 1 : 0;
    };
    const auto click = [&] {
        world.inputDevices().mouseButton(0, true);
        frame();
        world.inputDevices().mouseButton(0, false);
        frame();
    };
    // Sixty clicks, each after the pulse before has ended.
    for (Int i = 0; i < 60; ++i)
    {
        click();
        for (Int wait = 0; wait < 120 && stars->isAnimated(); ++wait)
            frame();
    }
    EXPECT_EQ(pulses, 60);
    // Clicks on while it pulses, and the price pressed on every frame.
    for (Int i = 0; i < 40; ++i)
    {
        click();
        frame();
    }
    EXPECT_GT(pulses, 61);
    const Int clicked = pulses;
    for (Int i = 0; i < 200; ++i)
    {
        const Bool idle = !stars->isAnimated();
        cHousePanel::onYes(panel->getYesButton());
        pulses += idle && stars->isAnimated() ? 1 : 0;
        frame();
    }
    EXPECT_GT(pulses, clicked + 3);
    EXPECT_EQ(player().getStars(), 4u);
    EXPECT_FALSE(player().getHouseBuilded(0));
    EXPECT_LE(largest, rest * 1.25f + 1e-4f) << "a pulse grew on the one before it";

    cHousePanel::onNo(panel->getNoButton());
    frames(300);
    EXPECT_FALSE(stars->isAnimated());
    EXPECT_FLOAT_EQ(stars->getMultiplier(), rest);
    EXPECT_EQ(stars->getColor(), DXColor(1, 1, 1, 1));
}

TEST_F(ShopScreenTest, EveryBuildingRisesFromTheMeadowEachStageOnAnEarlierOne)
{
    // The buildings with every stage standing, as the shop shows them once the story is told; each stage at rest
    // where it was loaded (a calendar sheet's build ends there too, read from the layout below).
    player().setCurrentAct(4);
    cShop* shop = openShop();
    constexpr Float touch = 1.5f;
    Float ground = 0;
    for (UInt b = 0; b < shop->getBuildings().size(); ++b)
    {
        iPyramid* building = shop->getBuildings()[b];
        SCOPED_TRACE("building " + std::to_string(b + 1));
        ASSERT_GT(building->getStagesCount(), 0u);
        std::vector<Rect> standing;
        for (UInt s = 0; s < building->getStagesCount(); ++s)
        {
            const auto* stage = dynamic_cast<const cControl*>(building->getStage(s));
            ASSERT_NE(stage, nullptr);
            EXPECT_TRUE(stage->isVisible()) << "stage " << s;
            const Rect r = getRect(stage);
            if (b == 0 && s == 0)
                ground = r.bottom;
            Bool resting = std::fabs(r.bottom - ground) <= touch;
            for (const Rect& below : standing)
                resting = resting ||
                          (std::fabs(r.bottom - below.top) <= touch && r.left < below.right && below.left < r.right);
            EXPECT_TRUE(resting) << "stage " << s << " at (" << r.left << ", " << r.top << ") - (" << r.right << ", "
                                 << r.bottom << ") stands neither on the meadow at " << ground
                                 << " nor on an earlier stage";
            standing.push_back(r);
        }
    }
    const String layout = shippedFile("Shop/Shop.xml");
    const std::regex sheet(
        R"re(<Sheet\d+ [^>]*position="([\d.]+),([\d.]+)"[^>]*>\s*<BuildAnimation [^>]*MoveTo="([\d.]+),([\d.]+)")re");
    Int sheets = 0;
    for (auto it = std::sregex_iterator(layout.begin(), layout.end(), sheet); it != std::sregex_iterator();
         ++it, ++sheets)
        EXPECT_EQ((*it)[1].str() + "," + (*it)[2].str(), (*it)[3].str() + "," + (*it)[4].str()) << "sheet " << sheets;
    EXPECT_EQ(sheets, 12);
}

TEST_F(ShopScreenTest, ThePhotoOpensItsLargePictureWhichAClickOrEscapeCloses)
{
    cShop* shop = openShop();
    frames(2);
    cAnimButton* picture = shop->getPhotoPictureButton();
    ASSERT_FALSE(picture->isVisible());
    const auto escape = [this] {
        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
        frames(2);
    };
    // Escape with the picture put away leaves it so.
    escape();
    EXPECT_FALSE(picture->isVisible());
    click(shop->getPhotoButton()->getPosition());
    ASSERT_TRUE(picture->isVisible()) << "the photo opens the large picture";
    click(Vector2(picture->getPosition().x + 100, picture->getPosition().y + 60));
    EXPECT_FALSE(picture->isVisible()) << "a click on the large picture puts it away";
    click(shop->getPhotoButton()->getPosition());
    ASSERT_TRUE(picture->isVisible());
    escape();
    EXPECT_FALSE(picture->isVisible()) << "Escape puts the large picture away";
    // Opened again after Escape, it still closes by Escape.
    click(shop->getPhotoButton()->getPosition());
    ASSERT_TRUE(picture->isVisible());
    escape();
    EXPECT_FALSE(picture->isVisible());
}

namespace
{

// The shop and the level under the application, as a player goes between them: his first pyramid lacks only its
// last block, which is paid, and 14 stars earned past it are carried into the next act, where they pay its first
// stage. Every tip has been seen.
class ShopAndLevelTest : public ShopScreenTest
{
protected:
    void SetUp() override
    {
        ShopScreenTest::SetUp();
        level = new cGameModule();
        player().setCurrentAct(0);
        player().setCurrentStage(5);
        player().setLastPyramidStage(4);
        player().setEarnedStars(14);
        player().setStars(46);
        for (UInt tip = 0; tip < tipCount; ++tip)
            cTutorials::getInstance()->complete(static_cast<eTip>(tip));
    }
    void TearDown() override
    {
        delete cGameModule::getInstance();
        cScavenger::freeAll();
        ShopScreenTest::TearDown();
    }

    // The shop entered through the application and run until the act's unlock panel stands, shown, over the next
    // act's first stage landed beneath it. playableAt: the first frame of the running shop, counted from its
    // entry, after which its Play would take a press; -1 while it never would.
    cUnlockUpgradePanel* enterUntilThePanelStands()
    {
        cApplication::getInstance()->startModule(module);
        cShop* shop = nullptr;
        Int frame = 0;
        const Bool stands = runUntil(
            [&] {
                const cHeartsButton* hearts = cHeartsButton::getInstance();
                if (playableAt < 0 && module->getStatus() == eModuleStatus::Running && hearts != nullptr &&
                    hearts->isVisible() && hearts->isEnabled() && !hearts->isLocked())
                    playableAt = frame;
                ++frame;
                shop = cShop::getInstance();
                cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
                return panel != nullptr && panel->isVisible() && !panel->isShowPending() &&
                       panel->getTransparency() >= 1 && shop->getCurrentBuilding() == shop->getBuildings()[1] &&
                       shop->getCurrentBuilding()->getCurrentStage() == 1 && shop->getPendingStages() == 0 &&
                       events().back() == "PiramDown";
            },
            600);
        EXPECT_TRUE(stands) << "events: " << ::testing::PrintToString(events());
        return stands ? cUnlockUpgradePanel::getInstance() : nullptr;
    }
    cModule* current() const { return cApplication::getInstance()->getCurrentModule(); }

    cGameModule* level = nullptr;
    Int playableAt = -1;
};

} // namespace

TEST_F(ShopAndLevelTest, TheActsUnlockPanelIsAnsweredBeforeAnythingOfTheShopTakesAPress)
{
    cUnlockUpgradePanel* panel = enterUntilThePanelStands();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(playableAt, -1) << "Play took a press before the panel was answered";
    cShop* shop = cShop::getInstance();
    ASSERT_EQ(cModalLayer::getInstance()->getTop(), panel);
    struct sRow
    {
        const char* what;
        const cControl* button;
    };
    const cHouse* house = nullptr;
    for (const cHouse* each : shop->getHouses())
        if (house == nullptr && each->getBuildButton() != nullptr && each->getBuildButton()->isVisible())
            house = each;
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(shop->getElementButton(1)->isVisible());
    const sRow rows[] = {{"Play", cHeartsButton::getInstance()},
                         {"Menu", shop->getMenuButton()},
                         {"an idol", shop->getElementButton(1)},
                         {"a house", house->getBuildButton()}};
    world.trace().clear();
    for (const sRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.button, nullptr);
        ASSERT_FALSE(panel->pointInRect(row.button->getPosition())) << "the button lies beside the panel";
        click(row.button->getPosition());
        frames(8);
        EXPECT_EQ(events(), std::vector<String>{}) << "the press was taken beneath the panel";
        EXPECT_EQ(current(), module);
        EXPECT_FALSE(iScroll::getInstance()->isVisible());
        EXPECT_FALSE(shop->getHousePanel()->isOwnVisible());
        EXPECT_EQ(cUnlockUpgradePanel::getInstance(), panel);
        EXPECT_TRUE(panel->isVisible());
    }

    // Its OK frees them: Play then starts the level.
    click(panel->getNoButton()->getPosition());
    ASSERT_TRUE(runUntil([] { return cUnlockUpgradePanel::getInstance() == nullptr; }));
    EXPECT_FALSE(buttonsLocked(shop));
    cHeartsButton* hearts = cHeartsButton::getInstance();
    ASSERT_EQ(shop->getHeartsButton(), hearts);
    click(hearts->getPosition());
    EXPECT_EQ(count("NextLevel"), 1);
    EXPECT_TRUE(runUntil([this] { return current() == level && level->getStatus() == eModuleStatus::Running; }));
}

TEST_F(ShopAndLevelTest, TheActsUnlockPanelAnsweredAtOnceFreesNothingWhileTheNextActsPaidStagesLand)
{
    // 38 stars carried past the first act pay three stages of the next one. The act's unlock panel comes as the
    // first of them lands, and the player answers it the moment it takes a press: the shop stays locked until the
    // third has landed, then everything takes a press again.
    player().setEarnedStars(38);
    cApplication::getInstance()->startModule(module);
    const auto answerable = [] {
        const cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
        return panel != nullptr && panel->isVisible() && !panel->isShowPending() && takesPress(panel->getNoButton());
    };
    ASSERT_TRUE(runUntil(answerable, 600)) << "events: " << ::testing::PrintToString(events());
    cShop* shop = cShop::getInstance();
    ASSERT_EQ(shop->getCurrentBuilding(), shop->getBuildings()[1]);
    ASSERT_EQ(player().getCurrentStage(), 3u);
    // Each paid stage of the new act traces its landing.
    ASSERT_LT(count("PiramDown"), 3) << "the paid stages landed before the panel came";
    click(cUnlockUpgradePanel::getInstance()->getNoButton()->getPosition());
    ASSERT_TRUE(runUntil([] { return cUnlockUpgradePanel::getInstance() == nullptr; }, 8)) << "the panel stays";
    Int landing = 0;
    for (Int frame = 0; frame < 400 && count("PiramDown") < 3; ++frame)
    {
        ++landing;
        SCOPED_TRACE("frame " + std::to_string(frame) + " after the answer, stages landed " +
                     std::to_string(count("PiramDown")));
        EXPECT_FALSE(takesPress(shop->getHeartsButton())) << "Play";
        EXPECT_FALSE(takesPress(shop->getMenuButton())) << "Menu";
        EXPECT_FALSE(takesPress(shop->getElementButton(1))) << "the new idol";
        EXPECT_FALSE(takesPress(cEnemy::getInstance())) << "the enemy";
        frames(1);
    }
    EXPECT_GT(landing, 0) << "nothing was left to land after the answer";
    ASSERT_EQ(count("PiramDown"), 3);
    EXPECT_EQ(shop->getCurrentBuilding()->getCurrentStage(), 3u);
    EXPECT_TRUE(takesPress(shop->getHeartsButton())) << "every paid stage has landed";
    EXPECT_TRUE(takesPress(shop->getMenuButton()));
    EXPECT_TRUE(takesPress(shop->getElementButton(1)));
    EXPECT_TRUE(takesPress(cEnemy::getInstance()));
}

TEST_F(ShopAndLevelTest, AFinishedLevelOffersItsWayOnWhateverTheShopLeftBehind)
{
    ASSERT_NE(enterUntilThePanelStands(), nullptr);
    cShop* shop = cShop::getInstance();
    // The shop goes with its panel up, as any way out of it would take it: the panel goes with it.
    cApplication::getInstance()->startModule(level);
    ASSERT_TRUE(runUntil([this] { return current() == level && level->getStatus() == eModuleStatus::Running; }));
    EXPECT_EQ(cUnlockUpgradePanel::getInstance(), nullptr) << "a panel of the shop stands over the level";
    cGame* game = cGame::getInstance();
    cBoard* board = cBoard::getInstance();
    ASSERT_TRUE(runUntil([board] { return board->isPlaying(); }, 400));
    cFinishLevelPanel* finish = game->getFinishPanel();
    cHeartsButton* hearts = cHeartsButton::getInstance();
    ASSERT_NE(hearts, nullptr);
    ASSERT_EQ(hearts->getParent(), finish);

    // A panel of the shop shown over the level all the same, and answered there by its OK: the button stays with
    // the level.
    shop->showUnlockUpgradePanel(1);
    EXPECT_EQ(hearts->getParent(), finish) << "the shop's panel took the button as it showed";
    cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(runUntil([panel] { return panel->isVisible() && panel->getTransparency() >= 1; }));
    click(panel->getNoButton()->getPosition());
    ASSERT_TRUE(runUntil([] { return cUnlockUpgradePanel::getInstance() == nullptr; }));
    EXPECT_EQ(hearts->getParent(), finish) << "the shop's answer took the button";
    EXPECT_EQ(shop->getHeartsButton(), nullptr);

    // Carried off beneath the hidden shop, as the shop's answers once took it, whether while the level plays or while
    // the finish panel counts, the button is the panel's: from the count's first frame Play stands on the panel
    // (until it is taken during the count), and when the count ends it is back, shown, and takes the click that
    // leads to the shop. The second row plays a second level, entered from the shop.
    struct sRow
    {
        const char* what;
        Bool duringCount;
    };
    const sRow rows[] = {{"carried off while the level plays", false}, {"carried off while the panel counts", true}};
    for (const sRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (current() != level)
        {
            cApplication::getInstance()->startModule(level);
            ASSERT_TRUE(
                runUntil([this] { return current() == level && level->getStatus() == eModuleStatus::Running; }));
            game = cGame::getInstance();
            board = cBoard::getInstance();
            ASSERT_TRUE(runUntil([board] { return board->isPlaying(); }, 400));
            finish = game->getFinishPanel();
            hearts = cHeartsButton::getInstance();
            ASSERT_EQ(hearts->getParent(), finish);
        }
        const auto carryOff = [&] {
            hearts->setParent(cShop::getInstance()->getControlsLayer());
            hearts->disable();
        };
        if (!row.duringCount)
            carryOff();
        for (Int i = 0; i < 20 && !board->isFinishing(); ++i)
        {
            game->takeCrystal();
            game->addScore(static_cast<Long>(game->getProgressBar()->getAim()));
        }
        ASSERT_TRUE(board->isFinishing());
        ASSERT_TRUE(runUntil([finish] { return finish->isVisible(); }, 800));
        // The count's frames; in the second row the button is carried off on its third. awayAt: the first frame
        // before that on which Play did not stand on the panel.
        Int frame = 0, awayAt = -1;
        for (; frame < 800 && !finish->isDone(); ++frame)
        {
            if (row.duringCount && frame == 2)
                carryOff();
            if ((!row.duringCount || frame < 2) && awayAt < 0 &&
                !(hearts->getParent() == finish && hearts->isVisible()))
                awayAt = frame;
            frames(1);
        }
        ASSERT_TRUE(finish->isDone());
        EXPECT_EQ(awayAt, -1) << "Play was not on the counting panel from that frame of the count on";
        ASSERT_GT(frame, 2) << "the count ended before the button was carried off";
        frames(2);
        EXPECT_EQ(hearts->getParent(), finish) << "the button did not come back as the count ended";
        EXPECT_TRUE(hearts->isVisible());
        EXPECT_TRUE(hearts->isEnabled());
        EXPECT_FALSE(hearts->isLocked());
        click(hearts->getPosition());
        EXPECT_TRUE(runUntil([this] { return current() == module && module->getStatus() == eModuleStatus::Running; }));
        // The button went with the level's screen; the shop holds a new one.
        EXPECT_NE(cShop::getInstance()->getHeartsButton(), nullptr);
        EXPECT_EQ(cShop::getInstance()->getHeartsButton(), cHeartsButton::getInstance());
    }
}
