#!/usr/bin/env bash
# A drag and a bomb under Xvfb, played with the real pointer: the probe makes the level screen and the board from the
# shipped files on a seeded level for a player who owns the bomb. At the first rest it logs the grid and two
# neighbouring plain pieces whose exchange lines up the pressed one; xdotool presses the first, drags the pointer
# onto the second in small steps and lets go. The X server showed each piece's colour on its own cell before; the
# frames the probe reads back show each colour on the other cell. At the second rest the score has risen, one move
# was used and the X server shows the partner's colour on the pressed piece's cell (unless a match of the refill took
# the partner away). The probe then puts a bomb into the board; at the third rest xdotool clicks it twice (the first
# click selects it, the second press arms it and its release fires it). Once the blast has emptied the cells of the bomb's 3 x 3 pattern, the frame read back shows none
# of them as they were, while the far edge column still shows its pieces; at the fourth rest the score has risen
# again, the pieces round the bomb scored one by one and the bomb used exactly one move.
# The same run reads the board's frame on the X server: its margins round the grid are equal left and right, top and
# bottom (within 2 pixels).
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/dragbomb_probe"
[ -x "$PROBE" ] || { echo "no dragbomb_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# A cascade of combos and long matches can reach the last stage's shipped win score in a move or two: the probe
# runs from a copy whose last stage aims far higher, so the board never starts finishing under the run.
stage_last_aim "$PROBE" 900000
PROBE="$STAGED"
OUT="$E2E_DIR/probe.out"
export DRAGBOMB_PROBE_FRAME="${DRAGBOMB_PROBE_FRAME:-$E2E_DIR/frame.png}"
export DRAGBOMB_PROBE_SWAP_FRAME="${DRAGBOMB_PROBE_SWAP_FRAME:-$E2E_DIR/swap.png}"
export DRAGBOMB_PROBE_BOMB_FRAME="${DRAGBOMB_PROBE_BOMB_FRAME:-$E2E_DIR/bomb.png}"

source "$(dirname "$0")/support/boardSteps.sh"

# value KIND N: the number the probe logged on its line "KIND N value".
value() { awk -v k="$1" -v n="$2" '$1 == k && $2 == n {print $3}' "$OUT"; }

# frame_edges: the board frame's outer edges on the X server, from the middle of each side outwards: the first
# pixel past the grid's outer cell rims that matches the background just beyond the frame. Prints
# "LEFT RIGHT TOP BOTTOM", the last frame pixel on each side.
frame_edges() {
    local side x y from to step bg last
    for side in left right top bottom; do
        case $side in
        left) from=224 to=150 step=-1 ;;
        right) from=735 to=800 step=1 ;;
        top) from=44 to=0 step=-1 ;;
        bottom) from=555 to=600 step=1 ;;
        esac
        # The background just beyond the frame, sampled 40 pixels past the grid's edge (the frame is narrower).
        case $side in
        left | right) bg=$(client_pixel $((from + 40 * step)) 300) ;;
        top | bottom) bg=$(client_pixel 480 $((from + 40 * step))) ;;
        esac
        last=$from
        for ((v = from; v != to; v += step)); do
            case $side in
            left | right) x=$v y=300 ;;
            top | bottom) x=480 y=$v ;;
            esac
            colour_near "$(client_pixel "$x" "$y")" "$bg" 12 && break
            last=$v
        done
        echo -n "$last "
    done
    echo
}

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool mousemove --window "$window" 0 0
wait_line "idle 1"
client_origin

# The board's frame: the grid spans 224..735 by 44..555; its margins are equal on opposite sides.
read -r left right top bottom < <(frame_edges)
echo "frame edges: left $left, right $right, top $top, bottom $bottom"
margins=($((224 - left)) $((right - 735)) $((44 - top)) $((bottom - 555)))
echo "frame margins: left ${margins[0]}, right ${margins[1]}, top ${margins[2]}, bottom ${margins[3]}"
for m in "${margins[@]}"; do [ "$m" -gt 0 ] || fail "no frame round the grid (margins ${margins[*]})"; done
d=$((margins[0] - margins[1]))
[ "${d#-}" -le 2 ] || fail "the frame is not centred across the grid (left ${margins[0]}, right ${margins[1]})"
d=$((margins[2] - margins[3]))
[ "${d#-}" -le 2 ] || fail "the frame is not centred down the grid (top ${margins[2]}, bottom ${margins[3]})"

# The drag.
read -r _ _ x1 y1 x2 y2 < <(grep "^drag 1 " "$OUT")
[ -n "${y2:-}" ] || fail "no drag logged"
c1=$(colour_number "$(client_pixel "$x1" "$y1")")
c2=$(colour_number "$(client_pixel "$x2" "$y2")")
echo "drag $x1,$y1 (colour $c1) onto $x2,$y2 (colour $c2)"
[ "$c1" = "$(grid_cell 1 "$(column_of "$x1")" "$(row_of "$y1")")" ] || fail "the pressed piece's cell shows $c1"
[ "$c2" = "$(grid_cell 1 "$(column_of "$x2")" "$(row_of "$y2")")" ] || fail "the neighbour's cell shows $c2"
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
wait_line "swapped [0-9-]* [0-9-]*"
wait_line "idle 2"
if grep -qx "partner 2 stays" "$OUT"; then
    after=$(colour_number "$(client_pixel "$x1" "$y1")")
    echo "after the drag the pressed piece's cell shows colour $after"
    [ "$after" = "$c2" ] || fail "the pressed piece's cell shows colour $after after the drag, not the partner's $c2"
fi
[ "$(value score 2)" -gt "$(value score 1)" ] || fail "the drag did not raise the score"

# The bomb: two clicks, the pointer resting on it only briefly so that its help cloud stays shut.
wait_line "idle 3"
read -r _ _ bx by < <(grep "^bomb 3 " "$OUT")
[ -n "${by:-}" ] || fail "no bomb logged"
echo "bomb at $bx,$by"
xdotool mousemove --window "$window" "$bx" "$by"
sleep 0.2
xdotool click 1
sleep 0.2
xdotool click 1
xdotool mousemove --window "$window" 0 0
wait_line "fired"
wait_line "exploded [0-9]* [0-9]*"
wait_line "idle 4"
[ "$(value score 4)" -gt "$(value score 3)" ] || fail "the bomb did not raise the score"
touch done

code=0
wait_exit "$GAME_PIDS" 60 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep "^swapped \|^exploded \|^hits \|^pixels " "$OUT"
echo "dragbomb e2e: passed (score $(value score 1) -> $(value score 2) -> $(value score 4))"
