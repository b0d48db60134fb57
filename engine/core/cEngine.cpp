#include "engine/core/cEngine.h"

#include "engine/Ui/UI.h"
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

template <class T> void deleteSingleton()
{
    delete T::getInstance();
}

} // namespace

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

        if (context.singleInstance && !m_windowClassName.empty() &&
            !Platform::system().claimSingleInstance(m_windowClassName))
        {
            Platform::system().signalRunningInstance(m_windowClassName);
            Platform::system().exitProcess(0);
        }

        WString baseFolder = makeBaseFolder(programPath, context.dataFolder);
        new cFileManager("pack", context.packFilter, baseFolder);
        new cResourceManager();
        new cResourceGroupRecorder();
        new cConstants("sys/constants.xml");
        new cSettings("sys/settings.xml");

        if (context.hWnd == 0)
        {
            m_window = createWindow(m_instance, m_windowClassName);
            context.hWnd = m_window;
        }

        new cGraphics(context);
        new cInput(context);
        new cZoomManager();
        new cTimer();
        if (!context.noSound)
            new cSoundManager();
        new cLogic();
        new cStringManager();
        new cSocialNetworks();
        sysLog("Engine started: " + toString(baseFolder));
    });
}

cEngine::~cEngine() noexcept(false)
{
    Engine::guard("cEngine::~cEngine()", [&] {
        deleteSingleton<cLogic>();
        deleteSingleton<cStringManager>();
        deleteSingleton<cSoundManager>();
        deleteSingleton<cTimer>();
        deleteSingleton<cInput>();
        deleteSingleton<cZoomManager>();
        deleteSingleton<cGraphics>();
        deleteSingleton<cSettings>();
        deleteSingleton<cConstants>();
        deleteSingleton<cResourceManager>();
        deleteSingleton<cResourceGroupRecorder>();
        deleteSingleton<cFileManager>();
        deleteSingleton<cSocialNetworks>();
        if (m_window != 0)
            Platform::windows().destroyWindow(m_window);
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
            if (Platform::windows().peekMessage(message))
            {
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
