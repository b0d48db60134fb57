// The credits and more-games screens: the version in the credits' text, the way back to the main menu, and the
// more-games roll: its page math, the slide, drags and their release, the link buttons kept quiet while a drag
// runs, and the note that names a clicked link's address.
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMoreGames.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cLogic.h"
#include "engine/text/cTextLine.h"
#include "engine/text/utf.h"
#include "src/Common/cUrlButton.h"
#include "src/MainMenu/cMainMenu.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Three pages on a roll 800 wide whose origin is x 100; each page with a link; three dots 20 wide, 10 apart; the note
// after a link's click (no string table here: its text is its own template).
const String moreGamesXml = R"(<MoreGames Visible="1" Enable="1">
  <ReturnButton Visible="1" Enable="1" position="400,560" size="100,40"/>
  <PrevButton Visible="1" Enable="1" position="100,500" size="100,40"/>
  <NextButton Visible="1" Enable="1" position="700,500" size="100,40"/>
  <DragableRoll Visible="1" Enable="1" position="100,250" size="800,300"/>
  <Screenshots>
    <P1 Visible="1" Enable="1" position="100,250" size="300,200"><Button Visible="1" Enable="1" url="https://a.example.com/" position="100,380" size="100,30"/></P1>
    <P2 Visible="1" Enable="1" position="100,250" size="300,200"><Button Visible="1" Enable="1" url="https://b.example.com/" position="100,380" size="100,30"/></P2>
    <P3 Visible="1" Enable="1" position="100,250" size="300,200"><Button Visible="1" Enable="1" url="file:///etc/passwd" position="100,380" size="100,30"/></P3>
  </Screenshots>
  <ScreenInfoPattern Visible="1" Enable="1" position="400,440" size="600,40"/>
  <ScreenCaptionPattern Visible="1" Enable="1" position="400,60" size="600,40"/>
  <VisitNote Visible="0" Enable="1" String="Opening:/n%url%" position="400,440" size="600,40"/>
  <ScreenInfos>
    <I1 String="first" CaptionString="One"/><I2 String="second" CaptionString="Two"/><I3 String="third" CaptionString="Three"/>
  </ScreenInfos>
  <RollMap position="400,500" margin="10"><Dot Visible="1" Enable="1" size="20,20"/></RollMap>
</MoreGames>)";

class MenuScreensTest : public cShellFixture
{
protected:
    void SetUp() override
    {
        world.writeData("MainMenu/MoreGames.xml", moreGamesXml);
        begin();
        root = new cView(nullptr);
        root->show();
        root->enable();
        menu = new cMainMenu(root, "MainMenu/MainMenu.xml");
        menu->hide();
    }
    void TearDown() override
    {
        delete root;
        cShellFixture::TearDown();
    }

    cMoreGames& moreGames()
    {
        auto* screen = new cMoreGames(root);
        screen->show();
        return *screen;
    }
    // Moves the cursor and tells the screen, as the input layer does.
    void cursorTo(Float x)
    {
        logic().getCursorPosition().x = x;
        cMoreGames::onMouseMove(0, 0, nullptr);
    }
    void drag(cMoreGames& screen, Float from, Float to)
    {
        cursorTo(from);
        cMoreGames::onRollPressed(screen.getDragArea());
        cursorTo(to);
        cMoreGames::onMouseReleased(nullptr);
    }
    // Frames until the slide ends.
    void settle(cMoreGames& screen)
    {
        for (Int i = 0; i < 20 && screen.isSliding(); ++i)
            frames(1);
    }

    cView* root = nullptr;
    cMainMenu* menu = nullptr;
};

} // namespace

TEST_F(MenuScreensTest, CreditsVersionIsReplacedNeverFormatted)
{
    const WString version = getFileVersion();
    const struct
    {
        const char16_t* text;
        WString expected;
    } cases[] = {
        {u"Made by us", u"Made by us"},
        {u"v%ver%", u"v" + version},
        {u"%ver% and %ver%", version + u" and " + version},
        {u"100%d %s %ver%", u"100%d %s " + version},
    };
    for (const auto& row : cases)
    {
        rewrite("MainMenu/Credits.xml", "<Credits><BackButton/><Version Localized=\"0\" String=\"" +
                                            wstringToUtf8(row.text) + "\"/></Credits>");
        auto* credits = new cCredits(root);
        EXPECT_EQ(credits->getVersion()->getText(), row.expected);
        delete credits;
    }
}

TEST_F(MenuScreensTest, CreditsBackAndEscapeReturnToTheMenuOnlyWhileShown)
{
    auto* credits = new cCredits(root);
    credits->hide();
    credits->showScreen();
    ASSERT_TRUE(credits->isVisible());
    cCredits::onButton(credits);
    EXPECT_FALSE(credits->isVisible());
    EXPECT_TRUE(menu->isVisible());
    // The Escape binding went with the screen.
    menu->hide();
    world.inputDevices().key(Control::key::escape, true);
    frames(1);
    world.inputDevices().key(Control::key::escape, false);
    frames(1);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MenuScreensTest, MoreGamesPageMathAndButtons)
{
    cMoreGames& screen = moreGames();
    ASSERT_EQ(screen.getPageCount(), 3);
    ASSERT_EQ(screen.getPages().size(), 3u);
    ASSERT_EQ(screen.getPageDots().size(), 3u);
    // The pages stand one pitch apart from the origin; the dots' row is centred on the map's position.
    EXPECT_FLOAT_EQ(screen.getPages()[2]->getPosition().x, 1700);
    EXPECT_FLOAT_EQ(screen.getPageDots()[0]->getPosition().x, 400 - 40);
    EXPECT_FLOAT_EQ(screen.getPageDots()[2]->getPosition().x, 400 + 20);

    const struct
    {
        Int asked, current;
        Float target;
        Bool prev, next;
    } cases[] = {{0, 0, 100, false, true},
                 {2, 2, -1500, true, false},
                 {7, 2, -1500, true, false},
                 {-3, 0, 100, false, true},
                 {1, 1, -700, true, true}};
    for (const auto& row : cases)
    {
        screen.selectPage(row.asked);
        EXPECT_EQ(screen.getCurrentPage(), row.current) << row.asked;
        EXPECT_FLOAT_EQ(screen.getSlideTarget(), row.target) << row.asked;
        EXPECT_EQ(screen.getPrevButton()->isVisible(), row.prev) << row.asked;
        EXPECT_EQ(screen.getNextButton()->isVisible(), row.next) << row.asked;
        for (size_t i = 0; i < 3; ++i)
        {
            const Bool current = static_cast<Int>(i) == row.current;
            EXPECT_EQ(screen.getPageDots()[i]->isEnabled(), !current);
            EXPECT_EQ(screen.getInfoTexts()[i]->isVisible(), current);
            EXPECT_EQ(screen.getCaptions()[i]->isVisible(), current);
        }
    }
    // Next, Previous and a dot.
    cMoreGames::onPageButton(screen.getNextButton());
    EXPECT_EQ(screen.getCurrentPage(), 2);
    cMoreGames::onPageButton(screen.getPrevButton());
    EXPECT_EQ(screen.getCurrentPage(), 1);
    cMoreGames::onPageButton(screen.getPageDots()[0]);
    EXPECT_EQ(screen.getCurrentPage(), 0);
}

TEST_F(MenuScreensTest, MoreGamesSlideFollowsTheSquareRootAndRests)
{
    cMoreGames& screen = moreGames();
    settle(screen);
    ASSERT_FLOAT_EQ(screen.getRoll()->getPosition().x, 100);
    screen.selectPage(1);
    // Frames of 1/8 s: at 0.125 s of 0.3 s the roll has covered sqrt(0.125 / 0.3) of the way.
    frames(1);
    EXPECT_NEAR(screen.getRoll()->getPosition().x, 100 - 800 * std::sqrt(0.125f / 0.3f), 0.01);
    settle(screen);
    EXPECT_FLOAT_EQ(screen.getRoll()->getPosition().x, -700);
    // At rest it stays there.
    frames(3);
    EXPECT_FLOAT_EQ(screen.getRoll()->getPosition().x, -700);
}

TEST_F(MenuScreensTest, MoreGamesDragReleaseFollowsTheLastMovement)
{
    const struct
    {
        const char* name;
        Int start;
        Float from, to;
        Int expected;
    } cases[] = {
        {"10 left from page 0", 0, 400, 390, 1},    {"10 right from page 2", 2, 400, 410, 1},
        {"right beyond page 0", 0, 400, 700, 0},    {"far left beyond the last page", 2, 700, 0, 2},
        {"press without movement", 1, 400, 400, 1},
    };
    cMoreGames& screen = moreGames();
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        screen.selectPage(row.start);
        settle(screen);
        drag(screen, row.from, row.to);
        EXPECT_FALSE(screen.isDragging());
        EXPECT_EQ(screen.getCurrentPage(), row.expected);
        settle(screen);
        EXPECT_FLOAT_EQ(screen.getRoll()->getPosition().x, 100 - 800.0f * static_cast<Float>(row.expected));
        for (cBorder* page : screen.getPages())
            EXPECT_TRUE(page->isEnabled());
    }
}

TEST_F(MenuScreensTest, MoreGamesLinksAreQuietDuringADragAndAnswerAfterTheSlide)
{
    cMoreGames& screen = moreGames();
    settle(screen);
    cursorTo(400);
    cMoreGames::onRollPressed(screen.getDragArea());
    cursorTo(380);
    auto* link = dynamic_cast<cUrlButton*>(*screen.getPages()[0]->getChildren().begin());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getUrl(), u"https://a.example.com/");
    EXPECT_FALSE(link->isEnabled());
    // The slide does not run while the drag holds the roll.
    const Float held = screen.getRoll()->getPosition().x;
    frames(2);
    EXPECT_FLOAT_EQ(screen.getRoll()->getPosition().x, held);
    cMoreGames::onMouseReleased(nullptr);
    EXPECT_FALSE(link->isEnabled());
    settle(screen);
    EXPECT_TRUE(link->isEnabled());
    // A page's link opens its web address; one that is not a web address is refused.
    cUrlButton::onClick(link);
    auto* local = dynamic_cast<cUrlButton*>(*screen.getPages()[2]->getChildren().begin());
    ASSERT_NE(local, nullptr);
    cUrlButton::onClick(local);
    EXPECT_EQ(world.system().opened, std::vector<String>{"https://a.example.com/"});
    // A press of the roll while the screen is inactive starts no drag.
    screen.getReturnButton()->disable();
    cMoreGames::onRollPressed(screen.getDragArea());
    EXPECT_FALSE(screen.isDragging());
}

TEST_F(MenuScreensTest, MoreGamesReturnShowsTheMenu)
{
    cMoreGames& screen = moreGames();
    cMoreGames::onOk(&screen);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(menu->isVisible());
}

TEST_F(MenuScreensTest, MoreGamesNamesTheAddressALinkHandedToTheBrowserForAWhile)
{
    cMoreGames& screen = moreGames();
    settle(screen);
    cMultilineText* note = screen.getVisitNote();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    auto linkOf = [&screen](size_t page) {
        return dynamic_cast<cUrlButton*>(*screen.getPages()[page]->getChildren().begin());
    };
    // A click on the first page's link: the address goes to the desktop and the note names it in the place of the
    // page's info text, under the same caption.
    cUrlButton::onClick(linkOf(0));
    EXPECT_EQ(world.system().opened, std::vector<String>{"https://a.example.com/"});
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->getText(), u"Opening:\nhttps://a.example.com/");
    EXPECT_FALSE(screen.getInfoTexts()[0]->isVisible());
    EXPECT_TRUE(screen.getCaptions()[0]->isVisible());
    // The release that clicked the link ends no drag and keeps the note.
    cMoreGames::onRollPressed(screen.getDragArea());
    cMoreGames::onMouseReleased(nullptr);
    settle(screen);
    EXPECT_TRUE(note->isVisible());
    // Six seconds on, the info text is back.
    frames(Int(cMoreGames::visitNoteTime / 0.125f) + 1);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(screen.getInfoTexts()[0]->isVisible());
    // Another page takes the note away at once.
    cUrlButton::onClick(linkOf(0));
    EXPECT_TRUE(note->isVisible());
    cMoreGames::onPageButton(screen.getNextButton());
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(screen.getInfoTexts()[1]->isVisible());
    EXPECT_FALSE(screen.getInfoTexts()[0]->isVisible());
    // A link that is refused names nothing; leaving the screen takes the note with it.
    cMoreGames::onPageButton(screen.getNextButton());
    settle(screen);
    cUrlButton::onClick(linkOf(2));
    EXPECT_FALSE(note->isVisible());
    cMoreGames::onPageButton(screen.getPrevButton());
    settle(screen);
    cUrlButton::onClick(linkOf(1));
    EXPECT_TRUE(note->isVisible());
    cMoreGames::onOk(&screen);
    EXPECT_FALSE(note->isOwnVisible());
}
