// The window procedure: what each window message does to the engine's singletons.
#include "engine/core/Guard.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/input/cInput.h"
#include "engine/input/cZoomManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "platform/Platform.h"

using Platform::eMessage;
using Platform::eSysCommand;
using Platform::sMessage;

namespace
{

// The value returned after a message has been handed to the window system's default processing.
constexpr Long passedOn = 0;

Platform::iWindowSystem& windows()
{
    return Platform::windows();
}

// Each helper below does nothing while its singleton does not exist, so messages arriving before
// the engine is built or after it is torn down only pass through.
void pause(Bool paused)
{
    if (auto* logic = cLogic::getInstance())
        logic->setPaused(paused);
}

void pauseSound(Bool paused)
{
    if (auto* sound = cSoundManager::getInstance())
        sound->pauseAllWithMusic(paused);
}

void setMinimized(Bool minimized)
{
    if (auto* logic = cLogic::getInstance())
        logic->setMinimized(minimized);
}

void acquire(Bool acquired)
{
    if (auto* input = cInput::getInstance())
    {
        if (acquired)
            input->acquireDevices();
        else
            input->unacquireDevices();
    }
}

Bool isFullscreen()
{
    auto* graphics = cGraphics::getInstance();
    return graphics != nullptr && graphics->isFullscreen();
}

// The window sends itself a system command: the procedure runs at once, inside the caller.
void sendSysCommand(Platform::WindowId window, eSysCommand command)
{
    sMessage message;
    message.window = window;
    message.type = eMessage::SysCommand;
    message.value = static_cast<std::int64_t>(command);
    windowProcedure(message);
}

Long defaultProcess(const sMessage& message)
{
    windows().defaultProcess(message);
    return passedOn;
}

// In fullscreen the window is minimized and both the game and the sound are paused. In a window
// the game pauses and a redraw is marked pending, and the sound is paused only when a cLogic
// exists and is not loading.
void onDeactivate(const sMessage& message)
{
    acquire(false);
    if (isFullscreen())
    {
        sendSysCommand(message.window, eSysCommand::Minimize);
        pause(true);
        pauseSound(true);
        return;
    }
    pause(true);
    auto* logic = cLogic::getInstance();
    if (cGraphics::getInstance() != nullptr && logic != nullptr)
        logic->redrawPending = true;
    if (logic != nullptr && !logic->loading)
        pauseSound(true);
}

Long onActivate(const sMessage& message)
{
    // A value of 0 means the window lost activation, 1 or 2 means it gained it, and any other
    // value goes only to default processing.
    if (message.value == 0)
    {
        onDeactivate(message);
        return defaultProcess(message);
    }
    if (message.value == 1 || message.value == 2)
    {
        acquire(true);
        pause(false);
        pauseSound(false);
        setMinimized(false);
    }
    return defaultProcess(message);
}

// Any value other than 1 counts as the application losing focus. Regaining it while minimized
// keeps everything paused; otherwise the window is raised and input, game and sound resume.
Long onActivateApp(const sMessage& message)
{
    if (message.value != 1)
    {
        acquire(false);
        if (isFullscreen())
            sendSysCommand(message.window, eSysCommand::Minimize);
        pause(true);
        pauseSound(true);
    }
    else if (windows().isMinimized(message.window))
    {
        setMinimized(true);
        pause(true);
        pauseSound(true);
    }
    else
    {
        windows().raise(message.window);
        setMinimized(false);
        acquire(true);
        pause(false);
        pauseSound(false);
    }
    return defaultProcess(message);
}

// With a cLogic the exit goes through requestExit; without one the quit message is posted at once
// so the message loop ends. Neither path calls default processing.
Long onClose()
{
    if (auto* logic = cLogic::getInstance())
        logic->requestExit();
    else
        windows().postQuit(0);
    return 0;
}

// Switches to fullscreen only when the constants allow it and the settings are windowed. A missing
// cConstants leaves only_windowed false, which allows fullscreen.
void askForFullscreen()
{
    auto* settings = cSettings::getInstance();
    auto* graphics = cGraphics::getInstance();
    if (settings == nullptr || graphics == nullptr)
        return;
    Bool onlyWindowed = false;
    Bool fullscreen = false;
    if (auto* constants = cConstants::getInstance())
        constants->getPropertyT("graphics", "only_windowed", onlyWindowed);
    settings->getPropertyT("graphics", "fullscreen", fullscreen);
    if (!onlyWindowed && !fullscreen)
    {
        settings->setPropertyT("graphics", "fullscreen", true);
        graphics->setNeedReset(true);
    }
}

Long onSysCommand(const sMessage& message)
{
    switch (static_cast<eSysCommand>(message.value))
    {
    // The key-menu command is answered with 0 and never reaches default processing.
    case eSysCommand::KeyMenu:
        return 0;
    case eSysCommand::Minimize:
        setMinimized(true);
        return defaultProcess(message);
    case eSysCommand::Restore:
        setMinimized(false);
        pauseSound(false);
        return defaultProcess(message);
    case eSysCommand::Maximize:
        // A maximize from the minimized state first restores the window; that restore runs
        // synchronously through windowProcedure before fullscreen is asked for.
        if (windows().isMinimized(message.window))
            sendSysCommand(message.window, eSysCommand::Restore);
        setMinimized(false);
        pauseSound(false);
        askForFullscreen();
        return defaultProcess(message);
    default:
        return defaultProcess(message);
    }
}

Long onMouseWheel(const sMessage& message)
{
    // The low 16 bits of value are the signed wheel delta, and dividing by 120 gives notches, so
    // -240 gives a step of -2. The screen position becomes a client position by subtracting the
    // client origin.
    Float step = static_cast<Float>(static_cast<std::int16_t>(message.value)) / 120.0f;
    Int x = message.x;
    Int y = message.y;
    Int originX = 0;
    Int originY = 0;
    windows().getClientOrigin(message.window, originX, originY);
    cZoomManager::notify(Vector2(static_cast<Float>(x - originX), static_cast<Float>(y - originY)), step);
    return 0;
}

// A second start of the program asks this one to come forward.
Long onBringForward(const sMessage& message)
{
    if (windows().isMinimized(message.window))
        sendSysCommand(message.window, eSysCommand::Restore);
    else
        windows().raise(message.window);
    return 0;
}

} // namespace

// Every message runs inside a guard labelled with the procedure's signature, so a failure in any
// handler reaches the trace with that line. Activation and close add an inner label of their own.
Long windowProcedure(const sMessage& message)
{
    return Engine::guard("LRESULT __stdcall WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)",
                         [&]() -> Long {
                             // Any message may come with a change the frame's own content does not show (the
                             // picture exposed, resized or covered, focus gained): the next frame is drawn
                             // whatever it holds.
                             if (auto* graphics = cGraphics::getInstance())
                                 graphics->requestRedraw();
                             switch (message.type)
                             {
                             case eMessage::Activate:
                                 return Engine::guard("ACTIV", [&] { return onActivate(message); });
                             case eMessage::ActivateApp:
                                 return Engine::guard("ACTIV_AP", [&] { return onActivateApp(message); });
                             case eMessage::Close:
                                 return Engine::guard("0x0002", [&] { return onClose(); });
                             case eMessage::SysCommand:
                                 return onSysCommand(message);
                             case eMessage::SysKeyDown:
                                 // Enter arriving as a system key toggles fullscreen, and the
                                 // message still goes on to default processing.
                                 if (message.value == Platform::vk::enter)
                                     if (auto* engine = cEngineBase::getInstance())
                                         engine->toggleFullscreen();
                                 return defaultProcess(message);
                             case eMessage::KeyDown:
                                 // Key and character messages are queued into cInput and answered
                                 // with 0, so default processing never sees them.
                                 if (auto* input = cInput::getInstance())
                                     input->insertKey(static_cast<UInt>(message.value));
                                 return 0;
                             case eMessage::Char:
                                 if (auto* input = cInput::getInstance())
                                     input->insertChar(static_cast<char16_t>(message.value));
                                 return 0;
                             case eMessage::MouseWheel:
                                 return onMouseWheel(message);
                             case eMessage::MouseMove:
                             // These messages are ignored. SetCursor is answered with 1 and also
                             // never reaches default processing.
                             case eMessage::NcDoubleClick:
                                 return 0;
                             case eMessage::SetCursor:
                                 return 1;
                             case eMessage::BringForward:
                                 return onBringForward(message);
                             default:
                                 return defaultProcess(message);
                             }
                         });
}
