#pragma once
// The frame the window manager will put around a window that has not been shown yet.

struct SDL_Window;

namespace Platform::gl
{

// The sides of the frame in pixels, asked of the window manager before the window is shown: false on a video driver
// other than x11, without a window manager that answers such requests, or when no answer comes within three
// seconds. A window that starts in full screen is never shown framed, yet whether a framed window of its size fits
// the desktop must be known when the player asks for one.
bool estimateFrame(SDL_Window* window, int& left, int& top, int& right, int& bottom);

} // namespace Platform::gl
