#pragma once
// The input control codes by name: the one place that spells them out. Handlers are bound to these codes
// (cInput::bind); layouts and saved key bindings hold the same numbers, so the values never change.
#include "engine/core/Types.h"

// An input control code, 0 to 1100: 0-255 key released (the key code), 256-511 key pressed, 512-519 mouse
// button released, 520-527 pressed (512/520 the primary button), 528/529/530 mouse X/Y/wheel, 1024-1055
// joystick button released, 1056-1087 pressed, 1088-1095 joystick axes and sliders, 1096-1099 hats, 1100 any
// key, mouse-button or joystick-button event.
using eControl = Int;

namespace Control
{

// Key codes: the keyboard's PC set-1 scan codes; the code itself stands for the key released.
namespace key
{
constexpr eControl escape = 1;
constexpr eControl back = 14;
constexpr eControl tab = 15;
constexpr eControl enter = 28;
constexpr eControl leftControl = 29;
constexpr eControl leftShift = 42;
constexpr eControl rightShift = 54;
constexpr eControl leftAlt = 56;
constexpr eControl space = 57;
constexpr eControl f1 = 59;
constexpr eControl f10 = 68;
constexpr eControl f11 = 87;
constexpr eControl f12 = 88;
constexpr eControl numpadEnter = 156;
constexpr eControl rightControl = 157;
constexpr eControl rightAlt = 184;
constexpr eControl home = 199;
constexpr eControl up = 200;
constexpr eControl pageUp = 201;
constexpr eControl left = 203;
constexpr eControl right = 205;
constexpr eControl end = 207;
constexpr eControl down = 208;
constexpr eControl pageDown = 209;
constexpr eControl insert = 210;
constexpr eControl del = 211;
} // namespace key

// A key's code stands for its release; this much added, for its press.
constexpr eControl keyPressedOffset = 256;
constexpr eControl keyPressed(eControl key)
{
    return key + keyPressedOffset;
}

// Mouse buttons b = 0..7 (0 the primary, 1 the secondary after the desktop's button swap).
constexpr eControl mouseReleasedFirst = 512;
constexpr eControl mousePressedFirst = 520;
constexpr eControl mouseReleased(Int button)
{
    return mouseReleasedFirst + button;
}
constexpr eControl mousePressed(Int button)
{
    return mousePressedFirst + button;
}
constexpr eControl primaryReleased = mouseReleased(0);
constexpr eControl secondaryReleased = mouseReleased(1);
constexpr eControl primaryPressed = mousePressed(0);
constexpr eControl secondaryPressed = mousePressed(1);

// Mouse motion, delivered to mouse handlers with the distance moved (the wheel: 120 a notch).
constexpr eControl mouseX = 528;
constexpr eControl mouseY = 529;
constexpr eControl mouseWheel = 530;

// Joystick buttons n = 0..31, then the six axes and two sliders, then the four hats.
constexpr eControl joystickReleasedFirst = 1024;
constexpr eControl joystickPressedFirst = 1056;
constexpr eControl joystickAxisFirst = 1088;
constexpr eControl joystickHatFirst = 1096;
constexpr eControl joystickReleased(Int button)
{
    return joystickReleasedFirst + button;
}
constexpr eControl joystickPressed(Int button)
{
    return joystickPressedFirst + button;
}

// Any key, mouse-button or joystick-button event, after the event's own code.
constexpr eControl any = 1100;
// Codes run from 0 to count - 1.
constexpr eControl count = 1101;

} // namespace Control
