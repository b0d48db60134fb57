/*
 * Keeps every window, message and system call in memory so tests can script them and then inspect
 * the results. Windows live in a map under ids counted up from m_next. Queued messages come out of
 * peekMessage in order, and a posted quit comes out only after the queue is empty. Destroyed ids,
 * default-processed messages and message boxes are appended to lists, and claimed instance keys
 * are kept in a set. The three factories at the end return these backends in place of real ones.
 */
#include "platform/null/cNullPlatform.h"

#include <cstdio>

namespace Platform
{

WindowId cNullWindowSystem::createWindow(const WString& className, const WString& title)
{
    // A non-empty windowFailureText makes creation fail with id 0, which no window gets because
    // m_next starts at 1.
    if (!windowFailureText.empty())
        return 0;
    // Ids only count up, so an id is not handed out again after destroyWindow.
    WindowId id = m_next++;
    windows[id] = sWindow{className, title};
    return id;
}

void cNullWindowSystem::destroyWindow(WindowId window)
{
    windows.erase(window);
    // Each destroy is logged, including ids that were never created or were already destroyed.
    destroyed.push_back(window);
}

void cNullWindowSystem::showWindow(WindowId window)
{
    // operator[] adds a default sWindow for an unknown id, and the other setters below do the
    // same.
    windows[window].shown = true;
}

void cNullWindowSystem::setClientSize(WindowId window, Int width, Int height)
{
    windows[window].width = width;
    windows[window].height = height;
}

void cNullWindowSystem::getClientSize(WindowId window, Int& width, Int& height)
{
    // find is used here instead of operator[], so an unknown id reads as 0 by 0 and no entry is
    // added.
    auto found = windows.find(window);
    width = found != windows.end() ? found->second.width : 0;
    height = found != windows.end() ? found->second.height : 0;
}

void cNullWindowSystem::setFullscreen(WindowId window, Bool fullscreen)
{
    windows[window].fullscreen = fullscreen;
}

Bool cNullWindowSystem::isMinimized(WindowId window)
{
    auto found = windows.find(window);
    return found != windows.end() && found->second.minimized;
}

void cNullWindowSystem::minimize(WindowId window)
{
    windows[window].minimized = true;
}

void cNullWindowSystem::restore(WindowId window)
{
    windows[window].minimized = false;
    windows[window].maximized = false;
}

void cNullWindowSystem::maximize(WindowId window)
{
    windows[window].minimized = false;
    windows[window].maximized = true;
}

void cNullWindowSystem::raise(WindowId window)
{
    ++windows[window].raised;
}

Bool cNullWindowSystem::peekMessage(sMessage& message)
{
    // Queued messages come first. After post A, postQuit(3), post B, the calls yield A, then B,
    // then Quit with value 3, then false.
    if (!queue.empty())
    {
        message = queue.front();
        queue.pop_front();
        return true;
    }
    if (quitPosted)
    {
        // Clearing the flag delivers the quit once, and a second postQuit before it is read only
        // replaces the code.
        quitPosted = false;
        message = sMessage{};
        message.type = eMessage::Quit;
        message.value = quitCode;
        return true;
    }
    return false;
}

void cNullWindowSystem::postMessage(const sMessage& message)
{
    queue.push_back(message);
}

void cNullWindowSystem::postQuit(Int code)
{
    quitPosted = true;
    quitCode = code;
}

void cNullWindowSystem::defaultProcess(const sMessage& message)
{
    // Every message is logged, including those that are not system commands and commands that are
    // ignored below.
    defaulted.push_back(message);
    if (message.type != eMessage::SysCommand)
        return;
    switch (static_cast<eSysCommand>(message.value))
    {
    case eSysCommand::Minimize:
        minimize(message.window);
        break;
    case eSysCommand::Restore:
        restore(message.window);
        break;
    case eSysCommand::Maximize:
        maximize(message.window);
        break;
    default:
        break;
    }
}

void cNullWindowSystem::getCursorScreenPos(Int& x, Int& y)
{
    x = cursorX;
    y = cursorY;
}

// Every window reports the same origin, since the window id is ignored.
void cNullWindowSystem::getClientOrigin(WindowId, Int& x, Int& y)
{
    x = originX;
    y = originY;
}

void cNullWindowSystem::showMessageBox(const String& caption, const String& text)
{
    messageBoxes.emplace_back(caption, text);
}

Bool cNullSystem::claimSingleInstance(const WString& key)
{
    // The set's insert reports false for a key it already holds, so a second claim of the same key
    // fails; keys are never removed.
    return runningInstances.insert(key).second;
}

// The factories each return a new backend with its test fields at their defaults.
std::unique_ptr<iWindowSystem> createWindowSystem()
{
    return std::make_unique<cNullWindowSystem>();
}

std::unique_ptr<iClock> createClock()
{
    return std::make_unique<cNullClock>();
}

std::unique_ptr<iSystem> createSystem()
{
    return std::make_unique<cNullSystem>();
}

} // namespace Platform
