#include "engine/core/cLogic.h"

#include "engine/Ui/UI.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cSleepingTask.h"
#include "engine/text/conversions.h"
#include "src/main/initializeAll.h"
#include "src/main/runApplication.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

struct cProbe : cView
{
    explicit cProbe(std::function<void(cProbe*)> onProcess = {}) : cView(nullptr), onProcess(std::move(onProcess)) {}
    void process() override
    {
        ++processed;
        if (onProcess)
            onProcess(this);
    }
    void absoluteProcess() override { ++absolute; }
    void changeTransparency() override
    {
        if (fadeSteps > 0 && --fadeSteps == 0)
            m_transparencyState = 0;
    }
    void startFade(Int steps)
    {
        fadeSteps = steps;
        m_transparencyState = 1;
        UI::getTransparenty().insert(this);
    }
    Int processed = 0;
    Int absolute = 0;
    Int fadeSteps = 0;
    std::function<void(cProbe*)> onProcess;
};

struct cCountedView : cView
{
    explicit cCountedView(Int& deaths) : cView(nullptr), deaths(deaths) {}
    ~cCountedView() noexcept(false) override { ++deaths; }
    Int& deaths;
};

class LogicTest : public ::testing::Test
{
protected:
    cTestWorld world;
    sContext context;
    std::unique_ptr<cEngine> engine;
    cLogic* logic = nullptr;

    void SetUp() override
    {
        engine = std::make_unique<cEngine>(context);
        logic = cLogic::getInstance();
    }
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            logic->process();
    }
};

} // namespace

TEST_F(LogicTest, ChangesDuringTheWalkWaitUntilItEnds)
{
    cProbe added;
    cProbe adder([&](cProbe*) { UI::insertProcess(&added); });
    cProbe leaver([](cProbe* self) { UI::eraseProcess(self); });
    cProbe flicker;
    cProbe toggler([&](cProbe*) {
        UI::insertProcess(&flicker);
        UI::eraseProcess(&flicker);
    });
    for (cProbe* probe : {&adder, &leaver, &toggler})
        UI::insertProcess(probe);

    frames(1);
    EXPECT_EQ(added.processed, 0);
    EXPECT_EQ(leaver.processed, 1);
    EXPECT_EQ(UI::getProcess().count(&leaver), 0u);
    EXPECT_EQ(UI::getProcess().count(&flicker), 0u);
    UI::eraseProcess(&adder);
    frames(1);
    EXPECT_EQ(added.processed, 1);
    EXPECT_EQ(leaver.processed, 1);
}

TEST_F(LogicTest, FadingViewsAreNotProcessedUntilTheirFadeEnds)
{
    cProbe view;
    UI::insertProcess(&view);
    UI::insertAbsoluteProcess(&view);
    view.startFade(2);
    frames(2);
    EXPECT_EQ(view.processed, 0);
    EXPECT_EQ(view.absolute, 2);
    EXPECT_TRUE(UI::getTransparenty().empty());
    frames(1);
    EXPECT_EQ(view.processed, 1);
}

TEST_F(LogicTest, AFrameRunFromInsideAWalkLeavesTheOuterWalkWhole)
{
    // The first view runs a frame of its own, as a loading screen does; the views after it still take their turn
    // in the outer walk, and a view that left during the inner frame stays out until the outer walk ends.
    Bool nested = false;
    cProbe pumper([&](cProbe*) {
        if (nested)
            return;
        nested = true;
        frames(1);
        nested = false;
    });
    cProbe leaver([](cProbe* self) { UI::eraseProcess(self); });
    cProbe stayer;
    for (cProbe* probe : {&pumper, &leaver, &stayer})
    {
        UI::insertProcess(probe);
        UI::insertAbsoluteProcess(probe);
    }

    frames(1);
    EXPECT_EQ(pumper.processed, 2);
    EXPECT_EQ(leaver.processed, 1);
    EXPECT_EQ(stayer.processed, 2);
    EXPECT_EQ(pumper.absolute, 2);
    EXPECT_EQ(stayer.absolute, 2);
    EXPECT_EQ(UI::getProcess().count(&leaver), 0u);
    EXPECT_EQ(UI::getProcess().count(&stayer), 1u);

    // Changes are made at the end of the outermost walk; afterwards the sets take them at once again.
    cProbe late;
    UI::insertProcess(&late);
    EXPECT_EQ(UI::getProcess().count(&late), 1u);
    for (cProbe* probe : {&pumper, &stayer, &late})
    {
        UI::eraseProcess(probe);
        UI::eraseAbsoluteProcess(probe);
    }
    UI::eraseAbsoluteProcess(&leaver);
}

namespace
{

// A delayed callback that records its name and may change the set while the frame walks it.
struct sScheduled
{
    const char* name;
    std::vector<String>* log;
    std::function<void()> also;
};

void runScheduled(void* data)
{
    auto* scheduled = static_cast<sScheduled*>(data);
    scheduled->log->push_back(scheduled->name);
    if (scheduled->also)
        scheduled->also();
}

cSleepingTask* schedule(Float delay, sScheduled& scheduled)
{
    auto* task = new cSleepingTask(delay, &runScheduled, &scheduled);
    cSleepingTask::getSet().insert(task);
    return task;
}

void unschedule(cSleepingTask* task)
{
    cSleepingTask::getSet().erase(task);
    delete task;
}

} // namespace

TEST_F(LogicTest, DelayedCallbacksMayAddAndRemoveDelayedCallbacks)
{
    std::vector<String> log;
    sScheduled added{"added", &log, {}};
    sScheduled removed{"removed", &log, {}};
    sScheduled plain{"plain", &log, {}};
    sScheduled self{"self", &log, {}};
    sScheduled pumping{"pumping", &log, {}};
    cSleepingTask* removedTask = nullptr;
    cSleepingTask* selfTask = nullptr;
    // Adds one (it waits for the next frame) and removes one that has not had its turn (it never runs).
    sScheduled changer{"changer", &log, [&] {
                           schedule(0, added);
                           unschedule(removedTask);
                       }};
    self.also = [&] { unschedule(selfTask); };
    // Runs a frame from inside its callback: the inner walk must not call it a second time.
    Bool nested = false;
    pumping.also = [&] {
        if (nested)
            return;
        nested = true;
        frames(1);
        nested = false;
    };

    schedule(0, changer);
    selfTask = schedule(0, self);
    removedTask = schedule(0, removed);
    schedule(0, plain);
    schedule(10, pumping)->m_elapsed = 10;

    frames(1);
    // The inner frame of "pumping" walks what is left: "added" was put in by the outer walk and runs there.
    EXPECT_EQ(log, (std::vector<String>{"changer", "self", "plain", "pumping", "added"}));
    EXPECT_TRUE(cSleepingTask::getSet().empty());

    log.clear();
    frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(LogicTest, PausedFramesOnlyTickAndClean)
{
    cProbe view;
    UI::insertProcess(&view);
    static Int pauses = 0;
    static Int resumes = 0;
    pauses = resumes = 0;
    logic->setPauseCallback([] { ++pauses; });
    logic->setResumeCallback([] { ++resumes; });
    logic->setPaused(true);
    logic->setPaused(true);
    EXPECT_EQ(pauses, 1);

    Int deaths = 0;
    discard(new cCountedView(deaths));
    frames(30);
    EXPECT_EQ(view.processed, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(logic->processRate, 0.0f);

    logic->loading = true;
    frames(1);
    EXPECT_EQ(view.processed, 1);
    logic->loading = false;
    logic->setPaused(false);
    EXPECT_EQ(resumes, 1);
    frames(30);
    EXPECT_GT(logic->processRate, 0.0f);
}

TEST_F(LogicTest, MinimisedFramesOnlyDeleteUnlessLoadingOrARedrawIsOwed)
{
    cProbe view;
    UI::insertProcess(&view);
    logic->setMinimized(true);
    Int deaths = 0;
    discard(new cCountedView(deaths));
    frames(3);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(view.processed, 0);

    logic->redrawPending = true;
    world.windows().windows[engine->getHWND()].minimized = true;
    frames(1);
    EXPECT_EQ(view.processed, 1);
    // Nothing is drawn while the window is iconic, so the redraw stays owed.
    EXPECT_TRUE(logic->redrawPending);
    world.windows().windows[engine->getHWND()].minimized = false;
    logic->setMinimized(false);
    for (Int i = 0; i < 10 && logic->redrawPending; ++i)
        frames(1);
    EXPECT_FALSE(logic->redrawPending);
}

TEST_F(LogicTest, TheCursorIsLogicalAndNotClamped)
{
    world.windows().originX = 100;
    world.windows().originY = 100;
    world.windows().cursorX = 40;
    world.windows().cursorY = 1000;
    frames(1);
    EXPECT_EQ(logic->getCursorPosition(), Vector2(-60, 900));
}

TEST_F(LogicTest, RequestExitWithoutACallbackPostsQuit)
{
    logic->requestExit();
    EXPECT_TRUE(world.windows().quitPosted);
}

TEST(FatalReport, AFailureInAFrameEndsInOrderWithTheWholeTrace)
{
    cTestWorld world;
    // The game's start callback builds screens that draw text: they need the baked fonts.
    world.writeGeneratedData();
    struct cFaulty : cView
    {
        cFaulty() : cView(nullptr) {}
        void process() override
        {
            Engine::guard("void cFaulty::process()", [] { throw "broken frame"; });
        }
    } faulty;
    UI::insertProcess(&faulty);

    EXPECT_EQ(runApplication({}), 1);

    const String expected = "broken frame\nvoid cFaulty::process()\nvoid cLogic::process()\nvoid cEngine::process()\n"
                            "engine->process() \"..\\\\..\\\\src\\\\main\" 216\nKavorim\nKavorim";
    EXPECT_EQ(Engine::getCallStack(), expected);
    ASSERT_EQ(world.windows().messageBoxes.size(), 1u);
    EXPECT_EQ(world.windows().messageBoxes[0].first, "Error");
    EXPECT_EQ(world.windows().messageBoxes[0].second, expected);
    String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"error", false)->getPath()));
    String logged = expected;
    for (size_t at = 0; (at = logged.find('\n', at)) != String::npos; at += 2)
        logged.replace(at, 1, "\r\n");
    EXPECT_NE(log.find("]\t" + logged + "\r\n"), String::npos);

    // The fatal path leaves the engine standing; take it down here, the game's objects first.
    UI::eraseProcess(&faulty);
    releaseAll(nullptr);
    delete cEngineBase::getInstance();
}

TEST(FatalReport, TheFirstFailureSurvivesLogsThatCannotBeOpened)
{
    // No data in the data folder, so the start fails before the user folder is known, from a current folder that
    // is gone. The report's own failure comes first, in the log "error" of the application-data folder and in the
    // box; with no folder for logs at all, still in the box.
    for (Bool appDataUsable : {true, false})
    {
        SCOPED_TRACE(appDataUsable);
        cTestWorld world(false);
        std::filesystem::path gone = world.root / "gone";
        std::filesystem::create_directories(gone);
        std::filesystem::current_path(gone);
        std::filesystem::remove(gone);
        if (!appDataUsable)
            world.system().appData = u"/nonexistent-folder-for-logs";
        cLogManager::get().closeAll();

        EXPECT_EQ(runApplication({}), 1);
        ASSERT_EQ(world.windows().messageBoxes.size(), 1u);
        const String& shown = world.windows().messageBoxes[0].second;
        EXPECT_EQ(shown.substr(0, shown.find('\n')), "File \"sys/constants.xml\" not found.");
        if (appDataUsable)
        {
            String log = cTestWorld::readFile(world.appData / "error.log");
            EXPECT_NE(log.find("]\tFile \"sys/constants.xml\" not found."), String::npos) << log;
        }
        cLogManager::get().closeAll();
    }
}
