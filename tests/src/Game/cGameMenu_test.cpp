/*
 * Tests the level screen's pause menu against a fake level screen that records every enabling
 * change, save deletion and dialog close it is asked for. Each test starts from the fixture's
 * hidden menu and options dialog over a shown, enabled screen view. It drives them through button
 * callbacks, Escape presses, focus loss (a pause followed by a resume) and the window's close
 * request. It then checks what is visible, what is enabled and the fake's journal. Tests that need
 * the menu up call open() first, which clears the journal so that only later calls are counted.
 */
#include "src/Game/cGameMenu.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/iLevelScreen.h"
#include "src/MainMenu/cOptions.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A level screen that keeps the keys holding its enabling and journals what it is asked.
class cFakeLevel : public iLevelScreen
{
public:
    // The fake registers itself as the level screen when it is built and unregisters when it is
    // destroyed, so the menu finds it through iLevelScreen.
    explicit cFakeLevel(cView* view) : m_view(view) { iLevelScreen::set(this); }
    ~cFakeLevel() override { iLevelScreen::set(nullptr); }

    cView* getView() override { return m_view; }
    // The screen is enabled only while no view holds a key. The keys are a set, so holding "menu"
    // twice and releasing it once leaves the screen enabled.
    Bool isScreenEnabled() override { return keys.empty(); }
    Bool isBoardPlaying() override { return playing; }
    void setupEnabling(Bool enable, cView* key) override
    {
        if (enable)
            keys.erase(key);
        else
            keys.insert(key);
        // Each call is journaled with the key's name, so setupEnabling(false, menu) adds "off
        // menu".
        journal.push_back(String(enable ? "on " : "off ") + name(key));
    }
    Bool isSaveGameExist() override { return saved; }
    void deleteSaveGame() override
    {
        saved = false;
        journal.push_back("save deleted");
    }
    void closeBuyTime() override { journal.push_back("close buy-time"); }
    void closeBuySteps() override { journal.push_back("close buy-steps"); }

    // Keys are reduced to three fixed names, so journals can be compared with literal strings
    // whatever the pointers are.
    String name(cView* key) const
    {
        if (key == cGameMenu::getInstance())
            return "menu";
        return key != nullptr ? "other" : "null";
    }

    std::set<cView*> keys;
    std::vector<String> journal;
    Bool playing = true;
    Bool saved = true;

private:
    cView* m_view;
};

// SetUp makes the screen a shown, enabled child of a shown root, and builds the options dialog and
// menu under the same root. Both start hidden.
class GameMenuTest : public cShellFixture
{
protected:
    void SetUp() override
    {
        begin();
        application = new cApplication();
        shop = new cShopModule(nullptr);
        root = new cView(nullptr);
        root->show();
        root->enable();
        screen = new cView(root);
        screen->show();
        screen->enable();
        level = std::make_unique<cFakeLevel>(screen);
        options = new cOptions(root, "Game/Options.xml");
        options->hide();
        menu = new cGameMenu(root);
        menu->hide();
    }

    void TearDown() override
    {
        // The fake is destroyed before the root, so the level-screen registration is cleared
        // before the views it refers to go.
        level.reset();
        delete root;
        cShellFixture::TearDown();
    }

    // Opened as the level screen opens it: no owner, the level's own close callback, the level paused by the menu.
    void open()
    {
        // The menu is opened with no owner and the level's close callback, and the level screen is
        // held with the menu as key. Four frames let it finish appearing. The journal is then
        // cleared, so the "off menu" from opening never shows up in a test's expectations.
        menu->showModal(nullptr, &iLevelScreen::onCloseSubwindow, menu);
        level->setupEnabling(false, menu);
        frames(4);
        level->journal.clear();
    }

    // Both are required: a menu dimmed beneath a question is visible but not enabled.
    Bool isOpen(const cView* view) const { return view->isVisible() && view->isEnabled(); }

    // A press and a release, then one frame so the key is handled.
    void escape()
    {
        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
        frames(1);
    }

    // The question of the pause menu's Exit, when one is up.
    cYesNo* question()
    {
        // No question is reported unless exactly one is up.
        auto found = questions();
        return found.size() == 1 ? dynamic_cast<cYesNo*>(found.front()) : nullptr;
    }

    cApplication* application = nullptr;
    cShopModule* shop = nullptr;
    cView* root = nullptr;
    cView* screen = nullptr;
    std::unique_ptr<cFakeLevel> level;
    cOptions* options = nullptr;
    cGameMenu* menu = nullptr;
};

TEST_F(GameMenuTest, LoadsItsButtonsAndRefusesASecondMenu)
{
    EXPECT_EQ(cGameMenu::getInstance(), menu);
    for (cTextAnimButton* button : {menu->getResumeButton(), menu->getOptionsButton(), menu->getExitButton()})
        EXPECT_EQ(button->getParent(), menu);
    EXPECT_FLOAT_EQ(menu->getResumeButton()->getPosition().y, 220);
    EXPECT_FLOAT_EQ(menu->getExitButton()->getPosition().y, 380);
    // Only one menu may exist; a second construction throws a C string.
    EXPECT_THROW(new cGameMenu(root), const char*);
}

TEST_F(GameMenuTest, TheShippedLayoutsNameOnlyKeysAndFilesThatExist)
{
    new cHeartsButton(root);
    cGameMenu::onButton(menu->getExitButton());
    ASSERT_NE(question(), nullptr);
    // "nknown" matches both "Unknown" and "unknown" in the log.
    EXPECT_EQ(world.syslog().find("nknown"), String::npos) << world.syslog();
    EXPECT_EQ(world.syslog().find("not found"), String::npos) << world.syslog();
}

TEST_F(GameMenuTest, ResumeAndEscapeCloseTheMenuAndResumeTheLevelAClickOutsideDoesNot)
{
    open();
    ASSERT_TRUE(isOpen(menu));
    EXPECT_FALSE(level->isScreenEnabled());

    // A click outside the menu changes nothing.
    world.moveCursor(20, 20);
    world.inputDevices().mouseButton(0, true);
    frames(1);
    world.inputDevices().mouseButton(0, false);
    frames(2);
    EXPECT_TRUE(isOpen(menu));
    EXPECT_TRUE(level->journal.empty());

    cGameMenu::onButton(menu->getResumeButton());
    // Resume releases the menu's key at once, before any frame: the journal already holds "on
    // menu" and the screen is enabled. Only the hiding needs the following frames.
    EXPECT_EQ(level->journal, (std::vector<String>{"on menu"}));
    EXPECT_TRUE(level->isScreenEnabled());
    frames(4);
    EXPECT_FALSE(menu->isVisible());

    // Escape closes it at the menu's next frame step.
    open();
    escape();
    frames(1);
    // The second frame is needed because the menu handles Escape at its next frame step, after the
    // one escape() already ran.
    EXPECT_EQ(level->journal, (std::vector<String>{"on menu"}));
    frames(4);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(GameMenuTest, OptionsOverThePausedLevelThenTheMenuFadesBack)
{
    open();
    cGameMenu::onButton(menu->getOptionsButton());
    frames(4);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(screen->isEnabled());
    EXPECT_TRUE(isOpen(options));
    // Escape now belongs to the options dialog: the hidden menu has let go of it.
    escape();
    frames(4);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(isOpen(menu));
    EXPECT_TRUE(screen->isEnabled());
    // The level stays paused under the menu until Resume.
    EXPECT_TRUE(level->journal.empty());
    EXPECT_FALSE(level->isScreenEnabled());
    // Closing the options dialog kept the volumes.
    EXPECT_TRUE(std::filesystem::exists(world.user() / "sys" / "settings.xml"));

    cGameMenu::onButton(menu->getResumeButton());
    EXPECT_EQ(level->journal, (std::vector<String>{"on menu"}));
}

TEST_F(GameMenuTest, ExitThenNoOrEscapeBringsTheMenuBackAtOnce)
{
    // Both answers run in one fixture. The Resume at the end of each pass releases the menu's key,
    // so the next open starts from an enabled screen.
    for (const Bool byEscape : {false, true})
    {
        SCOPED_TRACE(byEscape ? "Escape" : "No");
        open();
        cGameMenu::onButton(menu->getExitButton());
        EXPECT_FALSE(menu->isVisible());
        ASSERT_NE(question(), nullptr);
        frames(4);
        EXPECT_TRUE(question()->isVisible());
        if (byEscape)
            escape();
        else
            cYesNo::onNo(question()->getNoButton());
        // The menu returns on the answer itself, without waiting for the question to fade.
        EXPECT_TRUE(menu->isVisible());
        frames(4);
        EXPECT_EQ(question(), nullptr);
        EXPECT_TRUE(level->journal.empty());
        EXPECT_TRUE(level->saved);
        EXPECT_FALSE(level->isScreenEnabled());
        cGameMenu::onButton(menu->getResumeButton());
        frames(4);
    }
}

TEST_F(GameMenuTest, TheQuitQuestionOverTheOpenMenuLeavesItOnScreenOutOfPlayAndNoGivesItBack)
{
    open();
    logic().requestExit();
    frames(4);
    cYesNo* asked = question();
    ASSERT_NE(asked, nullptr);
    cModalLayer* layer = cModalLayer::getInstance();
    EXPECT_EQ(layer->getTop(), asked);
    // The menu stays where it was, dimmed beneath the question's veil and out of play.
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isEnabled());
    const auto& drawn = UI::getControls();
    const auto place = [&](const cControl* control) { return std::find(drawn.begin(), drawn.end(), control); };
    // The iterators compare positions in the draw list. The Resume button comes before the veil
    // and the veil before the question, so the menu is drawn beneath the veil.
    EXPECT_LT(place(menu->getResumeButton()), place(layer->getVeil()));
    EXPECT_LT(place(layer->getVeil()), place(asked));

    // Escape is the question's: No gives the menu back, still open over the paused level.
    escape();
    frames(4);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(isOpen(menu));
    EXPECT_EQ(layer->getTop(), menu);
    EXPECT_FALSE(level->isScreenEnabled());
    cGameMenu::onButton(menu->getResumeButton());
    EXPECT_TRUE(level->isScreenEnabled());
}

TEST_F(GameMenuTest, ExitThenYesDeletesTheSavedLevelAndStartsTheShop)
{
    open();
    cGameMenu::onButton(menu->getExitButton());
    frames(4);
    ASSERT_NE(question(), nullptr);
    cYesNo::onYes(question()->getYesButton());
    // Yes deletes the save, and only that reaches the fake: the menu does not release its key
    // here.
    EXPECT_EQ(level->journal, (std::vector<String>{"save deleted"}));
    EXPECT_FALSE(menu->isVisible());
    // The shop module is entered behind the fade.
    for (Int i = 0; i < 40 && application->getCurrentModule() != shop; ++i)
        frames(1);
    EXPECT_EQ(application->getCurrentModule(), shop);
    EXPECT_EQ(question(), nullptr);

    // Without a saved level nothing is deleted.
    level->journal.clear();
    // The save flag was cleared by the first deletion, so a second Shop OK journals nothing.
    cGameMenu::onShopOk(nullptr);
    EXPECT_TRUE(level->journal.empty());
}

TEST_F(GameMenuTest, FocusLossClosesTheBuyTimeDialogAlwaysAndTheBuyStepsPanelOnlyBeforeThePauseMenu)
{
    struct sCase
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<String> journal;
    };
    // Only the last row, with the board playing, the screen shown and no key held, also closes the
    // buy-steps panel and pauses the level with the menu. Every other row only closes the buy-time
    // dialog.
    const std::vector<sCase> cases = {
        {"the board does not play", [this] { level->playing = false; }, {"close buy-time"}},
        {"the screen's enabling is held", [this] { level->keys.insert(root); }, {"close buy-time"}},
        {"the screen is hidden", [this] { screen->hide(); }, {"close buy-time"}},
        {"the level plays", [] {}, {"close buy-time", "close buy-steps", "off menu"}},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Every row starts from the same playing state, because each arrange changes one thing.
        level->playing = true;
        level->keys.clear();
        screen->show();
        menu->hide();
        row.arrange();
        level->journal.clear();
        // Losing and regaining the focus, as the window reports it.
        logic().setPaused(true);
        logic().setPaused(false);
        EXPECT_EQ(level->journal, row.journal);
    }
}

TEST_F(GameMenuTest, FocusLossPausesAPlayingLevelWithTheMenuAndClosesTheOptions)
{
    // Not while the board does not play.
    level->playing = false;
    logic().setPaused(true);
    logic().setPaused(false);
    EXPECT_FALSE(menu->isVisible());

    level->playing = true;
    options->showModal(nullptr, nullptr, nullptr);
    frames(4);
    ASSERT_TRUE(isOpen(options));
    level->journal.clear();
    logic().setPaused(true);
    logic().setPaused(false);
    frames(4);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(isOpen(menu));
    // The focus loss closes the options dialog and opens the menu in one step, journaling it as
    // "off menu".
    EXPECT_EQ(level->journal, (std::vector<String>{"close buy-time", "close buy-steps", "off menu"}));
    // The menu is now the screen that has the user's attention.
    EXPECT_EQ(cApplication::getCurrentView(), menu);

    // A second focus loss leaves the open menu alone.
    level->journal.clear();
    logic().setPaused(true);
    logic().setPaused(false);
    // With the menu already holding the screen, a second focus loss does nothing but close the
    // buy-time dialog.
    EXPECT_EQ(level->journal, (std::vector<String>{"close buy-time"}));

    // Closing it runs the application's resume.
    level->journal.clear();
    escape();
    EXPECT_EQ(level->journal, (std::vector<String>{"on menu"}));
    EXPECT_TRUE(level->isScreenEnabled());
}

TEST_F(GameMenuTest, TheExitQuestionPausesAShownLevelAndNoResumesIt)
{
    logic().requestExit();
    ASSERT_NE(question(), nullptr);
    // Without the menu, the quit question holds the screen under its own key, journaled as
    // "other". No releases that same key.
    EXPECT_EQ(level->journal, (std::vector<String>{"off other"}));
    cYesNo::onNo(question()->getNoButton());
    EXPECT_EQ(level->journal, (std::vector<String>{"off other", "on other"}));
    EXPECT_TRUE(level->isScreenEnabled());
}

} // namespace
