/*
 * Builds and tears down the engine. The constructor opens the display and claims a single running
 * instance, then creates the subsystem singletons in a fixed order, tracing each on the life
 * channel; it makes the window before graphics when the caller gave none. The destructor deletes
 * the singletons through their getInstance and then destroys the window. process runs the main
 * loop, handing messages to windowProcedure and, whenever the queue is empty, running a logic step
 * and the optional postProcess callback until Quit arrives.
 */
#include "engine/core/cEngine.h"

#include "engine/Ui/UI.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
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
#include "engine/text/conversions.h"
#include "platform/Platform.h"

namespace
{

// Each subsystem made, each deleted and the window, on the life channel as it happens: the orders of the start
// and of the shut-down can be followed from outside.
void step(const char* what)
{
    Engine::traceEvent(Engine::traceChannel::life, what);
}

// Deletes the singleton when it exists, and traces it.
template <class T> void deleteSingleton(const char* what)
{
    // A singleton that does not exist leaves no trace line, so the life channel lists only what
    // was really deleted.
    if (T* instance = T::getInstance())
    {
        delete instance;
        step(what);
    }
}

} // namespace

// For example, "/opt/game/Run" gives "brannik_run", because the whole name is lowered (ASCII
// letters only). An empty path, one without a slash, or one ending in a slash gives an empty name,
// and the single-instance claim is then skipped.
WString cEngine::makeWindowClassName(const WString& programPath)
{
    size_t slash = programPath.find_last_of(u'/');
    if (programPath.empty() || slash == WString::npos || slash + 1 >= programPath.size())
        return WString();
    WString name = u"Brannik_" + programPath.substr(slash + 1);
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return name;
}

// For example, program "/opt/game/run" with data "data/" gives "/opt/game/data/". A null data
// folder gives the program's own folder, and a program path without a slash gives the data folder
// alone.
WString cEngine::makeBaseFolder(const WString& programPath, const char* dataFolder)
{
    WString data = toWString(dataFolder != nullptr ? dataFolder : "");
    // An absolute folder is taken as it is; a relative one lies beside the program.
    if (!data.empty() && data[0] == u'/')
        return data;
    size_t slash = programPath.find_last_of(u'/');
    WString folder = slash == WString::npos ? WString() : programPath.substr(0, slash + 1);
    return folder + data;
}

cEngine::cEngine(sContext& context) : cEngineBase(context)
{
    Engine::guard("cEngine::cEngine(sContext &context)", [&] {
        m_instance = context.hInstance;
        m_window = context.hWnd;

        // Without a display nothing can be shown: the start ends here with the reason, before the single-instance
        // claim, so a later start on a working display is not turned away.
        String displayFailure;
        if (!Platform::windows().openDisplay(displayFailure))
            throw Engine::cTrace("cannot open a display: " + displayFailure);

        WString programPath = Platform::system().programPath();
        m_windowClassName = makeWindowClassName(programPath);

        // When another instance already holds the claim, that instance is signalled and this
        // process exits with code 0 before any subsystem exists.
        if (context.singleInstance && !m_windowClassName.empty() &&
            !Platform::system().claimSingleInstance(m_windowClassName))
        {
            Platform::system().signalRunningInstance(m_windowClassName);
            Platform::system().exitProcess(0);
        }

        WString baseFolder = makeBaseFolder(programPath, context.dataFolder);
        // The singletons are not kept here; each is reached through its own getInstance, and the
        // destructor finds them the same way.
        new cFileManager("pack", context.packFilter, baseFolder);
        step("made cFileManager");
        new cResourceManager();
        step("made cResourceManager");
        new cResourceGroupRecorder();
        step("made cResourceGroupRecorder");
        new cConstants("sys/constants.xml");
        step("made cConstants");
        new cSettings("sys/settings.xml");
        step("made cSettings");

        // A window made here is written back into the context, so that cGraphics and cInput, built
        // next from that context, see it.
        if (context.hWnd == 0)
        {
            m_window = createWindow(m_instance, m_windowClassName);
            context.hWnd = m_window;
            step("made the window");
        }

        new cGraphics(context);
        step("made cGraphics");
        new cInput(context);
        step("made cInput");
        new cZoomManager();
        step("made cZoomManager");
        new cTimer();
        step("made cTimer");
        // With noSound no cSoundManager is made, and the destructor's deleteSingleton then skips
        // it.
        if (!context.noSound)
        {
            new cSoundManager();
            step("made cSoundManager");
        }
        new cLogic();
        step("made cLogic");
        new cStringManager();
        step("made cStringManager");
        new cSocialNetworks();
        step("made cSocialNetworks");
        sysLog("Engine started: " + toString(baseFolder));
    });
}

// cLogic is deleted first and cSocialNetworks last, and the window is destroyed only after every
// subsystem is gone.
cEngine::~cEngine() noexcept(false)
{
    Engine::guard("cEngine::~cEngine()", [&] {
        deleteSingleton<cLogic>("deleted cLogic");
        deleteSingleton<cStringManager>("deleted cStringManager");
        deleteSingleton<cSoundManager>("deleted cSoundManager");
        deleteSingleton<cTimer>("deleted cTimer");
        deleteSingleton<cInput>("deleted cInput");
        deleteSingleton<cZoomManager>("deleted cZoomManager");
        deleteSingleton<cGraphics>("deleted cGraphics");
        deleteSingleton<cSettings>("deleted cSettings");
        deleteSingleton<cConstants>("deleted cConstants");
        deleteSingleton<cResourceManager>("deleted cResourceManager");
        deleteSingleton<cResourceGroupRecorder>("deleted cResourceGroupRecorder");
        deleteSingleton<cFileManager>("deleted cFileManager");
        deleteSingleton<cSocialNetworks>("deleted cSocialNetworks");
        if (m_window != 0)
        {
            Platform::windows().destroyWindow(m_window);
            step("destroyed the window");
        }
        m_window = 0;
    });
}

Platform::WindowId cEngine::createWindow(void* instance, WString windowClassName)
{
    return Engine::guard(
        "HWND cEngine::createWindow(HINSTANCE _h_instance, WString _window_class_name)", [&]() -> Platform::WindowId {
            (void)instance;
            WString title;
            if (auto* constants = cConstants::getInstance())
                constants->getPropertyT("game", "window_title", title);
            // An empty class name falls back to the title taken from the constants, and the name
            // actually used is stored in m_windowClassName.
            if (windowClassName.empty())
                windowClassName = title;
            m_windowClassName = windowClassName;
            Platform::WindowId window = Platform::windows().createWindow(windowClassName, title);
            // The window system's own reason: errno may hold an older, unrelated one.
            if (window == 0)
                throw Engine::cTrace("The window could not be created: " + Platform::windows().windowFailure());
            Bool showCursor = true;
            if (auto* constants = cConstants::getInstance())
                constants->getPropertyT("graphics", "ShowSysCursor", showCursor);
            Platform::windows().setSystemCursorVisible(showCursor);
            return window;
        });
}

Bool cEngine::process()
{
    return Engine::guard("void cEngine::process()", [&]() -> Bool {
        onInit();
        Platform::sMessage message;
        for (;;)
        {
            // A poll that finds no message runs one logic step and the post-process callback, so
            // the game advances on every empty poll.
            if (Platform::windows().peekMessage(message))
            {
                // Quit ends the loop with onRelease's result.
                if (message.type == Platform::eMessage::Quit)
                    return onRelease();
                windowProcedure(message);
            }
            else
            {
                if (auto* logic = cLogic::getInstance())
                    logic->process();
                if (postProcess != nullptr)
                    postProcess(postProcessData);
            }
        }
    });
}

// Loops without sleeping until Quit and runs no logic, so the messages queued before the quit are
// still dispatched.
void cEngine::pumpMessages()
{
    Platform::sMessage message;
    for (;;)
    {
        if (!Platform::windows().peekMessage(message))
            continue;
        if (message.type == Platform::eMessage::Quit)
            return;
        windowProcedure(message);
    }
}

void cEngine::toggleFullscreen()
{
    auto* settings = cSettings::getInstance();
    auto* graphics = cGraphics::getInstance();
    if (settings == nullptr || graphics == nullptr)
        return;
    Bool fullscreen = false;
    Bool onlyWindowed = false;
    settings->getPropertyT("graphics", "fullscreen", fullscreen);
    if (auto* constants = cConstants::getInstance())
        constants->getPropertyT("graphics", "only_windowed", onlyWindowed);
    // When the constants forbid fullscreen, the toggle can only turn a fullscreen setting back to
    // windowed; otherwise it flips the setting. Either change marks the graphics for a reset.
    if (onlyWindowed)
    {
        if (fullscreen)
        {
            settings->setPropertyT("graphics", "fullscreen", false);
            graphics->setNeedReset(true);
        }
        return;
    }
    settings->setPropertyT("graphics", "fullscreen", !fullscreen);
    graphics->setNeedReset(true);
}
