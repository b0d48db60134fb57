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

// Starts SDL's video and event subsystems once; false when no display can be opened.
bool ensureVideo();

} // namespace Platform::sdl
