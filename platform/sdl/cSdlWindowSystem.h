#pragma once
// The window system over SDL2: one message per SDL event, translated in translateEvent.
#include "platform/iWindowSystem.h"

#include <SDL.h>

#include <deque>

namespace Platform::sdl
{

class cSdlWindowSystem : public iWindowSystem
{
public:
    ~cSdlWindowSystem() override;
    void closeDisplay() override;

    Bool openDisplay(String& reason) override;
    void watchStopSignals() override;
    WindowId createWindow(const WString& className, const WString& title) override;
    String windowFailure() override { return m_windowFailure; }
    void destroyWindow(WindowId window) override;
    void showWindow(WindowId window) override;
    void setClientSize(WindowId window, Int width, Int height) override;
    void getClientSize(WindowId window, Int& width, Int& height) override;
    void setFullscreen(WindowId window, Bool fullscreen) override;
    Bool isMinimized(WindowId window) override;
    void minimize(WindowId window) override;
    void restore(WindowId window) override;
    void maximize(WindowId window) override;
    void raise(WindowId window) override;
    Bool peekMessage(sMessage& message) override;
    void postMessage(const sMessage& message) override;
    void postQuit(Int code) override;
    void defaultProcess(const sMessage& message) override;
    void getCursorScreenPos(Int& x, Int& y) override;
    void getClientOrigin(WindowId window, Int& x, Int& y) override;
    void setSystemCursorVisible(Bool visible) override;
    void showMessageBox(const String& caption, const String& text) override;

    // Appends the messages one SDL event stands for.
    static void translateEvent(const SDL_Event& event, WindowId window, std::deque<sMessage>& out);

private:
    SDL_Window* find(WindowId window) const;

    std::deque<sMessage> m_queue;
    WindowId m_main = 0;
    Bool m_quitPosted = false;
    // A stop signal has been turned into a quit.
    Bool m_stopSeen = false;
    // Messages have been asked for; until then a window to show (and raise) waits here.
    Bool m_reading = false;
    WindowId m_pendingShow = 0;
    Bool m_pendingRaise = false;
    String m_windowFailure;
    Int m_quitCode = 0;
};

} // namespace Platform::sdl
