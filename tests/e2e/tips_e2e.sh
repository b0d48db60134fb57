#!/usr/bin/env bash
# The tips under Xvfb: the real engine runs the game's start callback (the tips manager from the shipped tips file and
# layouts, run by the application's post-process) and the probe shows the first level tip on the board's view. The
# frame read back holds the gold arrow between the target and the screen centre and the text block further along
# (rim, inside, text); Escape pressed through xdotool closes the tip, which is then done, and the same places show
# no tip.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/tips_probe"
[ -x "$PROBE" ] || { echo "no tips_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/Tutorial/Tutorial.xml" ] || { echo "no tips file in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/textures/tips/tip_arrow.png" ] || { echo "no generated tip textures in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export TIPS_PROBE_FRAME="${TIPS_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

# wait_line PATTERN: waits up to 30 s for a line matching the pattern exactly.
wait_line() {
    for _ in $(seq 1 300); do
        grep -qx -- "$1" "$OUT" && return 0
        grep -q "^result " "$OUT" && fail "the probe ended before \"$1\""
        sleep 0.1
    done
    fail "no line \"$1\""
}

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
wait_line "escape now"
xdotool key Escape
code=0
wait_exit "$GAME_PIDS" 60 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "tips e2e: passed"
