/*
 * Checks the achievements screen of the main menu over a small layout of test pictures. It has one
 * row per achievement listed in the file, each a deep copy of a hidden prototype row, and each
 * opening refreshes every row's look from the current player. The fixture writes the screen and
 * menu layouts, builds the achievement manager from the fixture's file with its icons pointed at a
 * picture that exists, and hangs the menu and the screen, both hidden, under a shown root view.
 * Further tests cover leaving by the back button and Escape, and how this screen, the credits,
 * more games, a tip and a hidden main menu hold achievement announcements back.
 */
#include "src/MainMenu/cAchivements.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/input/eControl.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "src/Common/cScrollableList.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Common/AchievementWorld.h"

#include <gtest/gtest.h>

namespace
{

// The screen over the test pictures: a list window of 500 x 400, a row prototype of two frames with its icon, texts
// and three background pictures, and a back button.
const String screenXml = R"(<Achivements Visible="1" Enable="1">
  <BackButton Visible="1" Enable="1" Picture="ui/white.png" position="400,560" size="100,40" deep="3"/>
  <List Visible="1" Enable="1" position="400,300" size="500,400" deep="1" Delta="8">
    <Mask Visible="1" Enable="1" Picture="ui/white.png" position="400,300" size="500,400" deep="2"/>
    <Layout Visible="1" Enable="1" deep="2"/>
  </List>
  <AchivementPanel Visible="1" Enable="1" Picture="ui/white.png" anim_columns="2" frames_count="2"
                   PlayAnimation="0" position="400,300" size="480,80" deep="4">
    <AchivIcon Visible="1" Enable="1" position="200,300" size="64,64" deep="5"/>
    <CaptionText Visible="1" Enable="1" position="250,280" deep="5" Localized="0"/>
    <InfoText Visible="1" Enable="1" position="250,310" size="300,30" deep="5" Localized="0"/>
    <Background>
      <First Visible="1" Enable="1" Picture="ui/white.png" position="600,290" size="8,8" deep="5"/>
      <Second Visible="1" Enable="1" Picture="ui/white.png" position="610,290" size="8,8" deep="5"/>
      <Third Visible="1" Enable="1" Picture="ui/other.png" position="620,290" size="8,8" deep="5"/>
    </Background>
  </AchivementPanel>
</Achivements>)";

// A main menu with no children is enough for the screen to hide it and bring it back.
const String menuXml = R"(<MainMenu Visible="1" Enable="1"/>)";

// The achievements file of the fixture with pictures that exist.
String achievementsWithPictures(const std::array<Long, ACHIEVE_COUNT>& thresholds)
{
    // Each icon name is replaced at its first occurrence only, and an id left out of the file has
    // no name to find and is skipped. For id 3, "textures/icon3.png" becomes "ui/white.png"; the
    // ".png" ending keeps id 1's name from matching inside "textures/icon10.png".
    String text = achievementsXml(thresholds);
    for (Int id = 0; id < ACHIEVE_COUNT; ++id)
    {
        const String name = "textures/icon" + std::to_string(id) + ".png";
        const auto at = text.find(name);
        if (at != String::npos)
            text.replace(at, name.size(), "ui/white.png");
    }
    return text;
}

class AchivementsTest : public cAchievementFixture
{
protected:
    void SetUp() override
    {
        // Both layouts are written before the base fixture's setup runs, so they are in place when
        // it does.
        world.withInput();
        world.writeData("MainMenu/Achivements.xml", screenXml);
        world.writeData("MainMenu/MainMenu.xml", menuXml);
        cAchievementFixture::SetUp();
        // The root takes the place of the menu module as the parent of the screens; it is shown
        // and enabled so that showing a screen under it is what decides whether that screen is
        // visible.
        root = std::make_unique<cView>(nullptr);
        root->show();
        root->enable();
    }

    void TearDown() override
    {
        // The root and its views go first, then whatever waits for deferred freeing, and only then
        // the base fixture's own teardown.
        root.reset();
        cScavenger::freeAll();
        cAchievementFixture::TearDown();
    }

    // The menu and the screen as the menu module makes them: both hidden.
    cAchivements& build(const std::array<Long, ACHIEVE_COUNT>& thresholds = defaultThresholds())
    {
        // The manager is made from the file before the screen, because the screen builds its rows
        // from the achievements the manager holds.
        manager(achievementsWithPictures(thresholds));
        menu = new cMainMenu(root.get(), "MainMenu/MainMenu.xml");
        menu->hide();
        auto* screen = new cAchivements(root.get());
        screen->hide();
        return *screen;
    }

    static cAchivements::cAchivementPanel* row(cAchivements& screen, UInt index)
    {
        // Null when the item at that index is not an achievement row.
        return dynamic_cast<cAchivements::cAchivementPanel*>(screen.getList()->getItem(index));
    }

    void escape()
    {
        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
        // One logic pass delivers the press and release queued just before.
        logic->process();
    }

    std::unique_ptr<cView> root;
    cMainMenu* menu = nullptr;
};

TEST_F(AchivementsTest, OneDeepCopiedRowPerAchievementInIdOrder)
{
    cAchivements& screen = build();
    ASSERT_EQ(screen.getList()->size(), static_cast<UInt>(ACHIEVE_COUNT));
    EXPECT_EQ(screen.getRows().size(), static_cast<size_t>(ACHIEVE_COUNT));
    // The prototype stays hidden; only its copies are shown in the list.
    EXPECT_FALSE(screen.getPrototype()->isOwnVisible());
    std::set<cView*> seen;
    Float lastY = -1e9f;
    for (UInt i = 0; i < screen.getList()->size(); ++i)
    {
        SCOPED_TRACE(i);
        auto* panel = row(screen, i);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getId(), static_cast<eAchievement>(i));
        EXPECT_EQ(panel->getInfoText()->getText(), u"Plain text " + toWString(std::to_string(i)));
        EXPECT_EQ(panel->getCaptionText()->getText(), u"Yes");
        EXPECT_FALSE(panel->getIcon()->getPictures().empty());
        // Rows stand one under the other, each with its own icon, texts and three background pictures.
        EXPECT_GT(panel->getPosition().y, lastY);
        lastY = panel->getPosition().y;
        ASSERT_EQ(panel->getBackgrounds().size(), 3u);
        // The set is shared across all rows, so a part reused by two rows, or by the prototype,
        // would fail the insert.
        for (cView* part :
             std::initializer_list<cView*>{panel->getIcon(), panel->getInfoText(), panel->getCaptionText()})
        {
            EXPECT_EQ(part->getParent(), panel);
            EXPECT_TRUE(seen.insert(part).second);
        }
        for (cPicture* picture : panel->getBackgrounds())
        {
            EXPECT_EQ(picture->getParent(), panel);
            EXPECT_TRUE(seen.insert(picture).second);
            EXPECT_NE(screen.getPrototype()->getBackgrounds().count(picture), 1u);
        }
        // The parts keep their places on the row.
        EXPECT_FLOAT_EQ(panel->getIcon()->getPosition().x - panel->getPosition().x, -200);
        EXPECT_FLOAT_EQ(panel->getIcon()->getPosition().y - panel->getPosition().y, 0);
    }
    // A second screen is refused.
    EXPECT_THROW(new cAchivements(root.get()), const char*);
}

TEST_F(AchivementsTest, EachOpeningShowsTheTakenLookOfEveryRowsOwnAchievement)
{
    struct sCase
    {
        const char* name;
        // Achievements left out of the file.
        std::vector<Int> absentIds;
    };
    // With ids 1 and 4 left out, the list holds 11 - 2 = 9 rows, and the loops below go by each
    // row's id, not its index.
    const sCase cases[] = {{"all eleven", {}}, {"1 and 4 missing", {1, 4}}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto thresholds = defaultThresholds();
        for (Int id : c.absentIds)
            thresholds[id] = absent;
        cAchivements& screen = build(thresholds);
        // A new player for each case: a player of the same name would bring back the last case's progress.
        cPlayer& tester = player(toWString(c.name));
        tester.setAchieveTaked(0, true);
        tester.setAchieveTaked(2, true);
        ASSERT_EQ(screen.getList()->size(), static_cast<UInt>(ACHIEVE_COUNT - c.absentIds.size()));

        screen.showScreen();
        EXPECT_TRUE(screen.isVisible());
        for (UInt i = 0; i < screen.getList()->size(); ++i)
        {
            auto* panel = row(screen, i);
            SCOPED_TRACE(panel->getId());
            // Ids 0 and 2 were taken: their rows show frame 0 with the icon, and every other row
            // shows frame 1 without it.
            const Bool taken = panel->getId() == 0 || panel->getId() == 2;
            EXPECT_EQ(panel->getAnimFrame(), taken ? 0u : 1u);
            EXPECT_EQ(panel->getIcon()->isVisible(), taken);
        }

        // Taken since the last opening: the next opening shows it.
        cAchivements::onEscape(&screen);
        tester.setAchieveTaked(5, true);
        screen.showScreen();
        for (UInt i = 0; i < screen.getList()->size(); ++i)
            if (row(screen, i)->getId() == 5)
            {
                EXPECT_EQ(row(screen, i)->getAnimFrame(), 0u);
            }
        // Screen, menu and deferred objects are freed at the end of each case because a second
        // screen built while the first lives throws.
        delete &screen;
        delete menu;
        cScavenger::freeAll();
    }
}

TEST_F(AchivementsTest, WithoutAPlayerTheLooksStayAsTheyWere)
{
    cAchivements& screen = build();
    // No player exists in this test, so the opening has nothing to read and the look set by hand
    // on row 3 stays.
    row(screen, 3)->setOpened(true);
    screen.showScreen();
    EXPECT_EQ(row(screen, 3)->getAnimFrame(), 0u);
    EXPECT_TRUE(row(screen, 3)->getIcon()->isVisible());
}

TEST_F(AchivementsTest, BackAndEscapeReturnToTheMainMenuEscapeOnlyWhileShown)
{
    cAchivements& screen = build();
    screen.showScreen();
    // Another control's click does nothing.
    cAchivements::onButtonClick(nullptr);
    // Neither a missing sender nor a control other than the back button changes which screen
    // shows.
    cAchivements::onButtonClick(dynamic_cast<cButtonPrototype*>(screen.getList()));
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(menu->isVisible());

    cAchivements::onButtonClick(screen.getBackButton());
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(menu->isVisible());

    screen.showScreen();
    menu->hide();
    // Escape while the screen shows does what the back button does.
    escape();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(menu->isVisible());

    // Hidden, the screen leaves Escape to others: the main menu is not brought up over another screen.
    menu->hide();
    escape();
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(AchivementsTest, ThePopupStaysHiddenWhileTheScreenShows)
{
    cAchivements& screen = build();
    player();
    cAchievementManager& achievements = *cAchievementManager::getInstance();
    achievements.openAchievement(ACHIEVE_X_COMBO_MATCH);
    ASSERT_TRUE(popup().isVisible());
    // Half a second passes with the popup up before the screen opens over it.
    step(0.5f);

    screen.showScreen();
    EXPECT_FALSE(popup().isVisible());
    achievements.openAchievement(ACHIEVE_UPGRADE_ALL);
    // An achievement asked for while the screen shows is not marked opened, so it is still there
    // to open once the screen is left.
    EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_UPGRADE_ALL));
    EXPECT_FALSE(popup().isVisible());

    // Back in the main menu the announcements come again.
    cAchivements::onEscape(&screen);
    achievements.openAchievement(ACHIEVE_UPGRADE_ALL);
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_UPGRADE_ALL));
}

// With the build's fonts and pictures, for the shipped credits and more-games screens.
class AchivementsOverTheGameTest : public AchivementsTest
{
protected:
    void SetUp() override
    {
        // The generated fonts and pictures are written before the base setup, so the shipped
        // credits and more-games layouts can load.
        world.writeGeneratedData();
        AchivementsTest::SetUp();
    }
};

TEST_F(AchivementsOverTheGameTest, TheCreditsMoreGamesAndTipsHoldAnnouncementsBackAndTheGamesEndWaitsForTheMainMenu)
{
    // The main menu is left hidden here, and the end of the test depends on that.
    build();
    cPlayer& tester = player();
    cAchievementManager& achievements = *cAchievementManager::getInstance();
    auto* credits = new cCredits(root.get());
    auto* moreGames = new cMoreGames(root.get());
    credits->hide();
    moreGames->hide();
    // Each screen is shown alone while an achievement is asked for, and hidden before the next.
    for (cView* holder : std::initializer_list<cView*>{credits, moreGames})
    {
        holder->show();
        achievements.openAchievement(ACHIEVE_X_COMBO_MATCH);
        EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
        EXPECT_FALSE(popup().isVisible());
        holder->hide();
    }
    // So does a tip on show.
    auto* tips = new cTutorials();
    ASSERT_TRUE(tips->tryShowTip(Tip_TIME_BAR, 0, Vector2(400, 300), Rect(), nullptr, true));
    achievements.openAchievement(ACHIEVE_X_COMBO_MATCH);
    EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_X_COMBO_MATCH));
    // The tip is cleared before it is deleted, so nothing from it holds announcements back in what
    // follows.
    tips->clear();
    delete tips;

    // The whole story told: announced only once the main menu shows.
    tester.setActComplete(3, true);
    // While the main menu is still hidden, the check leaves the complete-game achievement closed;
    // showing the menu lets the same check open it and raise the popup.
    achievements.checkAchievements();
    EXPECT_FALSE(achievements.isAchievementOpened(ACHIEVE_COMPLETE_GAME));
    menu->show();
    achievements.checkAchievements();
    EXPECT_TRUE(achievements.isAchievementOpened(ACHIEVE_COMPLETE_GAME));
    EXPECT_TRUE(popup().isVisible());
}

} // namespace
