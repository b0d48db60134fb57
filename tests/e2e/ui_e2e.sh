#!/usr/bin/env bash
# The UI under Xvfb: the test screen of pictures and buttons drawn by the real engine on the GL device. Moves and
# clicks sent with xdotool change the buttons' states and run their callbacks, the presented frame shows each
# state's tint at the button's centre, the masked button ignores its transparent corner, and a button that deletes
# itself from its click callback leaves the program running.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/ui_probe"
[ -x "$PROBE" ] || { echo "no ui_probe in $BUILD"; exit 77; }
[ -f "$BUILD/e2e-data/UI/TestScreen.xml" ] || { echo "no test screen in the end-to-end data folder $BUILD/e2e-data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export UI_PROBE_FRAME="${UI_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT"
    exit 1
}
# wait_line PATTERN [COUNT]: waits up to 10 s for COUNT lines (default 1) matching the pattern exactly.
wait_line() {
    local count=${2:-1}
    for _ in $(seq 1 100); do
        [ "$(grep -cx -- "$1" "$OUT")" -ge "$count" ] && return 0
        sleep 0.1
    done
    fail "no line \"$1\" (x$count)"
}
# colour BUTTON STATE: the last colour read back for the button in that state, as "R G B" in decimal.
colour() {
    local hex
    hex=$(grep "^shown $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no colour of $1 in state $2"
    echo "$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))"
}

"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
wait_line "shown A 1 [0-9A-F]*"

# Button A: hover, press, release inside.
xdotool mousemove --window "$window" 180 300
wait_line "hover A"
wait_line "shown A 2 [0-9A-F]*"
xdotool mousedown 1
wait_line "press A"
wait_line "shown A 3 [0-9A-F]*"
xdotool mouseup 1
wait_line "click A"
wait_line "state A 2" 2

# Button B is hit-tested by its picture: its transparent corner is not the button. (The cursor may have started
# over B, so its hovers are counted.)
hovers=$(grep -cx "hover B" "$OUT" || true)
xdotool mousemove --window "$window" 305 269
wait_line "unhover A"
sleep 0.5
[ "$(grep -cx "hover B" "$OUT")" -eq "$hovers" ] || fail "the transparent corner of B hovers it"
xdotool mousemove --window "$window" 400 300
wait_line "hover B" $((hovers + 1))

# Button C deletes itself from its click callback; the program goes on.
xdotool mousemove --window "$window" 620 300
wait_line "hover C"
xdotool click 1
wait_line "click C"
wait_line "deleted C"
xdotool mousemove --window "$window" 180 300
wait_line "hover A" 2
sleep 0.3

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"

# The frame read back shows each state's tint over the button's green: white (normal), yellow (hover), blue
# (pressed).
read -r r g b <<<"$(colour A 1)"
[ "$g" -gt $((r + 40)) ] && [ "$b" -gt 30 ] || fail "normal A is $r $g $b"
read -r r g b <<<"$(colour A 2)"
[ "$g" -gt 100 ] && [ "$b" -lt 10 ] || fail "hovered A is $r $g $b"
read -r r g b <<<"$(colour A 3)"
[ "$r" -lt 10 ] && [ "$g" -lt 10 ] && [ "$b" -gt 30 ] || fail "pressed A is $r $g $b"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "ui e2e: passed"
