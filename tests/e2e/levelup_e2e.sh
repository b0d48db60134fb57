#!/usr/bin/env bash
# A level-up under Xvfb, played with the real pointer: the probe makes the level screen and the board from the
# shipped files on a seeded level for a player who owns every colour and its first upgrade, and sets up a four in a
# row on the bottom row, a move away. At the second rest it logs the piece above the row's gap and the gap's piece;
# xdotool presses the first, drags the pointer onto the second in small steps and lets go. The moved piece closes the
# row as the match's main item and comes back in the gap's cell as its colour's special; the probe then stops the
# board's own match pass so that no cascade takes it away. At the third rest the special is still there, and the frame
# the probe reads back shows its mark in that cell where the plain piece it replaced showed none. Before the drag the
# X server shows the row's colour on the piece to move.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/levelup_probe"
[ -x "$PROBE" ] || { echo "no levelup_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# A cascade after the move must not end the level before the board rests: the last stage aims far higher.
stage_last_aim "$PROBE" 900000
PROBE="$STAGED"
OUT="$E2E_DIR/probe.out"
export LEVELUP_PROBE_BEFORE_FRAME="${LEVELUP_PROBE_BEFORE_FRAME:-$E2E_DIR/before.png}"
export LEVELUP_PROBE_AFTER_FRAME="${LEVELUP_PROBE_AFTER_FRAME:-$E2E_DIR/after.png}"

source "$(dirname "$0")/support/boardSteps.sh"

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool mousemove --window "$window" 0 0
wait_line "idle 2"
client_origin

read -r _ _ x1 y1 x2 y2 < <(grep "^drag 2 " "$OUT")
[ -n "${y2:-}" ] || fail "no drag logged"
read -r _ _ colour < <(grep "^setup " "$OUT")
moved=$(colour_number "$(client_pixel "$x1" "$y1")")
echo "drag $x1,$y1 (colour $moved) onto $x2,$y2; the row's colour is $colour"
[ "$moved" = "$colour" ] || fail "the piece to move shows colour $moved, not the row's $colour"
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" "$x1" "$y1"
sleep 0.3
xdotool mousedown 1
sleep 0.2
for n in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $((x1 + (x2 - x1) * n / 8)) $((y1 + (y2 - y1) * n / 8))
    sleep 0.05
done
xdotool mouseup 1
xdotool mousemove --window "$window" 0 0
wait_line "appeared"
wait_line "idle 3"
grep "^upgraded 3 " "$OUT" || fail "the probe saw no special in the gap's cell"
touch done

code=0
wait_exit "$GAME_PIDS" 60 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
echo "levelup e2e: passed"
