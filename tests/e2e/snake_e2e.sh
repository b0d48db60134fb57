#!/usr/bin/env bash
# The electro snake under Xvfb: the probe makes the level screen and the board from the shipped files, lays the
# board out so that nothing matches and puts an electro snake with a green and a purple piece to its right. The
# script presses on the snake through xdotool, drags over the two pieces and holds; the probe reads a frame during
# the drag and finds the cells the snake can reach brighter than the darkened others. The script lets go; once the
# snake's match has run and the board rests, the probe reports one move used and a higher score.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/snake_probe"
[ -x "$PROBE" ] || { echo "no snake_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# The probe plays the first stage from a copy whose aim one move cannot reach, so the level never ends under it.
stage_first_aim "$PROBE" 900000
PROBE="$STAGED"
[ -f "$E2E_DATA/Game/Board/Items/item51.xml" ] || { echo "no electro snake file in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export SNAKE_PROBE_FRAME="${SNAKE_PROBE_FRAME:-$E2E_DIR/drag.png}"

source "$(dirname "$0")/support/boardSteps.sh"

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
read -r _ sx sy < <(grep "^snake " "$OUT")
read -r _ ax ay < <(grep "^first " "$OUT")
read -r _ bx by < <(grep "^second " "$OUT")
[ -n "${by:-}" ] || fail "no points logged"

xdotool windowactivate --sync "$window"
# The drag: press on the snake, move over the two pieces in small steps, hold until the probe has read a frame.
xdotool mousemove --window "$window" "$sx" "$sy"
sleep 0.3
xdotool mousedown 1
sleep 0.3
for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $((sx + (ax - sx) * step / 4)) "$sy"
    sleep 0.1
done
sleep 0.4
for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $((ax + (bx - ax) * step / 4)) "$ay"
    sleep 0.1
done
wait_line "drag read"
xdotool mouseup 1
xdotool mousemove --window "$window" 0 0

code=0
wait_exit "$GAME_PIDS" 90 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
grep -qx "steps 1" "$OUT" || fail "the drag did not use exactly one move"
read -r _ lit _ dark < <(grep "^lit " "$OUT")
echo "snake e2e: passed (lit $lit, dark $dark; $(grep '^score ' "$OUT"))"
