// Implements: the display (SDL's x11 driver, or wayland where a compositor names itself, unless the user names
// another), windows, the message queue (SDL events translated into messages; SIGTERM, SIGINT and SIGHUP become a
// quit, however often they come), the cursor, message boxes (a stop signal ends the program and the box).
// Not implemented: blocking the title-bar double click (the window manager maximises; the maximise
// message then asks for full screen).
#include "platform/sdl/cSdlWindowSystem.h"

#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "platform/sdl/SingleInstance.h"
#include "platform/sdl/cSdlEvents.h"
#include "platform/sdl/sdlKeyCodes.h"
#include "platform/wrapLines.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform::sdl
{

namespace
{

struct sListener
{
    int id;
    fEventListener listener;
};

std::vector<sListener>& listeners()
{
    static std::vector<sListener> list;
    return list;
}

sMessage make(WindowId window, eMessage type, std::int64_t value = 0)
{
    sMessage message;
    message.window = window;
    message.type = type;
    message.value = value;
    return message;
}

} // namespace

int addEventListener(fEventListener listener)
{
    static int next = 1;
    listeners().push_back({next, std::move(listener)});
    return next++;
}

void removeEventListener(int id)
{
    auto& list = listeners();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id)
        {
            list.erase(it);
            return;
        }
}

void notifyEventListeners(const SDL_Event& event)
{
    for (auto& entry : listeners())
        entry.listener(event);
}

namespace
{

volatile std::sig_atomic_t g_stopSignal = 0;
// Set while the fatal-error box is up: the report is on the error stream and in the log by then, and the box
// waits for a click that may never come.
volatile std::sig_atomic_t g_reportShown = 0;

// SDL shows its box from a child process and waits for it. The children the showing thread had before the box are
// noted, with the file that lists them, so that the stop handler ends the box's process and no other (an opener of
// a web page may still run).
constexpr int maxChildren = 64;
char g_childrenFile[64] = {};
pid_t g_childrenBefore[maxChildren] = {};
int g_childrenBeforeCount = 0;

// Reads the pids of the file into the array; async-signal-safe (open, read and close only). The count read.
int readChildren(pid_t* children, int capacity)
{
    const int file = open(g_childrenFile, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[1024];
    const ssize_t length = read(file, text, sizeof(text));
    close(file);
    int count = 0;
    pid_t pid = 0;
    for (ssize_t i = 0; i < length && count < capacity; ++i)
    {
        if (text[i] >= '0' && text[i] <= '9')
            pid = pid * 10 + (text[i] - '0');
        else if (pid > 0)
        {
            children[count++] = pid;
            pid = 0;
        }
    }
    if (pid > 0 && count < capacity)
        children[count++] = pid;
    return count;
}

void onStopSignal(int)
{
    if (g_reportShown != 0)
    {
        pid_t children[maxChildren];
        const int count = readChildren(children, maxChildren);
        for (int i = 0; i < count; ++i)
        {
            bool before = false;
            for (int j = 0; j < g_childrenBeforeCount; ++j)
                before = before || g_childrenBefore[j] == children[i];
            if (!before)
                kill(children[i], SIGKILL);
        }
        _exit(1);
    }
    g_stopSignal = 1;
}

// SIGTERM, SIGINT and SIGHUP (the terminal went away) end the program as a quit does, so it shuts down in order and
// saves. The handlers stay in place for the whole run: a signal that repeats while the quit is under way (a closing
// terminal sends SIGHUP twice, "timeout" sends SIGTERM twice) is the same request again and must not cut the save
// short. A signal the program was started to ignore stays ignored.
void watchStopSignals()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
    {
        struct sigaction current
        {
        };
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

String describeDisplays()
{
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return String(name) + (value != nullptr ? String(" is \"") + value + "\"" : String(" is not set"));
    };
    return variable("DISPLAY") + ", " + variable("WAYLAND_DISPLAY");
}

} // namespace

void prepareSdl()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Only drivers that show a window on the user's screen: without them SDL would fall back to one that shows
    // nothing and the program would run on unseen. A driver the user names is taken as it is.
    // Wayland only where a compositor named itself: tried blindly, its client library writes its complaints to
    // the error stream ahead of the reason the program gives.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (chosen == nullptr || *chosen == '\0')
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != '\0' ? "x11,wayland" : "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    watchStopSignals();
}

// A lost connection to the X server (the server ended or was killed) ends the program from inside the X library,
// which calls exit() with its own lock held. The display must not be closed on that way out: closing it talks to the
// dead server under that lock and waits for ever. The X library is the one SDL loaded for its X11 driver; its
// handler type is declared here by shape, as nothing else of the library is used.
namespace
{
using tIoErrorHandler = int (*)(void* display);
std::atomic<bool> g_displayLost{false};
tIoErrorHandler g_libraryIoErrorHandler = nullptr;

int onDisplayLost(void* display)
{
    g_displayLost = true;
    // The library's own handler reports the loss and exits; were there none, the library exits on return.
    return g_libraryIoErrorHandler != nullptr ? g_libraryIoErrorHandler(display) : 0;
}

void watchDisplayLoss()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    using tSetHandler = tIoErrorHandler (*)(tIoErrorHandler);
    if (auto setHandler = reinterpret_cast<tSetHandler>(dlsym(library, "XSetIOErrorHandler")); setHandler != nullptr)
        g_libraryIoErrorHandler = setHandler(onDisplayLost);
    dlclose(library);
}
} // namespace

bool ensureVideo()
{
    static int state = 0; // 0 untried, 1 ready, -1 failed
    if (state == 0)
    {
        prepareSdl();
        state = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? 1 : -1;
        if (state == 1)
            watchDisplayLoss();
    }
    return state == 1;
}

bool stopRequested()
{
    return g_stopSignal != 0;
}

void cSdlWindowSystem::watchStopSignals()
{
    sdl::watchStopSignals();
}

Bool cSdlWindowSystem::openDisplay(String& reason)
{
    static String failure;
    if (ensureVideo())
        return true;
    if (failure.empty())
    {
        const char* sdlReason = SDL_GetError();
        failure = (sdlReason != nullptr && *sdlReason != '\0' ? String(sdlReason) : String("no video driver started")) +
                  " (" + describeDisplays() + ")";
    }
    reason = failure;
    return false;
}

cSdlWindowSystem::~cSdlWindowSystem()
{
    closeDisplay();
}

void cSdlWindowSystem::closeDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || g_displayLost)
        return;
    // A graphics context still current (a start that failed before the device was released) has its queued drawing
    // finished before the display closes: the software rasteriser, torn down with drawing still queued, can leave its
    // threads waiting for one another for ever.
    if (SDL_GL_GetCurrentContext() != nullptr)
        if (auto* finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish")); finish != nullptr)
            finish();
    SDL_Quit();
}

SDL_Window* cSdlWindowSystem::find(WindowId window) const
{
    return window != 0 ? SDL_GetWindowFromID(static_cast<Uint32>(window)) : nullptr;
}

WindowId cSdlWindowSystem::createWindow(const WString&, const WString& title)
{
    if (!ensureVideo())
    {
        String reason;
        openDisplay(reason);
        m_windowFailure = "cannot open a display: " + reason;
        return 0;
    }
    auto make = [&] {
        return SDL_CreateWindow(wstringToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800,
                                600, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    };
    // The window's frame buffer is colour only: the 2D frames drawn straight into it need no depth or stencil, and
    // a software rasteriser draws and clears a frame without them on its faster paths. A frame that needs depth or
    // stencil is drawn off-screen by the graphics device, with a depth-stencil buffer of its own. A driver that
    // offers no such window gets one with depth and stencil, which the device then draws into as well.
    SDL_Window* window = nullptr;
    for (const auto& [depth, stencil] : {std::pair{0, 0}, std::pair{24, 8}, std::pair{16, 0}})
    {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil);
        window = make();
        if (window != nullptr)
            break;
    }
    if (window == nullptr)
    {
        m_windowFailure = SDL_GetError();
        return 0;
    }
    m_main = SDL_GetWindowID(window);
    return m_main;
}

void cSdlWindowSystem::destroyWindow(WindowId window)
{
    if (window == m_pendingShow)
        m_pendingShow = 0;
    if (SDL_Window* handle = find(window))
        SDL_DestroyWindow(handle);
    if (window == m_main)
        m_main = 0;
}

void cSdlWindowSystem::showWindow(WindowId window)
{
    // Until the program reads its messages, a shown window would sit on the screen black and unanswered while the
    // rest of the start runs: it is shown when the first message is asked for.
    if (!m_reading)
    {
        m_pendingShow = window;
        return;
    }
    if (SDL_Window* handle = find(window))
        SDL_ShowWindow(handle);
}

void cSdlWindowSystem::setClientSize(WindowId window, Int width, Int height)
{
    if (SDL_Window* handle = find(window))
        SDL_SetWindowSize(handle, width, height);
}

void cSdlWindowSystem::getClientSize(WindowId window, Int& width, Int& height)
{
    width = height = 0;
    if (SDL_Window* handle = find(window))
        SDL_GetWindowSize(handle, &width, &height);
}

void cSdlWindowSystem::setFullscreen(WindowId window, Bool fullscreen)
{
    if (SDL_Window* handle = find(window))
        SDL_SetWindowFullscreen(handle, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Bool cSdlWindowSystem::isMinimized(WindowId window)
{
    SDL_Window* handle = find(window);
    return handle != nullptr && (SDL_GetWindowFlags(handle) & SDL_WINDOW_MINIMIZED) != 0;
}

void cSdlWindowSystem::minimize(WindowId window)
{
    if (SDL_Window* handle = find(window))
        SDL_MinimizeWindow(handle);
}

void cSdlWindowSystem::restore(WindowId window)
{
    if (SDL_Window* handle = find(window))
        SDL_RestoreWindow(handle);
}

void cSdlWindowSystem::maximize(WindowId window)
{
    if (SDL_Window* handle = find(window))
        SDL_MaximizeWindow(handle);
}

void cSdlWindowSystem::raise(WindowId window)
{
    if (!m_reading && window == m_pendingShow)
    {
        m_pendingRaise = true;
        return;
    }
    if (SDL_Window* handle = find(window))
        SDL_RaiseWindow(handle);
}

void cSdlWindowSystem::translateEvent(const SDL_Event& event, WindowId window, std::deque<sMessage>& out)
{
    switch (event.type)
    {
    case SDL_QUIT:
        out.push_back(make(window, eMessage::Close));
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.push_back(make(window, eMessage::Activate, 0));
            out.push_back(make(window, eMessage::ActivateApp, 0));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(make(window, eMessage::ActivateApp, 1));
            out.push_back(make(window, eMessage::Activate, 1));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.push_back(make(window, eMessage::SysCommand, static_cast<int>(eSysCommand::Minimize)));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.push_back(make(window, eMessage::SysCommand, static_cast<int>(eSysCommand::Restore)));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            out.push_back(make(window, eMessage::SysCommand, static_cast<int>(eSysCommand::Maximize)));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // SDL follows a close of the last window with SDL_QUIT, which becomes the one Close message.
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.push_back(make(window, eMessage::Move));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.push_back(make(window, eMessage::Size));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(make(window, eMessage::Expose));
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    {
        int vk = toVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
        Uint16 mod = event.key.keysym.mod;
        bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_CTRL) == 0;
        if (alt || event.key.keysym.scancode == SDL_SCANCODE_F10)
        {
            out.push_back(make(window, eMessage::SysKeyDown, vk));
            break;
        }
        if (vk != 0)
            out.push_back(make(window, eMessage::KeyDown, vk));
        // Keys whose characters text input does not deliver.
        if (vk == vk::back || vk == vk::tab || vk == vk::enter || vk == vk::escape)
            out.push_back(make(window, eMessage::Char, vk));
        break;
    }
    case SDL_TEXTINPUT:
    {
        WString text = utf8ToWString(event.text.text);
        for (char16_t unit : text)
            out.push_back(make(window, eMessage::Char, unit));
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        float notches = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        sMessage message = make(window, eMessage::MouseWheel, static_cast<std::int64_t>(notches * 120.0f));
        // The pointer as the window's own motion events placed it, in screen pixels. The desktop-wide state is
        // kept from raw input events, which synthetic input does not always bring, and then stays behind.
        message.x = event.wheel.mouseX;
        message.y = event.wheel.mouseY;
        if (SDL_Window* handle = SDL_GetWindowFromID(event.wheel.windowID))
        {
            int windowX = 0, windowY = 0;
            SDL_GetWindowPosition(handle, &windowX, &windowY);
            message.x += windowX;
            message.y += windowY;
        }
        out.push_back(message);
        break;
    }
    case SDL_MOUSEMOTION:
        out.push_back(make(window, eMessage::MouseMove));
        break;
    default:
        break;
    }
}

Bool cSdlWindowSystem::peekMessage(sMessage& message)
{
    if (!m_reading)
    {
        m_reading = true;
        if (m_pendingShow != 0)
            showWindow(m_pendingShow);
        if (m_pendingRaise)
            raise(m_pendingShow);
        m_pendingShow = 0;
        m_pendingRaise = false;
    }
    if (stopRequested() && !m_stopSeen)
    {
        m_stopSeen = true;
        postQuit(0);
    }
    if (m_queue.empty())
    {
        if (pollInstanceRequest() && m_main != 0)
            m_queue.push_back(make(m_main, eMessage::BringForward));
        if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
        {
            SDL_Event event;
            while (m_queue.empty() && SDL_PollEvent(&event) != 0)
            {
                notifyEventListeners(event);
                translateEvent(event, m_main, m_queue);
            }
        }
    }
    if (!m_queue.empty())
    {
        message = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    if (m_quitPosted)
    {
        m_quitPosted = false;
        message = make(m_main, eMessage::Quit, m_quitCode);
        return true;
    }
    return false;
}

void cSdlWindowSystem::postMessage(const sMessage& message)
{
    m_queue.push_back(message);
}

void cSdlWindowSystem::postQuit(Int code)
{
    m_quitPosted = true;
    m_quitCode = code;
}

void cSdlWindowSystem::defaultProcess(const sMessage& message)
{
    if (message.type != eMessage::SysCommand)
        return;
    switch (static_cast<eSysCommand>(message.value))
    {
    case eSysCommand::Minimize:
        if (!isMinimized(message.window))
            minimize(message.window);
        break;
    case eSysCommand::Restore:
        if (isMinimized(message.window))
            restore(message.window);
        break;
    default:
        break;
    }
}

void cSdlWindowSystem::getCursorScreenPos(Int& x, Int& y)
{
    x = y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // Over one of our windows, its own motion events place the cursor. The desktop-wide state is kept from raw
    // input events, which synthetic input (XTest, pointer warps) does not always bring, and then stays behind.
    if (SDL_Window* focus = SDL_GetMouseFocus())
    {
        int windowX = 0, windowY = 0;
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(focus, &windowX, &windowY);
        x += windowX;
        y += windowY;
        return;
    }
    SDL_GetGlobalMouseState(&x, &y);
}

void cSdlWindowSystem::getClientOrigin(WindowId window, Int& x, Int& y)
{
    x = y = 0;
    if (SDL_Window* handle = find(window))
        SDL_GetWindowPosition(handle, &x, &y);
}

void cSdlWindowSystem::setSystemCursorVisible(Bool visible)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void cSdlWindowSystem::showMessageBox(const String& caption, const String& text)
{
    // The error stream first: the text is kept there whatever becomes of the box.
    std::fprintf(stderr, "%s:\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    // Automated runs set KAVORIM_REPORT_TO_STDERR so that a report never waits for a click; a program asked to
    // stop shows no box either.
    const char* toStderr = std::getenv("KAVORIM_REPORT_TO_STDERR");
    if ((toStderr == nullptr || *toStderr == '\0' || *toStderr == '0') && !stopRequested() && ensureVideo())
    {
        // The box does not break lines itself: the text is broken for the screen, at an assumed width of a
        // character that is wider than the box's font draws, and a margin for the box's frame.
        constexpr int characterWidth = 10;
        constexpr int margin = 120;
        SDL_Rect screen{0, 0, 1024, 768};
        if (SDL_GetDisplayBounds(0, &screen) != 0 || screen.w < 2 * margin)
            screen.w = 1024;
        const size_t columns = static_cast<size_t>(std::max(40, (screen.w - margin) / characterWidth));
        // The report is single-byte text; SDL takes UTF-8.
        String body = wstringToUtf8(toWString(wrapLines(text, columns)));
        String title = wstringToUtf8(toWString(caption));
        // A stop signal while the box is up ends the program, and the box, at once.
        std::snprintf(g_childrenFile, sizeof(g_childrenFile), "/proc/%d/task/%d/children", static_cast<int>(getpid()),
                      static_cast<int>(gettid()));
        g_childrenBeforeCount = readChildren(g_childrenBefore, maxChildren);
        g_reportShown = 1;
        if (stopRequested())
            _exit(1);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), body.c_str(), nullptr);
        g_reportShown = 0;
    }
}

} // namespace Platform::sdl
