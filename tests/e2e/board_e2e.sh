#!/usr/bin/env bash
# The board under Xvfb: the probe makes the level screen and the board from the shipped board, item and match files
# on a seeded level, which slides in. At rest it checks every cell's centre pixel against its item's colour and logs
# the grid and a possible move. The two items of the move are clicked through xdotool; the colours of both cells
# read from the X server before the clicks are each other's, the swap makes a match, the items fall and the board
# refills; while the first is selected, the cursor's ring shows round it. At the second rest the score has risen, the grid changed and every cell again shows its item's colour,
# and the X server's pixels at the two cells show the colours the probe's new grid names.
# Before the move the pointer rests 1.2 s on a piece away from it: its help cloud opens, and the X server shows the
# cloud's pale body at the cloud's middle. After the move the probe's read-back frame shows bursts, a beam and score
# texts over the matched line, and once the board rests again no effect is left under it.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/board_probe"
[ -x "$PROBE" ] || { echo "no board_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# The probe plays the first stage from a copy whose aim one move cannot reach, so the level never ends under it.
stage_first_aim "$PROBE" 900000
PROBE="$STAGED"
[ -f "$E2E_DATA/Game/Board/Board.xml" ] || { echo "no board file in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/textures/board.atlas" ] || { echo "no generated board atlas in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export BOARD_PROBE_FRAME="${BOARD_PROBE_FRAME:-$E2E_DIR/frame.png}"
export BOARD_PROBE_EFFECTS_FRAME="${BOARD_PROBE_EFFECTS_FRAME:-$E2E_DIR/effects.png}"
export BOARD_PROBE_CLOUD_FRAME="${BOARD_PROBE_CLOUD_FRAME:-$E2E_DIR/cloud.png}"

source "$(dirname "$0")/support/boardSteps.sh"

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
# The pointer starts off the board: a piece under it would open its help cloud over the cells being read.
xdotool mousemove --window "$window" 0 0
wait_line "idle 1"
read -r _ _ x1 y1 x2 y2 < <(grep "^move 1 " "$OUT")
[ -n "${y2:-}" ] || fail "no move logged"
client_origin
a=$(client_pixel "$x1" "$y1")
b=$(client_pixel "$x2" "$y2")
ca=$(colour_number "$a")
cb=$(colour_number "$b")
echo "before: $x1,$y1 shows $a ($ca), $x2,$y2 shows $b ($cb)"
[ "$ca" = "$(grid_cell 1 "$(column_of "$x1")" "$(row_of "$y1")")" ] || fail "the first cell shows $a"
[ "$cb" = "$(grid_cell 1 "$(column_of "$x2")" "$(row_of "$y2")")" ] || fail "the second cell shows $b"
[ "$ca" != "$cb" ] || fail "the move's two items have one colour"

xdotool windowactivate --sync "$window"
read -r _ _ hx hy < <(grep "^hover 1 " "$OUT")
[ -n "${hy:-}" ] || fail "no piece to hover logged"
xdotool mousemove --window "$window" "$hx" "$hy"
sleep 1.2
wait_line "cloud [0-9]* [0-9]*"
read -r _ cx cy < <(grep "^cloud " "$OUT")
cloud=$(client_pixel "$cx" "$cy")
echo "cloud at $cx,$cy: $cloud"
colour_near "$cloud" EDF2FF 60 || fail "no open cloud over the hovered piece ($cloud)"
# click X Y: a press and release on the client point, the pointer resting there first.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 0.5
}
click "$x1" "$y1"
# The cursor's bright ring lies round the selected item, over its cell's rim.
ring=$(client_pixel "$x1" $((y1 - 31)))
echo "cursor ring: $ring"
colour_near "$ring" FFF7D1 48 || fail "no cursor ring above the selected item ($ring)"
click "$x2" "$y2"
# The pointer leaves the board, so no piece is under it when the screen is read.
xdotool mousemove --window "$window" 0 0
wait_line "idle 2"
wait_line "shownkinds 3"
wait_line "effectsgone"
c1=$(colour_number "$(client_pixel "$x1" "$y1")")
c2=$(colour_number "$(client_pixel "$x2" "$y2")")
echo "after: $c1 and $c2"
for cell in "$x1 $y1 $c1" "$x2 $y2 $c2"; do
    read -r x y c <<<"$cell"
    logged=$(grid_cell 2 "$(column_of "$x")" "$(row_of "$y")")
    # A blocker or a prize shows its own picture there.
    [ "$logged" = "*" ] || [ "$c" = "$logged" ] || fail "the cell at $x,$y shows colour $c afterwards, not $logged"
done
touch done

code=0
wait_exit "$GAME_PIDS" 60 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
s1=$(awk '$1 == "score" && $2 == 1 {print $3}' "$OUT")
s2=$(awk '$1 == "score" && $2 == 2 {print $3}' "$OUT")
[ "$s2" -gt "$s1" ] || fail "the score went from $s1 to $s2"
echo "board e2e: passed (score $s1 -> $s2, $(grep "^shown " "$OUT"))"
