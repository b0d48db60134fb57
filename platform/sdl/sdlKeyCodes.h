#pragma once
// Key-code tables: SDL keys to the virtual-key codes of key-down messages, and SDL scancodes to the input
// layer's key codes (PC set-1 scan codes, 0-255).
#include <SDL.h>

namespace Platform::sdl
{

// The virtual-key code of a key, or 0 when it has none.
int toVirtualKey(SDL_Keycode key, SDL_Scancode scancode);

// The input layer's key code of a physical key (1 Escape, 28 Enter, 56 left Alt, ...), or 0 when it has none.
int toInputKeyCode(SDL_Scancode scancode);

} // namespace Platform::sdl
