#pragma once
// A window that is to start in full screen, told so before it is first shown.

struct SDL_Window;

namespace Platform::gl
{

// Marks a window that has not been shown yet as full screen for the window manager, so that it is mapped in full
// screen at once rather than framed at its own size first and turned to full screen a moment later. False on a
// video driver other than x11 or when the window cannot be reached; the switch after showing then does it alone.
bool markFullscreenBeforeShowing(SDL_Window* window);

} // namespace Platform::gl
