#pragma once
// Key-code tables: SDL keys to the virtual-key codes of key-down messages.
#include <SDL.h>

namespace Platform::sdl
{

// The virtual-key code of a key, or 0 when it has none.
int toVirtualKey(SDL_Keycode key, SDL_Scancode scancode);

} // namespace Platform::sdl
