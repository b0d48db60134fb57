#!/usr/bin/env bash
# The widgets under Xvfb: the screen of "UI/WidgetsScreen.xml" drawn by the real engine on the GL device. The
# frame read back shows the progress bar cut at the value set from code and the radial dial opened a quarter; a
# click sent with xdotool toggles the check button and its tick appears; the scroll box's knob is dragged along
# its track, the value follows the cursor and the knob is drawn where the value puts it.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/widgets_probe"
[ -x "$PROBE" ] || { echo "no widgets_probe in $BUILD"; exit 77; }
[ -f "$BUILD/e2e-data/UI/WidgetsScreen.xml" ] || { echo "no widgets screen in the end-to-end data folder $BUILD/e2e-data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export WIDGETS_PROBE_FRAME="${WIDGETS_PROBE_FRAME:-$E2E_DIR/frame.png}"

# events: how many events the probe has reported so far.
events() {
    grep -cE "^(check [01]|drag [01]|value .*)$" "$OUT" || true
}
# expect EVENT POINT TEST: the colour read at the point after that event, as R G B in decimal, passes the test
# (an arithmetic expression over r, g and b).
expect() {
    local hex
    hex=$(grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no sample of $2 after event $1"
    local r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
    (($3)) || fail "$2 after event $1 is $r $g $b, wanted $3"
}

run_probe "$PROBE"
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
wait_line "sampled 0"

# The bar at 65 of 100: filled left of x 460, its empty frame right of it; the dial open over its first quarter;
# the check box without its tick; the knob at the value 20.
expect 0 fill "r > 180 && b < 90"
expect 0 rest "r < 70 && g < 70 && b < 70"
expect 0 pie "b > 180 && r < 100"
expect 0 nopie "b < 150 && !(b > 180 && r < 100)"
expect 0 tick "r > 120 && b > 150"
expect 0 knob20 "r > 170 && g > 170 && b > 170"
expect 0 knob75 "r < 110 && g < 110 && b < 110"

# A click on the check button toggles it and shows the tick.
xdotool mousemove --window "$window" 200 150
wait_line "hover check"
xdotool click 1
wait_line "check 1"
n=$(events)
wait_line "sampled $n"
expect "$n" tick "g > r + 100 && g > b + 100"

# The knob dragged from the value 20 to x 492 of the track from 200 to 600: the knob, 32 pixels long, keeps its
# centre between x 216 and 584, so x 492 is the value 75.
xdotool mousemove --window "$window" 290 450
wait_line "hover knob"
xdotool mousedown 1
wait_line "drag 1"
xdotool mousemove --window "$window" 492 450
wait_line "value 75.00"
xdotool mouseup 1
wait_line "drag 0"
n=$(events)
wait_line "sampled $n"
expect "$n" knob75 "r > 170 && g > 170 && b > 170"
expect "$n" knob20 "r < 110 && g < 110 && b < 110"
# The drag left the check button as it was.
expect "$n" tick "g > r + 100 && g > b + 100"
[ "$(grep -c "^drag 1$" "$OUT")" -eq 1 ] || fail "more than one drag started"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "widgets e2e: passed"
