#!/usr/bin/env bash
# The electro snake in the game, driven frame by frame: a player who owns it continues a saved level of the first
# stage (from a copy whose aim one move cannot reach) laid out so that nothing matches (colours 0, 1, 2 and 4 only),
# with an electro snake on cell (2, 3) and a green and a purple piece on the two cells to its right. The run presses
# on the snake, drags over the two pieces and holds; once the snake has walked onto both and half a second has
# passed, the presented frame shows the cells the snake can reach brighter than the darkened others. The run lets
# go; once the snake's match has run and the board rests, exactly one move was used and the score is higher.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/Game/Board/Items/item51.xml" ] || { echo "no electro snake file in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1 iu_ItemAvailable_0_0=1 iu_ItemAvailable_3_0=1 iu_ItemAvailable_5_0=1 iu_ItemAvailable_5_1=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
write_level_save 01240124/24012401/01240124/24535401/01240124/24012401/01240124/24012401 \
    --kinds=--------/--------/--------/--1-----/--------/--------/--------/-------- --moves 30

# luminance CELLS: the mean brightness (0 to 255) over the 60-pixel squares of the cells ("C,R" words) in the
# presented frame.
luminance() {
    local sum=0 cell c r x y
    for cell in "$@"; do
        IFS=, read -r c r <<<"$cell"
        read -r x y <<<"$(cell_point "$c" "$r")"
        send mean $((x - 30)) $((y - 30)) $((x + 29)) $((y + 29))
        expect "mean .*"
        sum=$(awk -v s="$sum" -v m="${ANSWER#mean }" \
            'BEGIN { split(m, v, " "); print s + v[1] * 0.3 + v[2] * 0.59 + v[3] * 0.11 }')
    done
    awk -v s="$sum" -v n="$#" 'BEGIN { printf "%d\n", s / n }'
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
point 0 0
frames 30
wait_state 0 "^board playing rest" "the continued board at rest"
state
[ "$(state_line kinds | cut -d/ -f4)" = "--1-----" ] || fail "the snake is not on (2, 3): $(state_line kinds)"
moves=$(board_value moves)
score=$(board_value score)
read -r sx sy <<<"$(cell_point 2 3)"
read -r ax ay <<<"$(cell_point 3 3)"
read -r bx by <<<"$(cell_point 4 3)"

# The drag: a press on the snake, the pointer over the two pieces in small steps, each taken in, and held.
press "$sx" "$sy"
for step in 1 2 3 4; do point $((sx + (ax - sx) * step / 4)) "$sy"; done
for step in 1 2 3 4; do point $((ax + (bx - ax) * step / 4)) "$ay"; done
wait_state 600 "^snake 2 3 walked ([3-9]|[1-9][0-9])" "the snake on both pieces"
frames 30
state
lit_cells=() dark_cells=()
IFS=/ read -r -a lit <<<"$(state_line lit)"
[ ${#lit[@]} -gt 0 ] || fail "the board is not darkened round the snake's path"
for r in "${!lit[@]}"; do
    for ((c = 0; c < ${#lit[r]}; c++)); do
        if [ "${lit[r]:c:1}" = 1 ]; then lit_cells+=("$c,$r"); else dark_cells+=("$c,$r"); fi
    done
done
bright=$(luminance "${lit_cells[@]}")
dark=$(luminance "${dark_cells[@]}")
send frame "$E2E_BUILD/snake_e2e_drag.png"
expect "(un)?saved .*"
echo "during the drag: lit cells $bright, dark cells $dark"
((bright * 10 > dark * 13)) || fail "the lit cells ($bright) are not brighter than the dark ones ($dark)"
release
seed_refill
point 0 0
wait_state 6000 "^board playing rest && !^board .* moves $moves " "the board at rest after the snake's match"
show_board "after the snake's match"
state
[ "$(board_value moves)" -eq $((moves - 1)) ] || fail "the drag used $((moves - $(board_value moves))) moves"
[ "$(board_value score)" -gt "$score" ] || fail "the snake's match scored nothing"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "snake e2e: passed (lit $bright, dark $dark; score $score -> $(board_value score))"
