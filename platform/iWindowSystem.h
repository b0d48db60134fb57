#pragma once
// The window, its message queue, the cursor and the message box. One thread only.
#include "engine/core/Types.h"
#include "platform/sMessage.h"

namespace Platform
{

class iWindowSystem
{
public:
    virtual ~iWindowSystem() = default;

    // Connects to the display the program's windows go on; call before anything else of the display. False, with
    // the reason, when no display can be used (no display server, or none the program may draw on): nothing can
    // be shown then. Repeated calls give the first answer.
    virtual Bool openDisplay(String& reason) = 0;
    // From now on the process's stop requests (SIGTERM, SIGINT, SIGHUP) become a quit that peekMessage reports, as
    // often as they come; while the fatal-error box is up they end the process at once. Called first thing, so that
    // no request finds the default action; later calls change nothing.
    virtual void watchStopSignals() = 0;
    // Closes the display connection and what the graphics library keeps on it, once the program is done with its
    // windows and before the process's exit handlers run: the graphics library stops its own threads from one of
    // those handlers, and a display closed after that can wait for them for ever. Nothing is shown afterwards.
    virtual void closeDisplay() {}
    // Creates a hidden top-level window; the renderer sizes and shows it. Returns 0 on failure.
    virtual WindowId createWindow(const WString& className, const WString& title) = 0;
    // Why the last window that could not be created was not, as the system words it.
    virtual String windowFailure() = 0;
    virtual void destroyWindow(WindowId window) = 0;
    // Shows the window. Before the first peekMessage the window (and a raise of it) waits until that call: the
    // screen gets no window that nobody answers yet.
    virtual void showWindow(WindowId window) = 0;
    // Client size in pixels.
    virtual void setClientSize(WindowId window, Int width, Int height) = 0;
    virtual void getClientSize(WindowId window, Int& width, Int& height) = 0;
    virtual void setFullscreen(WindowId window, Bool fullscreen) = 0;
    virtual Bool isMinimized(WindowId window) = 0;
    virtual void minimize(WindowId window) = 0;
    virtual void restore(WindowId window) = 0;
    virtual void maximize(WindowId window) = 0;
    // Brings the window to the foreground.
    virtual void raise(WindowId window) = 0;

    // Takes one message without waiting. Quit is reported only once nothing else waits.
    virtual Bool peekMessage(sMessage& message) = 0;
    virtual void postMessage(const sMessage& message) = 0;
    virtual void postQuit(Int code) = 0;
    // What the system does with a message the window procedure passes on (minimise, restore, maximise).
    virtual void defaultProcess(const sMessage& message) = 0;

    // The cursor in screen pixels, not clamped to the window.
    virtual void getCursorScreenPos(Int& x, Int& y) = 0;
    // The client area's top-left corner in screen pixels.
    virtual void getClientOrigin(WindowId window, Int& x, Int& y) = 0;
    virtual void setSystemCursorVisible(Bool visible) = 0;

    // A blocking warning box with an OK button. The text also goes to the error stream, so it is seen (and kept by
    // whoever started the program) also where no box can be shown.
    virtual void showMessageBox(const String& caption, const String& text) = 0;
};

} // namespace Platform
