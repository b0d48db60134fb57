#!/usr/bin/env bash
# The UI under Xvfb, driven frame by frame: the test screen of pictures and buttons drawn by the real engine on the
# GL device. Moves and clicks sent with xdotool change the buttons' states and run their callbacks, the presented
# frame shows each state's tint at the button's centre, the masked button ignores its transparent corner over half
# a second of program time, and a button that deletes itself from its click callback leaves the program running.
GAME=$1
source "$(dirname "$0")/xsession.sh"
DRIVER="$E2E_BUILD/ui_probe"
[ -x "$DRIVER" ] || { echo "no ui_probe in $E2E_BUILD"; exit 77; }
[ -f "$E2E_DATA/UI/TestScreen.xml" ] || { echo "no test screen in the end-to-end data folder $E2E_DATA"; exit 1; }
cd "$E2E_DIR/cwd"

# colour BUTTON STATE: the last colour the probe read back for the button in that state, as "R G B" in decimal.
colour() {
    local hex
    hex=$(events | grep "^shown $1 $2 " | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no colour of $1 in state $2"
    echo "$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))"
}

start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window"
wait_event "shown A 1 [0-9A-F]*"

# Button A: hover, press, release inside.
point 180 300
wait_event "hover A"
wait_event "shown A 2 [0-9A-F]*"
press 180 300
wait_event "press A"
wait_event "shown A 3 [0-9A-F]*"
release
wait_event "click A"
wait_events "state A 2" 2

# Button B is hit-tested by its picture: its transparent corner is not the button. (The cursor may have started
# over B, so its hovers are counted.)
hovers=$(events | grep -cx "hover B" || true)
point 305 269
wait_event "unhover A"
frames 30
[ "$(events | grep -cx "hover B" || true)" -eq "$hovers" ] || fail "the transparent corner of B hovers it"
point 400 300
wait_events "hover B" $((hovers + 1))

# Button C deletes itself from its click callback; the program goes on.
point 620 300
wait_event "hover C"
mouse_click 1
wait_event "click C"
wait_event "deleted C"
point 180 300
wait_events "hover A" 2
frames 20
send frame "$E2E_DIR/frame.png"
expect "(un)?saved .*"
colours=("$(colour A 1)" "$(colour A 2)" "$(colour A 3)")
close_window

# The frame read back shows each state's tint over the button's green: white (normal), yellow (hover), blue
# (pressed).
read -r r g b <<<"${colours[0]}"
[ "$g" -gt $((r + 40)) ] && [ "$b" -gt 30 ] || fail "normal A is $r $g $b"
read -r r g b <<<"${colours[1]}"
[ "$g" -gt 100 ] && [ "$b" -lt 10 ] || fail "hovered A is $r $g $b"
read -r r g b <<<"${colours[2]}"
[ "$r" -lt 10 ] && [ "$g" -lt 10 ] && [ "$b" -gt 30 ] || fail "pressed A is $r $g $b"
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "ui e2e: passed"
