#include "src/Common/cApplication.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/text/conversions.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/src/Common/shellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{

// The statuses of the four test modules and the fade's alpha after a frame.
struct sStep
{
    Int a, b, c, d;
    Float alpha;
};

struct sSwitchCase
{
    const char* name;
    // Calls made just before the frame of that number (0: once module A runs, before the first frame).
    std::map<Int, std::function<void(cApplication&, cTestModule* const (&)[4])>> calls;
    // From frame 0 (right after the first calls) on.
    std::vector<sStep> steps;
    // The entry operations A and B ran from the first call on.
    std::vector<String> journalA;
    std::vector<String> journalB;
};

using sModules = cTestModule* const (&)[4];

class ApplicationTest : public cShellFixture
{
protected:
    void writeModules()
    {
        // A and C are entered at once, B and D behind the fade; each has one union and no files.
        world.writeData("modules/a.xml", R"(<M NeedPreload="0"/>)");
        world.writeData("modules/b.xml", R"(<M NeedPreload="1"/>)");
        world.writeData("modules/c.xml", R"(<M NeedPreload="0"/>)");
        world.writeData("modules/d.xml", R"(<M NeedPreload="1"/>)");
    }

    // Runs frames until the module runs; false when it does not within the limit.
    bool runUntilRunning(const cModule& module, Int limit = 100)
    {
        for (Int i = 0; i < limit && module.getStatus() != eModuleStatus::Running; ++i)
            frames(1);
        return module.getStatus() == eModuleStatus::Running;
    }

    static Int status(const cModule* module) { return static_cast<Int>(module->getStatus()); }
};

} // namespace

TEST_F(ApplicationTest, SwitchesModulesBehindTheFadeFrameByFrame)
{
    const std::vector<sSwitchCase> cases = {
        {"a module with NeedPreload is entered behind a fade to opaque and back",
         {{0, [](cApplication& app, sModules m) { app.startModule(m[1]); }}},
         {{5, 0, 0, 0, 0},
          {5, 0, 0, 0, 0.25f},
          {5, 0, 0, 0, 0.5f},
          {5, 0, 0, 0, 0.75f},
          {5, 0, 0, 0, 1},
          // The frame after the fade arrived: the old module hibernates, the new one starts loading.
          {0, 1, 0, 0, 1},
          {0, 2, 0, 0, 1},
          {0, 2, 0, 0, 1},
          {0, 3, 0, 0, 1},
          {0, 3, 0, 0, 0.75f},
          {0, 3, 0, 0, 0.5f},
          {0, 3, 0, 0, 0.25f},
          {0, 3, 0, 0, 0},
          {0, 4, 0, 0, 0}},
         {"onRunFinish", "onHybernate"},
         {"startLoading", "startCreating", "onPrepared", "startRunning"}},
        {"a module without NeedPreload replaces the current one at once, without a fade",
         {{0, [](cApplication& app, sModules m) { app.startModule(m[2]); }}},
         {{0, 0, 1, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 4, 0, 0}},
         // Replaced at once, the old module does not pass through finishing.
         {"onHybernate"},
         {}},
        {"a second start during the fade turns it back to opaque and replaces the pending module",
         {{0, [](cApplication& app, sModules m) { app.startModule(m[1]); }},
          {3, [](cApplication& app, sModules m) { app.startModule(m[3]); }}},
         {{5, 0, 0, 0, 0},
          {5, 0, 0, 0, 0.25f},
          {5, 0, 0, 0, 0.5f},
          {5, 0, 0, 0, 0.75f},
          {5, 0, 0, 0, 1},
          {0, 0, 0, 1, 1},
          {0, 0, 0, 2, 1},
          {0, 0, 0, 2, 1},
          {0, 0, 0, 3, 1},
          {0, 0, 0, 3, 0.75f},
          {0, 0, 0, 3, 0.5f},
          {0, 0, 0, 3, 0.25f},
          {0, 0, 0, 3, 0},
          {0, 0, 0, 4, 0}},
         {"onRunFinish", "onHybernate"},
         {}},
        {"a module replaced while it is being built never runs",
         {{0, [](cApplication& app, sModules m) { app.startModule(m[1]); }},
          {7, [](cApplication& app, sModules m) { app.startModule(m[3]); }}},
         {{5, 0, 0, 0, 0},
          {5, 0, 0, 0, 0.25f},
          {5, 0, 0, 0, 0.5f},
          {5, 0, 0, 0, 0.75f},
          {5, 0, 0, 0, 1},
          {0, 1, 0, 0, 1},
          {0, 2, 0, 0, 1},
          // B finishes before its union is built; the fade is opaque already and ends in the next frame.
          {0, 0, 0, 1, 1},
          {0, 0, 0, 2, 1},
          {0, 0, 0, 2, 1},
          {0, 0, 0, 3, 1},
          {0, 0, 0, 3, 0.75f},
          {0, 0, 0, 3, 0.5f},
          {0, 0, 0, 3, 0.25f},
          {0, 0, 0, 3, 0},
          {0, 0, 0, 4, 0}},
         {"onRunFinish", "onHybernate"},
         {"startLoading", "startCreating", "onRunFinish", "onHybernate"}},
    };

    writeModules();
    begin();
    for (const sSwitchCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        auto* app = new cApplication();
        cTestModule a("modules/a.xml", 1), b("modules/b.xml", 1), c("modules/c.xml", 1), d("modules/d.xml", 1);
        cTestModule* const modules[4] = {&a, &b, &c, &d};
        app->startModule(&a);
        ASSERT_TRUE(runUntilRunning(a));
        a.journal.clear();
        for (size_t f = 0; f < row.steps.size(); ++f)
        {
            const Int frame = static_cast<Int>(f);
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (auto call = row.calls.find(frame); call != row.calls.end())
                call->second(*app, modules);
            if (frame > 0)
                frames(1);
            const sStep& want = row.steps[f];
            EXPECT_EQ(status(&a), want.a);
            EXPECT_EQ(status(&b), want.b);
            EXPECT_EQ(status(&c), want.c);
            EXPECT_EQ(status(&d), want.d);
            EXPECT_FLOAT_EQ(app->getFadeEffect()->alpha, want.alpha);
        }
        EXPECT_FALSE(app->getFadeEffect()->isVisible());
        EXPECT_EQ(a.journal, row.journalA);
        EXPECT_EQ(b.journal, row.journalB);
        delete app;
        cScavenger::freeAll();
    }
}

TEST_F(ApplicationTest, TheFirstScreenLoadsBehindAnOpaqueFadeAtOnce)
{
    // Nothing is on screen yet to cover, so there is no fade to opaque to wait out: the frame after the start the
    // screen loads under the opaque fade, which then fades back as for any other screen.
    writeModules();
    begin();
    auto* app = new cApplication();
    cTestModule b("modules/b.xml", 1);
    app->startModule(&b);
    frames(1);
    EXPECT_FLOAT_EQ(app->getFadeEffect()->alpha, 1);
    EXPECT_EQ(status(&b), static_cast<Int>(eModuleStatus::Loading));
    ASSERT_TRUE(runUntilRunning(b));
    EXPECT_FLOAT_EQ(app->getFadeEffect()->alpha, 0);
    delete app;
    cScavenger::freeAll();
}

TEST_F(ApplicationTest, AFadeBackFindsTheModuleNoLongerPreparedAndLeavesIt)
{
    writeModules();
    begin();
    auto* app = new cApplication();
    cTestModule b("modules/b.xml", 1);
    cApplication::onFadeOffFinish(&b);
    EXPECT_EQ(b.getStatus(), eModuleStatus::Hibernating);
    cApplication::onFadeOffFinish(nullptr);
    // Not the current module: told it is loaded, it stays prepared.
    b.setStatus(eModuleStatus::Prepared);
    EXPECT_EQ(b.getStatus(), eModuleStatus::Prepared);
    app->onModuleLoaded(&b);
    EXPECT_EQ(b.getStatus(), eModuleStatus::Prepared);
    // A null module is no module.
    app->startModule(nullptr);
    EXPECT_EQ(app->getCurrentModule(), nullptr);
}

TEST_F(ApplicationTest, TheExitQuestionAsksOnceNoGivesTheScreenBackYesOpensTheLinkAndEnds)
{
    begin();
    auto* app = new cApplication();
    auto* menu = new cMenuModule(nullptr);
    app->startModule(menu);
    ASSERT_TRUE(runUntilRunning(*menu));
    ASSERT_TRUE(menu->isEnabled());

    // The window's close request reaches the application through the frame driver.
    logic().requestExit();
    ASSERT_EQ(questions().size(), 1u);
    auto* question = dynamic_cast<cYesNo*>(questions().front());
    EXPECT_TRUE(app->exitQuestion);
    EXPECT_TRUE(app->savedEnabled);
    EXPECT_EQ(cApplication::getLastCurrentView(), menu);
    EXPECT_FALSE(menu->isEnabled());
    // One question at a time.
    EXPECT_FALSE(cApplication::onAppFinish());
    EXPECT_EQ(questions().size(), 1u);
    frames(10);
    EXPECT_TRUE(question->isVisible());

    // No: the question fades away and the menu is enabled again.
    cYesNo::onNo(question->getNoButton());
    frames(10);
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_FALSE(app->exitQuestion);
    EXPECT_TRUE(world.system().opened.empty());
    EXPECT_FALSE(world.windows().quitPosted);

    // Yes: the link of "play.url" goes to the desktop's handler and the program ends.
    logic().requestExit();
    ASSERT_EQ(questions().size(), 1u);
    question = dynamic_cast<cYesNo*>(questions().front());
    frames(10);
    cYesNo::onYes(question->getYesButton());
    EXPECT_EQ(world.system().opened, (std::vector<String>{"https://example.com/colour-cascade/"}));
    EXPECT_TRUE(world.windows().quitPosted);
    EXPECT_TRUE(app->exitQuestion);
    frames(10);
    EXPECT_TRUE(questions().empty());
}

TEST_F(ApplicationTest, AScreenThatStartsBeneathTheExitQuestionStaysOutOfPlayUntilNo)
{
    // The window closed while the screen went over to the next one: the question came before the next screen was
    // shown, and the screen that then starts must not take clicks beneath it (its Play button once started a level
    // under the question). No gives it its input.
    writeModules();
    begin();
    auto* app = new cApplication();
    cTestModule a("modules/a.xml", 1), b("modules/b.xml", 1);
    app->startModule(&a);
    ASSERT_TRUE(runUntilRunning(a));
    app->startModule(&b);
    frames(2);
    ASSERT_NE(status(&b), static_cast<Int>(eModuleStatus::Loading));
    logic().requestExit();
    ASSERT_EQ(questions().size(), 1u);
    ASSERT_TRUE(runUntilRunning(b));
    frames(4);
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(cApplication::getLastCurrentView(), &b);
    cYesNo::onNo(dynamic_cast<cYesNo*>(questions().front())->getNoButton());
    frames(10);
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(b.isEnabled());
}

TEST_F(ApplicationTest, WithoutAnyScreenTheQuestionStillAsksAndNoEnablesNothing)
{
    begin();
    new cApplication();
    EXPECT_EQ(cApplication::getCurrentView(), nullptr);
    EXPECT_TRUE(cApplication::onAppFinish());
    EXPECT_FALSE(cApplication::getInstance()->savedEnabled);
    EXPECT_EQ(cApplication::getLastCurrentView(), nullptr);
    ASSERT_EQ(questions().size(), 1u);
    cApplication::onExitCancel(questions().front());
    EXPECT_FALSE(cApplication::getInstance()->exitQuestion);
    frames(10);
    EXPECT_TRUE(questions().empty());
}

TEST_F(ApplicationTest, TheQuitQuestionNeverShowsStackedOverAnotherWindow)
{
    begin();
    auto* app = new cApplication();
    // The shop's "Something new!" panel is up, as a medal's flight leaves it; its answer is counted.
    static Int panelAnswers = 0;
    panelAnswers = 0;
    auto* panel = new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", 0, -1);
    panel->setOnNo([](cView*) { ++panelAnswers; });
    panel->hide();
    panel->enable();
    panel->showTransparently();
    frames(4);
    ASSERT_EQ(cModalLayer::getInstance()->getTop(), panel);

    // The window's close request: the quit question takes the screen, the panel goes aside and hears no key.
    logic().requestExit();
    frames(4);
    ASSERT_EQ(questions().size(), 1u);
    auto* question = questions().front();
    EXPECT_NE(question, panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), question);
    world.inputDevices().key(Control::key::escape, true);
    world.inputDevices().key(Control::key::escape, false);
    frames(4);
    EXPECT_FALSE(app->exitQuestion);
    EXPECT_FALSE(world.windows().quitPosted);
    EXPECT_EQ(panelAnswers, 0);

    // No: the panel comes back as it was, and the next Escape is its own.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), panel);
    world.inputDevices().key(Control::key::escape, true);
    world.inputDevices().key(Control::key::escape, false);
    frames(1);
    EXPECT_EQ(panelAnswers, 1);
    delete panel;
}

TEST_F(ApplicationTest, AWindowThatOpensUnderTheQuitQuestionWaitsBeneathIt)
{
    // The window's close request came as the menu faded in, and the menu, starting on a first run, opened the name
    // dialog a moment later. The question keeps the screen: the dialog waits aside, and Enter answers the question.
    // No brings the dialog back.
    begin();
    auto* app = new cApplication();
    logic().requestExit();
    frames(4);
    ASSERT_EQ(questions().size(), 1u);
    auto* question = questions().front();
    ASSERT_EQ(cModalLayer::getInstance()->getTop(), question);

    auto* panel = new cUnlockUpgradePanel("Shop/UnlockUpgradePanel.xml", 0, -1);
    panel->hide();
    panel->enable();
    panel->showTransparently();
    frames(4);
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), question);
    EXPECT_TRUE(question->isVisible());
    EXPECT_FALSE(panel->isVisible());

    cYesNo::onNo(dynamic_cast<cYesNo*>(question)->getNoButton());
    frames(10);
    EXPECT_FALSE(app->exitQuestion);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), panel);

    // A second close request asks again, over the panel.
    logic().requestExit();
    frames(4);
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), questions().front());
    EXPECT_FALSE(panel->isVisible());
    delete panel;
}

TEST_F(ApplicationTest, OnlyAWebAddressOfThePlayLinkIsOpened)
{
    struct sLinkCase
    {
        const char* name;
        String text;
        String opened;
    };
    const String longPath(2048 - String("https://example.com/").size(), 'a');
    const std::vector<sLinkCase> cases = {
        {"an Internet shortcut", "[InternetShortcut]\r\nURL=https://example.com/play\r\n", "https://example.com/play"},
        {"plain http, the key in any case, spaces around", "[InternetShortcut]\n  url = http://example.org/x \n",
         "http://example.org/x"},
        {"the first URL line counts", "URL=https://example.net/\nURL=https://example.com/", "https://example.net/"},
        {"2048 characters", "URL=https://example.com/" + longPath, "https://example.com/" + longPath},
        {"2049 characters", "URL=https://example.com/" + longPath + "a", ""},
        {"a local file", "URL=file:///etc/passwd", ""},
        {"a script address", "URL=javascript:alert(1)", ""},
        {"a relative name", "URL=example.com", ""},
        {"an option for the handler", "URL=--help", ""},
        {"no host", "URL=https://", ""},
        {"no host before the path", "URL=https:///etc/passwd", ""},
        {"a space inside", "URL=https://example.com/a b", ""},
        {"a control character", "URL=https://example.com/\x01", ""},
        {"no URL line", "[InternetShortcut]\nIconFile=x.ico\n", ""},
        {"empty", "", ""},
    };
    begin();
    for (const sLinkCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        rewrite("play.url", row.text);
        world.system().opened.clear();
        cApplication::onExitOk(nullptr);
        EXPECT_EQ(world.system().opened, row.opened.empty() ? std::vector<String>{} : std::vector<String>{row.opened});
    }
    removeData("play.url");
    world.system().opened.clear();
    cApplication::onExitOk(nullptr);
    EXPECT_TRUE(world.system().opened.empty());
}

TEST_F(ApplicationTest, LosingFocusSavesTheSettings)
{
    begin();
    new cApplication();
    const auto saved = world.user() / "sys" / "settings.xml";
    ASSERT_FALSE(std::filesystem::exists(saved));
    // The frame driver pauses on deactivation and calls the application.
    logic().setPaused(true);
    EXPECT_TRUE(std::filesystem::exists(saved));
    logic().setPaused(false);
    delete cApplication::getInstance();
    // The callbacks go with the application.
    std::filesystem::remove(saved);
    logic().setPaused(true);
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST_F(ApplicationTest, TheLookComesFromApplicationXmlWhenItExists)
{
    begin();
    {
        auto* app = new cApplication();
        cFadeEffect* fade = app->getFadeEffect();
        EXPECT_FLOAT_EQ(fade->getDeep(), 900);
        EXPECT_FALSE(fade->isVisible());
        EXPECT_FALSE(fade->isEnabled());
        EXPECT_FLOAT_EQ(fade->alpha, 0);
        EXPECT_TRUE(app->getWideScreen()->isVisible());
        EXPECT_EQ(app->getWideScreen()->getBackgroundViews().size(), 1u);
        EXPECT_THROW(new cApplication(), const char*);
        delete app;
    }

    // Missing: the fade and the backdrop stay as made.
    removeData("Application.xml");
    {
        auto* app = new cApplication();
        EXPECT_FLOAT_EQ(app->getFadeEffect()->getDeep(), 0);
        EXPECT_TRUE(app->getWideScreen()->getChildren().empty());
        delete app;
    }

    // Broken: fatal, and nothing of the application is left.
    world.writeData("Application.xml", "<Application><LoaderScreen></Application>");
    world.reindexFiles();
    EXPECT_ANY_THROW(new cApplication());
    EXPECT_EQ(cApplication::getInstance(), nullptr);
}

TEST_F(ApplicationTest, AfterTheIntroductionComicsTheFirstLevelStartsAndAfterTheEndingTheMenu)
{
    struct sCase
    {
        const char* name;
        Bool withPlayer;
        UInt stateBefore;
        // The comics that ended: 0 the introduction, 1 the ending.
        Int shown;
        // The module expected: 0 the level, 1 the menu; the player's comics state after.
        Int module;
        UInt stateAfter;
    };
    const sCase cases[] = {
        {"a new player after the introduction plays the first level", true, 0, 0, 0, 1},
        {"after the ending the menu comes and the story is over", true, 1, 1, 1, 2},
        {"the ending seen again leaves the story over", true, 2, 1, 1, 2},
        {"no player: the first level all the same", false, 0, 0, 0, 0},
    };
    begin();
    auto* app = new cApplication();
    new cShopModule(nullptr);
    auto* game = new cGameModule();
    auto* menu = new cMenuModule(nullptr);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        delete cPlayer::getInstance();
        cPlayer* player = c.withPlayer ? new cPlayer(u"Tester") : nullptr;
        if (player != nullptr)
            player->setComicsState(c.stateBefore);
        cApplication::onComicsFinished(c.shown);
        cModule* expected = c.module == 0 ? static_cast<cModule*>(game) : static_cast<cModule*>(menu);
        for (Int i = 0; i < 20 && app->getCurrentModule() != expected; ++i)
            frames(1);
        EXPECT_EQ(app->getCurrentModule(), expected);
        EXPECT_NE(app->getCurrentModule(), cShopModule::getInstance());
        if (player != nullptr)
        {
            EXPECT_EQ(player->getComicsState(), c.stateAfter);
        }
    }
}

namespace
{

// The application over a user folder whose files can be made to fail, with a player of a run before (saved while the
// folder took files) made current as the menu does at the start.
class ApplicationSavesTest : public ApplicationTest
{
protected:
    void beginWithPlayer()
    {
        world.withFaultyFiles().withText();
        begin();
        new cPlayer(u"Ann");
        cPlayer::save();
        id = cProfile::getInstance()->getProfileID();
        delete cPlayer::getInstance();
    }
    void TearDown() override
    {
        // The world's own stores save at its end, as the program does.
        world.faults().readOnly = false;
        world.faults().diskFull = false;
        ApplicationTest::TearDown();
    }
    std::filesystem::path values() const { return world.user() / "profiles" / (id + ".xml"); }
    static WString textOf(cView* notice) { return static_cast<cYesNo*>(notice)->getText()->getText(); }
    // Yes on the exit question: the question fades away and what the answer opened stays.
    void answerTheExitQuestion()
    {
        logic().requestExit();
        ASSERT_EQ(questions().size(), 1u);
        auto* question = static_cast<cYesNo*>(questions().front());
        frames(10);
        cYesNo::onYes(question->getYesButton());
        frames(10);
    }

    String id;
};

} // namespace

// A user folder the player may not write, holding the players' files but no "sys": the start says so, a focus loss
// saves nothing and raises nothing, the game plays on, and the exit tells what is lost before the window closes.
TEST_F(ApplicationSavesTest, AReadOnlyUserFolderNeverEndsTheGame)
{
    beginWithPlayer();
    ASSERT_FALSE(std::filesystem::exists(world.user() / "sys"));
    const FOLDER_SNAPSHOT before = snapshot(world.user());
    world.faults().readOnly = true;
    new cApplication();
    new cPlayer(WString());
    ASSERT_EQ(questions().size(), 1u);
    const WString start = u"The folder " + cProfile::getProfilesPath() + u" is read-only.";
    EXPECT_EQ(textOf(questions().front()).substr(0, start.size()), start);
    cYesNo::onYes(static_cast<cYesNo*>(questions().front())->getYesButton());
    frames(10);

    // The window loses focus: the settings and the player are refused; no fault leaves, no second notice shows.
    cPlayer::getInstance()->setStars(40);
    EXPECT_EQ(failureOf([&] { logic().setPaused(true); }), "no failure");
    logic().setPaused(false);
    EXPECT_EQ(failureOf([&] { frames(10); }), "no failure");
    EXPECT_TRUE(questions().empty());

    // Yes on the exit question: the notice waits for its OK before the game ends.
    answerTheExitQuestion();
    ASSERT_EQ(questions().size(), 1u);
    const WString exit = u"The folder " + cProfile::getProfilesPath() + u" is read-only: your progress since ";
    EXPECT_EQ(textOf(questions().front()).substr(0, exit.size()), exit);
    EXPECT_FALSE(world.windows().quitPosted);
    EXPECT_EQ(failureOf([&] { cYesNo::onYes(static_cast<cYesNo*>(questions().front())->getYesButton()); }),
              "no failure");
    EXPECT_TRUE(world.windows().quitPosted);

    // The release and the engine's own last save of the settings raise nothing either, and change no file.
    EXPECT_EQ(failureOf([] { delete cPlayer::getInstance(); }), "no failure");
    EXPECT_EQ(failureOf([&] { world.settings().save(); }), "no failure");
    EXPECT_EQ(snapshot(world.user()), before);
    const String refused = "File \"sys/settings.xml\" was not saved: the folder \"sys\" could not be made.";
    const String log = world.syslog();
    EXPECT_NE(log.find(refused), String::npos) << log;
    EXPECT_EQ(log.find(refused, log.find(refused) + 1), String::npos) << log;
}

// A full disk at exit: the notice says since when the progress is not saved and waits; its OK tries once more, then
// the game closes, with the stars saved when the disk has room again and every file as it was when it has not.
class ApplicationFullDiskAtExitTest : public ApplicationSavesTest, public ::testing::WithParamInterface<Bool>
{
};

TEST_P(ApplicationFullDiskAtExitTest, IsToldBeforeTheWindowClosesAndOkTriesOnceMore)
{
    const Bool roomAgain = GetParam();
    beginWithPlayer();
    new cApplication();
    new cPlayer(WString());
    const FOLDER_SNAPSHOT before = snapshot(world.user());
    world.faults().diskFull = true;
    cPlayer::getInstance()->setStars(77);
    if (!roomAgain)
    {
        // Told once during play: the exit tells it again all the same.
        cPlayer::save();
        ASSERT_EQ(questions().size(), 1u);
        cYesNo::onYes(static_cast<cYesNo*>(questions().front())->getYesButton());
        frames(10);
        ASSERT_TRUE(questions().empty());
    }
    answerTheExitQuestion();
    ASSERT_EQ(questions().size(), 1u);
    const WString text = textOf(questions().front());
    const WString lead = u"The disk is full: your progress since ";
    ASSERT_EQ(text.substr(0, lead.size()), lead);
    EXPECT_EQ(text.substr(lead.size() + 5, 25), u" could not be saved.\nOK t") << toString(text);
    frames(10);
    EXPECT_FALSE(world.windows().quitPosted);
    EXPECT_EQ(snapshot(world.user()), before);

    world.faults().diskFull = !roomAgain;
    cYesNo::onYes(static_cast<cYesNo*>(questions().front())->getYesButton());
    EXPECT_TRUE(world.windows().quitPosted);
    frames(10);
    EXPECT_TRUE(questions().empty()) << (questions().empty() ? String() : toString(textOf(questions().front())));
    if (roomAgain)
        EXPECT_NE(readUtf16File(values()).find(u"Name=\"pi_Stars\" Val=\"77\""), WString::npos);
    else
        EXPECT_EQ(snapshot(world.user()), before);
}

INSTANTIATE_TEST_SUITE_P(RoomOrNot, ApplicationFullDiskAtExitTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<Bool>& info) {
                             return info.param ? "RoomAgainBeforeOk" : "StillFull";
                         });
