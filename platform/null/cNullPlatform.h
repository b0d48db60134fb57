#pragma once
// Test backends: a scripted window system and message queue, a manual clock, a settable system.
// Not implemented: real windows, real time, real processes; everything here is observable by tests.
#include "platform/Platform.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

namespace Platform
{

class cNullWindowSystem : public iWindowSystem
{
public:
    struct sWindow
    {
        WString className;
        WString title;
        Bool shown = false;
        Bool minimized = false;
        Bool maximized = false;
        Bool fullscreen = false;
        Int width = 0;
        Int height = 0;
        Int raised = 0;
    };

    Bool openDisplay(String& reason) override
    {
        ++displayOpens;
        reason = displayFailure;
        return displayFailure.empty();
    }
    // The process's signals are left alone: a test's stop requests are scripted quit messages.
    void watchStopSignals() override {}
    WindowId createWindow(const WString& className, const WString& title) override;
    String windowFailure() override { return windowFailureText; }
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
    void setSystemCursorVisible(Bool visible) override { cursorVisible = visible; }
    void showMessageBox(const String& caption, const String& text) override;

    // What tests inspect and set.
    // A display that cannot be opened, with this reason; empty: the display opens.
    String displayFailure;
    Int displayOpens = 0;
    // A window that cannot be created, with this reason; empty: windows are created.
    String windowFailureText;
    std::map<WindowId, sWindow> windows;
    std::vector<WindowId> destroyed;
    std::deque<sMessage> queue;
    std::vector<sMessage> defaulted;
    std::vector<std::pair<String, String>> messageBoxes;
    Bool quitPosted = false;
    Int quitCode = 0;
    Int cursorX = 0;
    Int cursorY = 0;
    Int originX = 0;
    Int originY = 0;
    Bool cursorVisible = true;

private:
    WindowId m_next = 1;
};

class cNullClock : public iClock
{
public:
    UInt milliseconds() override { return now; }
    // Sleeping moves the clock on, so paced loops run at once.
    void sleep(UInt ms) override
    {
        now += ms;
        slept += ms;
    }
    void yield() override { ++yields; }
    LongLong wallSeconds() override { return wall; }

    UInt now = 0;
    UInt slept = 0;
    Int yields = 0;
    LongLong wall = 0;
};

// Thrown by cNullSystem::exitProcess so tests can see the code.
struct sProcessExit
{
    Int code;
};

class cNullSystem : public iSystem
{
public:
    WString programPath() override { return program; }
    WString appDataFolder() override { return appData; }
    WString fileVersion() override { return version; }
    String lastErrorText() override { return lastError; }
    // Runs the action and answers with the scripted errorOutput.
    String captureErrorOutput(const std::function<void()>& action) override
    {
        action();
        return errorOutput;
    }
    Bool claimSingleInstance(const WString& key) override;
    void signalRunningInstance(const WString& key) override { signalled.push_back(key); }
    // Records the code, then throws so the caller's code does not go on.
    [[noreturn]] void exitProcess(Int code) override
    {
        exitCode = code;
        throw sProcessExit{code};
    }
    Bool openWithShell(const String& target) override
    {
        opened.push_back(target);
        return true;
    }
    // Counts the calls; the memory stays where it is.
    void returnFreedMemory() override { ++freedMemoryReturns; }

    WString program = u"/opt/game/kavorim";
    WString appData;
    WString version = u"1.0";
    String lastError;
    String errorOutput;
    std::set<WString> runningInstances;
    std::vector<WString> signalled;
    std::vector<String> opened;
    Int exitCode = -1;
    Int freedMemoryReturns = 0;
};

} // namespace Platform
