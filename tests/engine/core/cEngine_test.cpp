/*
 * Drives cEngine against the cTestWorld fake of the platform. It covers the building and teardown
 * of the global subsystems, the single-instance claim, failed starts, the message loop in
 * process(), and how windowProcedure reacts to hand-made messages. The subsystems are global
 * singletons, so a constructor that throws half way leaves some of them behind, and several
 * failure tests remove them with deleteEngineSingletons(). cEngineSteps hooks the event recorder
 * to keep each life-channel step with the set of subsystems alive at that moment. The loop
 * callbacks are plain functions that reach their test's state only through the global loopRecord.
 */
#include "engine/core/cEngine.h"

#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/cLogic.h"
#include "engine/core/cSocialNetworks.h"
#include "engine/core/cTimer.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "engine/resources/cResourceGroupRecorder.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/cStringManager.h"
#include "tests/support/EngineSingletons.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using Platform::eMessage;
using Platform::eSysCommand;
using Platform::sMessage;

namespace
{

// State shared with the plain-function callbacks below. framesBeforeQuit counts down once per
// frame, and releaseResult is what the release callback hands back to the loop.
struct sLoopRecord
{
    std::vector<String> events;
    Int framesBeforeQuit = 0;
    Bool releaseResult = true;
};

// Must point at a live record whenever the engine may call recordInit, recordRelease or
// recordFrame; the loop test sets it before start() and clears it at the end.
sLoopRecord* loopRecord = nullptr;

Bool recordInit(void*)
{
    loopRecord->events.push_back("init");
    return false;
}

Bool recordRelease(void*)
{
    loopRecord->events.push_back("release");
    // The loop test sets this to false and expects process() to return false, so this result
    // becomes the loop's result.
    return loopRecord->releaseResult;
}

void recordFrame()
{
    loopRecord->events.push_back("frame");
    // Pre-decrement: with a start value of 2, the first frame leaves 1 and the second reaches 0
    // and posts the quit. A start value of 0 would go negative and never post it.
    if (--loopRecord->framesBeforeQuit == 0)
        Platform::windows().postQuit(0);
}

sMessage message(eMessage type, std::int64_t value = 0, Platform::WindowId window = 0)
{
    sMessage m;
    m.type = type;
    m.value = value;
    // A zero window means the engine's own window, or 0 when no engine exists yet, so most tests
    // can build messages without naming a window.
    m.window = window != 0 ? window : (cEngineBase::getInstance() ? cEngineBase::getInstance()->getHWND() : 0);
    return m;
}

class EngineTest : public ::testing::Test
{
protected:
    cTestWorld world;
    sContext context;
    std::unique_ptr<cEngine> engine;

    void start() { engine = std::make_unique<cEngine>(context); }
    // Valid only after start(), since the fake window is looked up by the engine's window id.
    Platform::cNullWindowSystem::sWindow& window() { return world.windows().windows[engine->getHWND()]; }
    // Reads a Bool from the graphics section of the settings, where the Alt+Enter and maximise
    // handlers store the full-screen request.
    Bool setting(const char* name)
    {
        Bool value = false;
        cSettings::getInstance()->getPropertyT("graphics", name, value);
        return value;
    }
};

} // namespace

TEST(EngineNames, WindowClassAndBaseFolder)
{
    // The class name comes from the last path part, lower-cased, so both spellings give the same
    // name. A bare name with no folder, or an empty path, gives an empty name.
    EXPECT_EQ(cEngine::makeWindowClassName(u"/opt/Game/KAVORIM"), u"brannik_kavorim");
    EXPECT_EQ(cEngine::makeWindowClassName(u"/opt/game/kavorim"), u"brannik_kavorim");
    EXPECT_EQ(cEngine::makeWindowClassName(u"kavorim"), u"");
    EXPECT_EQ(cEngine::makeWindowClassName(u""), u"");
    // The data folder is joined to the folder holding the executable, and relative parts such as
    // .. are kept as written. With no folder in the path, the data folder stands alone.
    EXPECT_EQ(cEngine::makeBaseFolder(u"/opt/game/kavorim", "Data"), u"/opt/game/Data");
    EXPECT_EQ(cEngine::makeBaseFolder(u"/opt/game/kavorim", "../levels"), u"/opt/game/../levels");
    // An absolute data folder is taken as it is.
    EXPECT_EQ(cEngine::makeBaseFolder(u"/opt/game/kavorim", "/srv/data"), u"/srv/data");
    EXPECT_EQ(cEngine::makeBaseFolder(u"kavorim", "Data"), u"Data");
}

TEST_F(EngineTest, BuildsEverySingletonAndTearsThemDown)
{
    start();
    EXPECT_NE(cFileManager::getInstance(), nullptr);
    EXPECT_NE(cResourceManager::getInstance(), nullptr);
    EXPECT_NE(cConstants::getInstance(), nullptr);
    EXPECT_NE(cSettings::getInstance(), nullptr);
    EXPECT_NE(cGraphics::getInstance(), nullptr);
    EXPECT_NE(cInput::getInstance(), nullptr);
    EXPECT_NE(cZoomManager::getInstance(), nullptr);
    EXPECT_NE(cTimer::getInstance(), nullptr);
    EXPECT_NE(cSoundManager::getInstance(), nullptr);
    EXPECT_NE(cLogic::getInstance(), nullptr);
    EXPECT_NE(cStringManager::getInstance(), nullptr);
    // The engine writes the window it made back into the caller's context.
    EXPECT_EQ(context.hWnd, engine->getHWND());
    EXPECT_EQ(window().title, u"Colour Cascade");
    EXPECT_EQ(window().className, u"brannik_kavorim");
    EXPECT_TRUE(window().shown);

    Platform::WindowId id = engine->getHWND();
    // Resetting the engine deletes the singletons, clears the engine base instance, and destroys
    // exactly the one window it made.
    engine.reset();
    EXPECT_EQ(cLogic::getInstance(), nullptr);
    EXPECT_EQ(cFileManager::getInstance(), nullptr);
    EXPECT_EQ(cResourceManager::getInstance(), nullptr);
    EXPECT_EQ(cEngineBase::getInstance(), nullptr);
    EXPECT_EQ(world.windows().destroyed, std::vector<Platform::WindowId>{id});
}

namespace
{

// The engine's subsystems alive now, by their initials in the order the start makes them: F file index, R resource
// cache, Q resource-group recorder, C constants, S settings, W a window, G renderer, I input, Z zoom listeners,
// T frame clock, A sound layer, L frame driver, X string table, N social networks.
String engineAlive(const Platform::cNullWindowSystem& windows)
{
    String text;
    // The array order fixes the order of the letters, so a full snapshot reads in start order. W
    // is read from the fake window system rather than from a singleton.
    const std::pair<char, bool> parts[] = {{'F', cFileManager::getInstance() != nullptr},
                                           {'R', cResourceManager::getInstance() != nullptr},
                                           {'Q', cResourceGroupRecorder::getInstance() != nullptr},
                                           {'C', cConstants::getInstance() != nullptr},
                                           {'S', cSettings::getInstance() != nullptr},
                                           {'W', !windows.windows.empty()},
                                           {'G', cGraphics::getInstance() != nullptr},
                                           {'I', cInput::getInstance() != nullptr},
                                           {'Z', cZoomManager::getInstance() != nullptr},
                                           {'T', cTimer::getInstance() != nullptr},
                                           {'A', cSoundManager::getInstance() != nullptr},
                                           {'L', cLogic::getInstance() != nullptr},
                                           {'X', cStringManager::getInstance() != nullptr},
                                           {'N', cSocialNetworks::getInstance() != nullptr}};
    for (const auto& [initial, exists] : parts)
        if (exists)
            text += initial;
    return text;
}

// Each step the engine traces on the life channel, with what is alive right after it.
class cEngineSteps : public Engine::iEventRecorder
{
public:
    // Installs itself as the event recorder and keeps the one it replaced, so traces still reach
    // that one and the destructor can put it back. Nested instances must therefore end in reverse
    // order of creation.
    explicit cEngineSteps(const Platform::cNullWindowSystem& windows)
        : m_windows(windows), m_previous(Engine::setEventRecorder(this))
    {
    }
    ~cEngineSteps() override { Engine::setEventRecorder(m_previous); }
    void record(const char* channel, const String& line) override
    {
        // Only life-channel lines are kept, each joined with the live set taken at the moment of
        // the trace.
        if (String(channel) == Engine::traceChannel::life)
            steps.push_back(line + " | " + engineAlive(m_windows));
        if (m_previous != nullptr)
            m_previous->record(channel, line);
    }
    std::vector<String> steps;

private:
    const Platform::cNullWindowSystem& m_windows;
    Engine::iEventRecorder* m_previous = nullptr;
};

} // namespace

TEST_F(EngineTest, TheSubsystemsAreMadeAndDeletedInTheirOrder)
{
    struct sCase
    {
        const char* name;
        Bool noSound;
        Bool ownWindow;
        std::vector<String> start;
        std::vector<String> release;
    };
    // The release is not a mirror of the start. cLogic is deleted first, cSocialNetworks outlives
    // cFileManager, and the window is destroyed last, after every singleton.
    const sCase cases[] = {
        {"every subsystem",
         false,
         false,
         {"made cFileManager | F", "made cResourceManager | FR", "made cResourceGroupRecorder | FRQ",
          "made cConstants | FRQC", "made cSettings | FRQCS", "made the window | FRQCSW", "made cGraphics | FRQCSWG",
          "made cInput | FRQCSWGI", "made cZoomManager | FRQCSWGIZ", "made cTimer | FRQCSWGIZT",
          "made cSoundManager | FRQCSWGIZTA", "made cLogic | FRQCSWGIZTAL", "made cStringManager | FRQCSWGIZTALX",
          "made cSocialNetworks | FRQCSWGIZTALXN"},
         {"deleted cLogic | FRQCSWGIZTAXN", "deleted cStringManager | FRQCSWGIZTAN",
          "deleted cSoundManager | FRQCSWGIZTN", "deleted cTimer | FRQCSWGIZN", "deleted cInput | FRQCSWGZN",
          "deleted cZoomManager | FRQCSWGN", "deleted cGraphics | FRQCSWN", "deleted cSettings | FRQCWN",
          "deleted cConstants | FRQWN", "deleted cResourceManager | FQWN", "deleted cResourceGroupRecorder | FWN",
          "deleted cFileManager | WN", "deleted cSocialNetworks | W", "destroyed the window | "}},
        // Without sound the layer is neither made nor deleted; the rest keeps its places.
        {"no sound",
         true,
         false,
         {"made cFileManager | F", "made cResourceManager | FR", "made cResourceGroupRecorder | FRQ",
          "made cConstants | FRQC", "made cSettings | FRQCS", "made the window | FRQCSW", "made cGraphics | FRQCSWG",
          "made cInput | FRQCSWGI", "made cZoomManager | FRQCSWGIZ", "made cTimer | FRQCSWGIZT",
          "made cLogic | FRQCSWGIZTL", "made cStringManager | FRQCSWGIZTLX", "made cSocialNetworks | FRQCSWGIZTLXN"},
         {"deleted cLogic | FRQCSWGIZTXN", "deleted cStringManager | FRQCSWGIZTN", "deleted cTimer | FRQCSWGIZN",
          "deleted cInput | FRQCSWGZN", "deleted cZoomManager | FRQCSWGN", "deleted cGraphics | FRQCSWN",
          "deleted cSettings | FRQCWN", "deleted cConstants | FRQWN", "deleted cResourceManager | FQWN",
          "deleted cResourceGroupRecorder | FWN", "deleted cFileManager | WN", "deleted cSocialNetworks | W",
          "destroyed the window | "}},
        // A window brought in the start record is not made, but the shut-down destroys it all the same.
        {"a window of the record's",
         false,
         true,
         {"made cFileManager | FW", "made cResourceManager | FRW", "made cResourceGroupRecorder | FRQW",
          "made cConstants | FRQCW", "made cSettings | FRQCSW", "made cGraphics | FRQCSWG", "made cInput | FRQCSWGI",
          "made cZoomManager | FRQCSWGIZ", "made cTimer | FRQCSWGIZT", "made cSoundManager | FRQCSWGIZTA",
          "made cLogic | FRQCSWGIZTAL", "made cStringManager | FRQCSWGIZTALX", "made cSocialNetworks | FRQCSWGIZTALXN"},
         {"deleted cLogic | FRQCSWGIZTAXN", "deleted cStringManager | FRQCSWGIZTAN",
          "deleted cSoundManager | FRQCSWGIZTN", "deleted cTimer | FRQCSWGIZN", "deleted cInput | FRQCSWGZN",
          "deleted cZoomManager | FRQCSWGN", "deleted cGraphics | FRQCSWN", "deleted cSettings | FRQCWN",
          "deleted cConstants | FRQWN", "deleted cResourceManager | FQWN", "deleted cResourceGroupRecorder | FWN",
          "deleted cFileManager | WN", "deleted cSocialNetworks | W", "destroyed the window | "}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sContext caseContext;
        caseContext.noSound = c.noSound;
        // The cases run one after another in one process, which keeps the claim of the first.
        caseContext.singleInstance = false;
        // The brought window exists before the engine starts. That is why W shows in every start
        // snapshot of this case and no "made the window" step is traced.
        if (c.ownWindow)
            caseContext.hWnd = world.windows().createWindow(u"brought", u"brought");
        // Made before the engine so it sees the first step, and still alive at the reset so it
        // sees the last.
        cEngineSteps record(world.windows());
        auto caseEngine = std::make_unique<cEngine>(caseContext);
        EXPECT_EQ(record.steps, c.start);
        // Cleared so the release steps are compared on their own.
        record.steps.clear();
        caseEngine.reset();
        EXPECT_EQ(record.steps, c.release);
    }
}

TEST_F(EngineTest, NoSoundLeavesTheSoundLayerOut)
{
    // Set before start(), since the sound layer is decided while the engine is built.
    context.noSound = true;
    start();
    EXPECT_EQ(cSoundManager::getInstance(), nullptr);
    engine.reset();
}

TEST_F(EngineTest, ASecondEngineIsRefused)
{
    start();
    try
    {
        // A second engine while the first lives throws the C string checked below. FAIL() catches
        // the case where nothing is thrown.
        cEngine second(context);
        FAIL();
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, "Object already exist.");
    }
}

TEST_F(EngineTest, ASecondCopyBringsTheFirstForwardAndExits)
{
    // Pretends another copy already holds the claim for this class name. start() then signals that
    // copy, leaves exit code 0 and throws, with no window made and no syslog written in any of the
    // three folders.
    world.system().runningInstances.insert(u"brannik_kavorim");
    try
    {
        start();
        FAIL();
    }
    catch (...)
    {
    }
    EXPECT_EQ(world.system().exitCode, 0);
    EXPECT_EQ(world.system().signalled, std::vector<WString>{u"brannik_kavorim"});
    EXPECT_TRUE(world.windows().windows.empty());
    for (const auto& folder : {world.current, world.appData, world.user()})
        EXPECT_FALSE(std::filesystem::exists(folder / "syslog.log")) << folder;
    // Nothing of the engine was built; clear the base the aborted constructor left behind.
    EXPECT_EQ(cFileManager::getInstance(), nullptr);
}

TEST_F(EngineTest, WithoutADisplayTheStartEndsBeforeTheSingleInstanceClaim)
{
    // The fake display open fails with this reason, which the trace must carry through unchanged.
    world.windows().displayFailure = "x11,wayland not available (DISPLAY is not set, WAYLAND_DISPLAY is not set)";
    try
    {
        start();
        FAIL();
    }
    catch (const Engine::cTrace& trace)
    {
        // The trace holds the reason, then, on the next line, the constructor the throw passed
        // through.
        EXPECT_EQ(String(trace),
                  "cannot open a display: x11,wayland not available (DISPLAY is not set, WAYLAND_DISPLAY is not set)\n"
                  "cEngine::cEngine(sContext &context)");
    }
    // Nothing was claimed or built: a start on a working display is not turned away.
    EXPECT_EQ(world.windows().displayOpens, 1);
    // The single-instance claim was never reached, so nothing was claimed and no other copy was
    // signalled.
    EXPECT_TRUE(world.system().runningInstances.empty());
    EXPECT_TRUE(world.system().signalled.empty());
    EXPECT_TRUE(world.windows().windows.empty());
    EXPECT_EQ(cFileManager::getInstance(), nullptr);
}

TEST_F(EngineTest, AWindowThatCannotBeCreatedIsReportedWithTheWindowSystemsReason)
{
    // An older error of the system must not stand in for the real reason.
    world.system().lastError = "File exists\n";
    // The window system's own text is the reason expected at the start of the trace.
    world.windows().windowFailureText = "Couldn't find matching GLX visual";
    try
    {
        start();
        FAIL();
    }
    catch (const Engine::cTrace& trace)
    {
        String text = trace;
        // Only the first line is compared; the lines after it name where the trace passed.
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "The window could not be created: Couldn't find matching GLX visual");
    }
    // The constructor stopped half way, so the singletons it had built are removed here before the
    // fixture ends.
    deleteEngineSingletons();
}

TEST_F(EngineTest, SingleInstanceOffLetsBothRun)
{
    world.system().runningInstances.insert(u"brannik_kavorim");
    // With the claim turned off, an existing copy holding the same class name does not stop this
    // start.
    context.singleInstance = false;
    start();
    EXPECT_NE(engine->getHWND(), 0u);
}

TEST_F(EngineTest, BrokenConfigurationReachesTheTrace)
{
    struct Case
    {
        const char* file;
        const char* text;
    };
    // A cut-off constants file, an empty settings file, and a missing settings or
    // SocialNetwork.xml file must each make the constructor throw.
    const Case cases[] = {{"sys/constants.xml", "<constants><game"},
                          {"sys/settings.xml", ""},
                          {"sys/settings.xml", nullptr},
                          {"SocialNetwork.xml", nullptr}};
    for (const auto& c : cases)
    {
        // Each case gets its own world, so one broken file does not carry into the next case.
        cTestWorld broken;
        if (c.text != nullptr)
            broken.writeData(c.file, c.text);
        else
            std::filesystem::remove(broken.install / "Data" / c.file);
        sContext brokenContext;
        try
        {
            cEngine failing(brokenContext);
            FAIL() << c.file;
        }
        catch (const Engine::cTrace& trace)
        {
            String text = trace;
            // Whatever the first lines say, the last line names the engine constructor, so each
            // failure is traced through it.
            EXPECT_EQ(text.substr(text.rfind('\n') + 1), "cEngine::cEngine(sContext &context)") << text;
        }
        // The constructor failed half way: remove what it built so the next case starts clean.
        deleteEngineSingletons();
    }
}

TEST_F(EngineTest, TheLoopTakesOneMessageAPassAndRunsFramesOnlyWhenTheQueueIsEmpty)
{
    sLoopRecord record;
    loopRecord = &record;
    context.init = &recordInit;
    context.release = &recordRelease;
    start();
    // Set after start(), since cLogic exists only once the engine is built.
    cLogic::getInstance()->setUserCallback(&recordFrame);
    record.framesBeforeQuit = 2;
    world.windows().postMessage(message(eMessage::Char, 'a'));
    world.windows().postMessage(message(eMessage::Char, 'b'));
    record.releaseResult = false;
    // Trace: the first pass takes 'a' and the second 'b', with no frame while messages wait. The
    // empty queue then runs a frame (2 to 1) and another (1 to 0, quit posted), and the quit leads
    // to release, whose false result process() returns.
    EXPECT_FALSE(engine->process());
    EXPECT_EQ(record.events, (std::vector<String>{"init", "frame", "frame", "release"}));
    // Cleared so no later callback writes through a pointer to this finished record.
    loopRecord = nullptr;
}

TEST_F(EngineTest, QuitWaitsForTheQueueAndNoReleaseMeansTrue)
{
    start();
    world.windows().postQuit(0);
    world.windows().postMessage(message(eMessage::MouseMove));
    // The quit is posted ahead of the mouse move, yet the loop drains the queue first. With no
    // release callback set, process() returns true.
    EXPECT_TRUE(engine->process());
    EXPECT_TRUE(world.windows().queue.empty());
}

TEST_F(EngineTest, CloseGoesThroughTheFrameDriver)
{
    start();
    // Static, so the lambda can count without a capture.
    static Int asked = 0;
    // Reset because a static keeps its value across repeated runs of the test.
    asked = 0;
    cLogic::getInstance()->setExitCallback([] { ++asked; });
    // With an exit callback set, Close is handed to it and returns 0 without posting a quit.
    EXPECT_EQ(windowProcedure(message(eMessage::Close)), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(world.windows().quitPosted);

    cLogic::getInstance()->setExitCallback(nullptr);
    windowProcedure(message(eMessage::Close));
    EXPECT_TRUE(world.windows().quitPosted);

    world.windows().quitPosted = false;
    // With cLogic deleted, Close still ends in a posted quit.
    delete cLogic::getInstance();
    windowProcedure(message(eMessage::Close));
    EXPECT_TRUE(world.windows().quitPosted);
}

TEST_F(EngineTest, ActivationPausesAndResumes)
{
    start();
    cLogic* logic = cLogic::getInstance();
    static Int pauses = 0;
    pauses = 0;
    logic->setPauseCallback([] { ++pauses; });

    // Windowed deactivation: paused, a redraw is owed, the window stays.
    windowProcedure(message(eMessage::Activate, 0));
    EXPECT_TRUE(logic->isPaused());
    EXPECT_TRUE(logic->redrawPending);
    EXPECT_FALSE(window().minimized);
    // Losing the application, not just the window, is what calls the pause callback, and it calls
    // it once here.
    windowProcedure(message(eMessage::ActivateApp, 0));
    EXPECT_EQ(pauses, 1);

    windowProcedure(message(eMessage::ActivateApp, 1));
    windowProcedure(message(eMessage::Activate, 1));
    EXPECT_FALSE(logic->isPaused());
    // Regaining activation unpauses the game and raises the window.
    EXPECT_GE(window().raised, 1);

    // A larger value carries the minimised state and changes nothing.
    windowProcedure(message(eMessage::Activate, 0x10000));
    EXPECT_FALSE(logic->isPaused());

    // Full screen: deactivation minimises the window too.
    window().fullscreen = true;
    cSettings::getInstance()->setPropertyT("graphics", "fullscreen", true);
    // Forcing a reset and one render makes the graphics layer take up the full-screen setting,
    // which isFullscreen() then reports.
    cGraphics::getInstance()->setNeedReset(true);
    cGraphics::getInstance()->beginRender();
    ASSERT_TRUE(cGraphics::getInstance()->isFullscreen());
    windowProcedure(message(eMessage::Activate, 0));
    EXPECT_TRUE(logic->isPaused());
    EXPECT_TRUE(logic->isMinimized());
    EXPECT_TRUE(window().minimized);

    // Coming back while minimised keeps the game paused.
    logic->setPaused(true);
    windowProcedure(message(eMessage::ActivateApp, 1));
    EXPECT_TRUE(logic->isPaused());
    // Restore is what clears the minimised state, both on the window and in cLogic.
    windowProcedure(message(eMessage::SysCommand, static_cast<int>(eSysCommand::Restore)));
    EXPECT_FALSE(window().minimized);
    EXPECT_FALSE(logic->isMinimized());
}

TEST_F(EngineTest, AltEnterAndTheMaximiseBoxAskForFullScreen)
{
    start();
    cGraphics* graphics = cGraphics::getInstance();

    // A SysKeyDown with Enter is Alt+Enter. Each press flips the full-screen setting and asks the
    // graphics layer for a reset.
    windowProcedure(message(eMessage::SysKeyDown, Platform::vk::enter));
    EXPECT_TRUE(setting("fullscreen"));
    EXPECT_TRUE(graphics->isNeedReset());
    windowProcedure(message(eMessage::SysKeyDown, Platform::vk::enter));
    EXPECT_FALSE(setting("fullscreen"));

    // Other keys with Alt do nothing.
    graphics->setNeedReset(false);
    windowProcedure(message(eMessage::SysKeyDown, 'A'));
    EXPECT_FALSE(graphics->isNeedReset());

    // In a window, the maximise box is turned into the same full-screen request.
    windowProcedure(message(eMessage::SysCommand, static_cast<int>(eSysCommand::Maximize)));
    EXPECT_TRUE(setting("fullscreen"));
    EXPECT_TRUE(graphics->isNeedReset());

    // Already full screen: the default maximise alone.
    graphics->setNeedReset(false);
    windowProcedure(message(eMessage::SysCommand, static_cast<int>(eSysCommand::Maximize)));
    EXPECT_FALSE(graphics->isNeedReset());

    // Alt alone opens no menu.
    EXPECT_EQ(windowProcedure(message(eMessage::SysCommand, static_cast<int>(eSysCommand::KeyMenu))), 0);
}

TEST_F(EngineTest, OnlyWindowedForbidsFullScreen)
{
    // only_windowed in the constants blocks every request for full screen.
    world.writeData("sys/constants.xml",
                    "<constants><game window_title=\"T\"/><graphics only_windowed=\"1\"/></constants>");
    start();
    windowProcedure(message(eMessage::SysKeyDown, Platform::vk::enter));
    EXPECT_FALSE(setting("fullscreen"));
    EXPECT_FALSE(cGraphics::getInstance()->isNeedReset());
    windowProcedure(message(eMessage::SysCommand, static_cast<int>(eSysCommand::Maximize)));
    EXPECT_FALSE(setting("fullscreen"));

    // Set while only-windowed: Alt+Enter returns to the window.
    cSettings::getInstance()->setPropertyT("graphics", "fullscreen", true);
    // Here Alt+Enter can only clear the flag, and it still asks for a reset so the window mode is
    // restored.
    windowProcedure(message(eMessage::SysKeyDown, Platform::vk::enter));
    EXPECT_FALSE(setting("fullscreen"));
    EXPECT_TRUE(cGraphics::getInstance()->isNeedReset());
}

namespace
{
// Keeps every zoom step it hears, in order, for the wheel test to compare.
struct cZoomRecorder : iZoomListener
{
    std::vector<std::pair<Vector2, Float>> steps;
    void onZoom(const Vector2& position, Float step) override { steps.emplace_back(position, step); }
};
} // namespace

TEST_F(EngineTest, TheWheelReachesTheZoomListeners)
{
    start();
    cZoomRecorder recorder;
    cZoomManager::getInstance()->addListener(&recorder);
    world.windows().originX = 100;
    world.windows().originY = 50;
    // The wheel point is in screen pixels and the window origin is subtracted: (130,70) less
    // (100,50) gives (30,20). A value of 120 gives a step of 1, and -120 a step of -1.
    sMessage wheel = message(eMessage::MouseWheel, 120);
    wheel.x = 130;
    wheel.y = 70;
    EXPECT_EQ(windowProcedure(wheel), 0);
    wheel.value = -120;
    windowProcedure(wheel);
    ASSERT_EQ(recorder.steps.size(), 2u);
    EXPECT_EQ(recorder.steps[0].first, Vector2(30, 20));
    EXPECT_FLOAT_EQ(recorder.steps[0].second, 1.0f);
    EXPECT_FLOAT_EQ(recorder.steps[1].second, -1.0f);
    // Removed before the recorder goes out of scope, so the manager keeps no pointer to it.
    cZoomManager::getInstance()->removeListener(&recorder);
}

TEST_F(EngineTest, ASecondStartBringsTheWindowForward)
{
    start();
    Int raised = window().raised;
    windowProcedure(message(eMessage::BringForward));
    EXPECT_EQ(window().raised, raised + 1);
    // A minimised window is restored as well as raised.
    window().minimized = true;
    windowProcedure(message(eMessage::BringForward));
    EXPECT_FALSE(window().minimized);
}
