#!/usr/bin/env bash
# Stones on the board, driven frame by frame: a player who has seen every tip continues a saved level of the first
# stage (from a copy whose aim one move cannot reach) whose board holds four stones, one of them in the top row
# above a swap that lines up three. Once the board rests, every stone's cell in the presented frame shows the
# stone's grey face, not the blue of an empty cell. The swap is clicked; the stone above the match falls a row, and
# at the next rest every stone's cell, the fallen one's new cell among them, again shows the grey face.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/textures/blockers/stone_face.png" ] || { echo "no stone picture in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
# Diagonal stripes with two yellow pieces at the left of row 1; the yellow piece at (2,2) swapped up into (2,1)
# lines up three, and the stone on (0,0) falls into (0,1).
write_level_save 12412412/22412412/41241241/12412412/24124124/41241241/12412412/24124124 \
    --kinds=D-------/--------/---D----/--------/--------/------D-/--------/-------D --moves 30

# stones_shown LABEL: every stone the board names shows its grey face over the middle of its cell: the mean of a
# square of 41 pixels a side is grey (its channels within 20 of each other) and light (red above 100), where an
# empty cell is a dark blue.
stones_shown() {
    local kinds r c x y red green blue count=0
    state
    IFS=/ read -r -a kinds <<<"$(state_line kinds)"
    for r in "${!kinds[@]}"; do
        for ((c = 0; c < ${#kinds[r]}; c++)); do
            [ "${kinds[r]:c:1}" = D ] || continue
            count=$((count + 1))
            read -r x y <<<"$(cell_point "$c" "$r")"
            send mean $((x - 20)) $((y - 20)) $((x + 20)) $((y + 20))
            expect "mean .*"
            read -r red green blue <<<"${ANSWER#mean }"
            red=${red%.*} green=${green%.*} blue=${blue%.*}
            echo "$1: the stone on ($c,$r) shows $red $green $blue"
            [ "$red" -gt 100 ] && [ $((red - blue)) -le 20 ] && [ $((blue - red)) -le 20 ] &&
                [ $((red - green)) -le 20 ] && [ $((green - red)) -le 20 ] ||
                fail "$1: the stone on ($c,$r) shows $red $green $blue, not its grey face"
        done
    done
    [ "$count" -eq 4 ] || fail "$1: the board names $count stones, not 4"
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
frames 30
stones_shown "loaded"
state
[ "$(state_line kinds | cut -d/ -f1)" = "D-------" ] || fail "no stone on (0,0) before the move"
click $(cell_point 2 1)
click $(cell_point 2 2)
seed_refill
point 30 30
wait_state 6000 "^board playing rest" "the board at rest after the move"
show_board "after the move"
frames 30
state
[ "$(state_line kinds | cut -d/ -f2 | cut -c1)" = D ] || fail "the stone did not fall into (0,1): $(state_line kinds)"
stones_shown "fallen"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "PASS"
