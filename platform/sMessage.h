#pragma once
// The messages the engine's window procedure handles, as our own records. The backends translate their
// native events into these in one place.
#include <cstdint>

namespace Platform
{

// A window as the engine sees it; 0 is no window.
using WindowId = std::uintptr_t;

enum class eMessage
{
    Quit,
    Activate,    // value: 0 deactivated, 1 or 2 activated, larger: ignored (minimised state in the high word)
    ActivateApp, // value: 1 this application becomes active, else another one does
    Close,
    SysCommand, // value: an eSysCommand
    SysKeyDown, // value: virtual-key code
    KeyDown,    // value: virtual-key code
    Char,       // value: one UTF-16 code unit
    MouseWheel, // value: signed wheel delta, 120 per notch; x, y: cursor in screen pixels
    MouseMove,
    NcDoubleClick, // a double click on the title bar
    SetCursor,
    Move,
    Size,
    BringForward, // a second start of the program asks this one to come forward
    Expose,       // the window's picture was lost (uncovered, mapped again) and must be drawn again
};

enum class eSysCommand
{
    KeyMenu = 1,
    Minimize,
    Restore,
    Maximize,
    Other,
};

struct sMessage
{
    WindowId window = 0;
    eMessage type = eMessage::Quit;
    std::int64_t value = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Virtual-key codes the engine compares against.
namespace vk
{
constexpr int back = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int escape = 27;
} // namespace vk

} // namespace Platform
