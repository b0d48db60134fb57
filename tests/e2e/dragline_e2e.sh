#!/usr/bin/env bash
# The drag-line under Xvfb: the probe makes the level screen and the board from the shipped files on a seeded level
# and, at the first rest, puts a drag-line (at the upgrade whose shifts always stay) into a row whose turn by one
# cell lines nothing up, and logs the grid and the drag-line's window point. xdotool presses it, drags the pointer
# one cell to the right in small steps and lets go. At the second rest the probe finds the row turned by one cell
# and one move used; the X server's pixels at the row's cells show the colours the row had one cell to their left.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/dragline_probe"
[ -x "$PROBE" ] || { echo "no dragline_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# The probe plays the first stage from a copy whose aim one move cannot reach, so the level never ends under it.
stage_first_aim "$PROBE" 900000
PROBE="$STAGED"
OUT="$E2E_DIR/probe.out"
export DRAGLINE_PROBE_FRAME="${DRAGLINE_PROBE_FRAME:-$E2E_DIR/frame.png}"

source "$(dirname "$0")/support/boardSteps.sh"

# grid_row REST ROW: the row of colour digits the probe logged at that rest.
grid_row() {
    sed -n "/^grid $1\$/,+8p" "$OUT" | sed -n "$(($2 + 2))p"
}

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "idle 1"
read -r _ _ x y row < <(grep "^line 1 " "$OUT")
[ -n "${row:-}" ] || fail "no drag-line logged"
before=$(grid_row 1 "$row")
echo "row $row before: $before, drag-line at $x,$y"
client_origin
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.3
xdotool mousedown 1
sleep 0.2
for dx in 8 16 24 32 40 48 56 64; do
    xdotool mousemove --window "$window" $((x + dx)) "$y"
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
xdotool mousemove --window "$window" 0 0
wait_line "idle 2"
after=$(grid_row 2 "$row")
echo "row $row after: $after"
[ "$after" = "${before: -1}${before:0:7}" ] || fail "the row reads $after, not $before turned by one cell"
# Each plain cell of the row shows the colour its left neighbour showed before.
for c in 0 1 2 3 4 5 6 7; do
    digit=${after:$c:1}
    [ "$digit" = "*" ] && continue
    seen=$(colour_number "$(client_pixel $((x - 64 * 3 + 64 * c)) "$y")")
    [ "$seen" = "$digit" ] || fail "cell $c of row $row shows colour $seen, not $digit"
done
touch done

code=0
wait_exit "$GAME_PIDS" 60 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
sed -n "/^grid 2$/,+8p" "$OUT"
echo "dragline e2e: passed"
