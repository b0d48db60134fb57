#!/usr/bin/env bash
# A drag and a bomb in the game, driven frame by frame with the real pointer, on the story's last stage from a copy
# whose aim lies far, so the board never starts finishing under the run.
# The drag: a player who has seen every tip enters the level. At rest the board's frame, read from the presented
# frame, has equal margins round the grid left and right, top and bottom (within 2 pixels). From the board's state a
# drag is chosen: a plain piece whose move onto its plain neighbour lines it up there, while the neighbour (the
# partner) lines nothing up and no cleared cell lies below it. The X server shows each piece's colour on its own
# cell; the run presses the first, drags the pointer onto the second in small steps, each taken in, and lets go.
# From the frame the two pieces took each other's cells on, the presented frames show each colour on the other cell
# within half a second. At the next rest the score has risen, one move was used, every plain cell's centre shows its
# piece's colour, and the X server shows the partner's colour on the pressed piece's cell (unless a match of the
# refill took the partner away).
# The bomb: the level is closed and a save laid out for the bomb is continued: a player who owns the bomb, a board
# of diagonal stripes with no line and the bomb one cell from the left edge, its eight neighbours plain pieces. Two
# clicks on it (the first selects it, the second press arms it and its release fires it) use one move; once the
# nine cells of its pattern are all empty, the frame two frames later shows none of them as it was, while the far
# edge column still shows its pieces' colours. At the next rest the score has risen, at least the eight pieces
# round the bomb scored one by one (a score text each) and the bomb used exactly one move.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_last_aim "$DRIVER" 900000
no_logos
settings=(gp_ComicsState=1 gp_CurrentAct=3 gp_CurrentStage=11 gp_LastPyramidStage=11 iu_ItemAvailable_4_2=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# pixels X Y ...: PIXELS, the presented frame's colours at the points.
pixels() {
    send pixel "$@"
    expect "pixel .*"
    PIXELS=(${ANSWER#pixel })
}
# frame_edge SIDE: the last pixel of the board's frame going out from the grid's edge on that side through the
# middle of the side: the first pixel that matches the background 40 pixels past the grid's edge ends the frame.
frame_edge() {
    local from step points=() v bg i
    case $1 in
    left) from=$((x0 - dx / 2)) step=-1 ;;
    right) from=$((x0 + 7 * dx + dx / 2 - 1)) step=1 ;;
    top) from=$((y0 - dy / 2)) step=-1 ;;
    bottom) from=$((y0 + 7 * dy + dy / 2 - 1)) step=1 ;;
    esac
    for ((v = from; v != from + 80 * step; v += step)); do
        case $1 in
        left | right) points+=("$v" "$mid_y") ;;
        top | bottom) points+=("$mid_x" "$v") ;;
        esac
    done
    pixels "${points[@]}"
    bg=${PIXELS[40]}
    for ((i = 0; i < 80; i++)); do
        colour_near "${PIXELS[i]}" "$bg" 12 && break
    done
    echo $((from + (i > 0 ? i - 1 : 0) * step))
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
point 0 0
frames 30
wait_state 0 "^board playing rest" "the board at rest"
state
read -r x0 y0 dx dy <<<"$(state_line cells)"
mid_x=$((x0 + 7 * dx / 2)) mid_y=$((y0 + 7 * dy / 2))

# The board's frame: its margins round the grid are equal on opposite sides.
left=$(frame_edge left) right=$(frame_edge right) top=$(frame_edge top) bottom=$(frame_edge bottom)
margins=($((x0 - dx / 2 - left)) $((right - (x0 + 7 * dx + dx / 2 - 1)))
    $((y0 - dy / 2 - top)) $((bottom - (y0 + 7 * dy + dy / 2 - 1))))
echo "frame margins: left ${margins[0]}, right ${margins[1]}, top ${margins[2]}, bottom ${margins[3]}"
for m in "${margins[@]}"; do [ "$m" -gt 0 ] || fail "no frame round the grid (margins ${margins[*]})"; done
d=$((margins[0] - margins[1]))
[ "${d#-}" -le 2 ] || fail "the frame is not centred across the grid (left ${margins[0]}, right ${margins[1]})"
d=$((margins[2] - margins[3]))
[ "${d#-}" -le 2 ] || fail "the frame is not centred down the grid (top ${margins[2]}, bottom ${margins[3]})"

# The drag.
read -r c1 r1 c2 r2 x1 y1 x2 y2 < <(python3 "$E2E_SUPPORT/pickMove.py" --keep-partner <<<"$STATE")
[ "$c1" != none ] || fail "no drag lines up one piece and leaves its partner"
IFS=/ read -r -a rows <<<"$(state_line grid)"
pressed=${rows[r1]:c1:1} partner=${rows[r2]:c2:1}
score=$(board_value score) moves=$(board_value moves)
drag_from=$score
echo "drag ($c1,$r1) colour $pressed onto ($c2,$r2) colour $partner"
screen_colour "$x1" "$y1" "is_colour $pressed" "the pressed piece's cell"
screen_colour "$x2" "$y2" "is_colour $partner" "the neighbour's cell"
press "$x1" "$y1"
for n in 1 2 3 4 5 6 7 8; do point $((x1 + (x2 - x1) * n / 8)) $((y1 + (y2 - y1) * n / 8)); done
release
seed_refill
# From the frame the pieces took each other's cells on, the frames show each colour on the other cell.
swapped="^grid $(for ((r = 0; r < ${#rows[@]}; r++)); do
    row=""
    for ((c = 0; c < ${#rows[r]}; c++)); do
        if ((c == c1 && r == r1)); then row+=$partner
        elif ((c == c2 && r == r2)); then row+=$pressed
        else row+='[^/]'; fi
    done
    echo -n "$row"
    if ((r + 1 < ${#rows[@]})); then echo -n /; fi
done)"
wait_state 120 "$swapped" "the pieces in each other's cells"
on_from="" on_to=""
for _ in $(seq 0 30); do
    pixels "$x1" "$y1" "$x2" "$y2"
    is_colour "$partner" "${PIXELS[0]}" && on_from=yes
    is_colour "$pressed" "${PIXELS[1]}" && on_to=yes
    [ -n "$on_from" ] && [ -n "$on_to" ] && break
    frames 1
done
[ -n "$on_to" ] || fail "the frames never showed the pressed piece's colour on the neighbour's cell"
[ -n "$on_from" ] || fail "the frames never showed the partner's colour on the pressed piece's cell"
send frame "$E2E_DIR/swap.png"
expect "(un)?saved .*"
point 0 0
wait_state 6000 "^board playing rest && !^board .* moves $moves " "the rest after the drag"
frames 30
wait_state 0 "^board playing rest" "the rest after the drag, half a second on"
show_board "after the drag"
state
[ "$(board_value score)" -gt "$score" ] || fail "the drag did not raise the score"
[ "$(board_value moves)" -eq $((moves - 1)) ] || fail "the drag used $((moves - $(board_value moves))) moves"
wrong=$(wrong_cells)
[ -z "$wrong" ] || fail "cells show other colours than their pieces after the drag: $wrong"
IFS=/ read -r -a rows <<<"$(state_line grid)"
if [ "${rows[r1]:c1:1}" = "$partner" ]; then
    screen_colour "$x1" "$y1" "is_colour $partner" "the partner's colour on the pressed piece's cell"
fi
drag_score=$(board_value score)
close_level

# The bomb, on a board laid out for it: the bomb (colour 4, level 2) on (1, 3) in diagonal stripes.
rm -f "$PROFILES"/*.save
write_level_save 12412412/24124124/41241241/14412412/24124124/41241241/12412412/24124124 \
    --kinds=--------/--------/--------/-2------/--------/--------/--------/-------- --moves 30
enter_level --no-sound
point 0 0
frames 30
wait_state 0 "^board playing rest" "the bomb's board at rest"
state
[ "$(state_line kinds | cut -d/ -f4)" = "-2------" ] || fail "the bomb is not on (1, 3): $(state_line kinds)"
score=$(board_value score) moves=$(board_value moves)
texts=$(state_line "texts seen")
texts=${texts:-0}
pattern=() far=()
for r in 2 3 4; do for c in 0 1 2; do pattern+=($(cell_point "$c" "$r")); done; done
for r in 0 1 2 3 4 5 6 7; do far+=($(cell_point 7 "$r")); done
pixels "${pattern[@]}" "${far[@]}"
before=("${PIXELS[@]}")
send frame "$E2E_DIR/bomb.png"
expect "(un)?saved .*"
read -r bx by <<<"$(cell_point 1 3)"
click "$bx" "$by"
click "$bx" "$by"
seed_refill
point 0 0
wait_state 300 "^board .* moves $((moves - 1)) " "the bomb fired"
wait_state 600 "^grid [^/]*/[^/]*/\.\.\.[^/]*/\.\.\.[^/]*/\.\.\.[^/]*/" "the bomb's pattern cleared"
frames 2
pixels "${pattern[@]}" "${far[@]}"
changed=0 kept=0
for i in 0 1 2 3 4 5 6 7 8; do colour_near "${PIXELS[i]}" "${before[i]}" 40 || changed=$((changed + 1)); done
for i in 9 10 11 12 13 14 15 16; do
    was=$(colour_number "${before[i]}")
    [ "$was" -lt 0 ] || is_colour "$was" "${PIXELS[i]}" && kept=$((kept + 1))
done
send frame "$E2E_DIR/explosion.png"
expect "(un)?saved .*"
echo "the explosion: $changed of the 9 pattern cells changed, $kept of the 8 far column cells kept their look"
[ "$changed" -eq 9 ] || fail "only $changed of the 9 cells of the bomb's pattern changed"
[ "$kept" -eq 8 ] || fail "only $kept cells of the far column kept their look"
wait_state 6000 "^board (playing|finishing) rest" "the rest after the bomb"
show_board "after the bomb"
frames 30
state
[ "$(board_value score)" -gt "$score" ] || fail "the bomb did not raise the score"
[ "$(board_value moves)" -eq $((moves - 1)) ] || fail "the bomb used $((moves - $(board_value moves))) moves"
hits=$(($(state_line "texts seen") - texts))
echo "score texts after the bomb: $hits"
[ "$hits" -ge 8 ] || fail "only $hits pieces scored after the bomb fired"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "dragbomb e2e: passed (drag: score $drag_from -> $drag_score; bomb: score $score -> $(board_value score))"
