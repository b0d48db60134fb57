#pragma once
// The SDL event pump shared by the SDL backends: the window system translates events into messages, and
// other backends (the input devices) see every event at the moment it is polled.
#include <SDL.h>

#include <functional>

namespace Platform::sdl
{

using fEventListener = std::function<void(const SDL_Event&)>;

// Listeners are called in the order added, before the event is translated into messages.
int addEventListener(fEventListener listener);
void removeEventListener(int id);
void notifyEventListeners(const SDL_Event& event);

// Settles how SDL starts, before any part of it does: the video drivers it may use (unless the user named one
// in SDL_VIDEODRIVER) and no signal handlers of its own. Safe to call many times.
void prepareSdl();
// Starts SDL's video and event subsystems once; false when no display can be opened (SDL_GetError tells why).
bool ensureVideo();
// True once SIGTERM, SIGINT or SIGHUP asked the program to stop; see cSdlWindowSystem.
bool stopRequested();

} // namespace Platform::sdl
