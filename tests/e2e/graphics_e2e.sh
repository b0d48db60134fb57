#!/usr/bin/env bash
# The real program on Xvfb with Mesa's OpenGL: frames are cleared to the background colour and presented, Alt+Enter
# switches to full screen and back, resizing, minimising and restoring keep the device, and a device that cannot
# be made ends in the fatal report. The screen is read back through xsession.sh's sampler.
E2E_SCREEN=1024x768
source "$(dirname "$0")/xsession.sh"
stage_app "$GAME"
# A background colour of our own, so that the cleared frame stands out from the black desktop.
sed -i 's|<graphics |<graphics back_color="FF3366CC" |' "$E2E_DATA/sys/constants.xml"
grep -q 'back_color="FF3366CC"' "$E2E_DATA/sys/constants.xml" || { echo "constants not prepared"; exit 1; }
# Nothing is drawn over the cleared frame: no backdrop, no logos, no module screens.
rm -f "$E2E_DATA/Application.xml" "$E2E_DATA/Modules/"*.xml
echo '<MainMenu/>' >"$E2E_DATA/MainMenu/MainMenu.xml"
echo '<NewUser/>' >"$E2E_DATA/UI/NewUser.xml"
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
cd "$E2E_DIR/cwd"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
# Waits up to two minutes for the window to reach a size.
wait_geometry() {
    for _ in $(seq 1200); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
    return 1
}
# The window's pixel at (x, y) shows the background colour within two minutes.
expect_clear() {
    for _ in $(seq 1200); do [ "$(window_pixel "$window" "$1" "$2")" = "3366CC" ] && return 0; sleep 0.1; done
    fail "$3: pixel $1,$2 of the window is $(window_pixel "$window" "$1" "$2"), not the background colour"
}
# The screen's pixel at (x, y) shows the background colour within two minutes.
expect_clear_screen() {
    for _ in $(seq 1200); do [ "$(screen_pixel "$1" "$2")" = "3366CC" ] && return 0; sleep 0.1; done
    fail "$3: pixel $1,$2 of the screen is $(screen_pixel "$1" "$2"), not the background colour"
}
alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "$1: the program has ended"; }

start_game
window=$(wait_window "Colour Cascade") || { echo "no window"; cat "$E2E_DIR/game.out"; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true

wait_geometry 800x600 || fail "window is $(geometry), not 800x600"
expect_clear 400 300 "window"
[ "$(screen_pixel 2 2)" != "3366CC" ] || fail "the desktop outside the window shows the background colour"

xdotool key --window "$window" alt+Return
wait_geometry 1024x768 || fail "full screen is $(geometry), not 1024x768"
expect_clear_screen 2 2 "full screen, top left"
expect_clear_screen 1021 765 "full screen, bottom right"

xdotool key --window "$window" alt+Return
wait_geometry 800x600 || fail "back in a window at $(geometry), not 800x600"
for _ in $(seq 1200); do [ "$(screen_pixel 2 2)" != "3366CC" ] && break; sleep 0.1; done
[ "$(screen_pixel 2 2)" != "3366CC" ] || fail "after full screen the desktop still shows the background colour"
expect_clear 400 300 "back in a window"

xdotool windowsize "$window" 640 480
wait_geometry 640x480 || fail "resized window is $(geometry)"
expect_clear 320 240 "resized window"
alive "after resizing"

# Minimised, the program saves its settings: once they are there it has taken the minimising in.
saved="$XDG_DATA_HOME/ColourCascade/sys/settings.xml"
rm -f "$saved"
xdotool windowminimize --sync "$window"
for _ in $(seq 1200); do [ -f "$saved" ] && break; sleep 0.1; done
[ -f "$saved" ] || fail "minimising was not taken in (no settings saved)"
alive "while minimised"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
expect_clear 20 20 "restored window"
alive "after restoring"

kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
GAME_PIDS=""
if grep -q "Error" "$E2E_DIR/game.out"; then
    fail "the program reported an error"
    cat "$E2E_DIR/game.out"
fi

# A device that cannot be made is reported with its reason, not a crash.
status=0
MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 timeout 300 "$GAME" -data "$(basename "$E2E_DATA")" \
    >"$E2E_DIR/bad.txt" 2>&1 || status=$?
[ $status -lt 124 ] || fail "without a usable device the program did not end ($status)"
grep -q "CreateDevice(...)" "$E2E_DIR/bad.txt" || fail "no device report"
cat "$E2E_DIR/bad.txt"

echo "$failures failed"
[ $failures -eq 0 ]
