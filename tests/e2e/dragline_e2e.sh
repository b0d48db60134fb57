#!/usr/bin/env bash
# The drag-line in the game, driven frame by frame: a player who owns the drag-line of colour 1 at the upgrade whose
# shifts always stay continues a saved level of the first stage (from a copy whose aim one move cannot reach) laid
# out in diagonal stripes, with the drag-line on (3, 3), in a row whose turn by one cell lines nothing up. The run
# presses the drag-line, drags the pointer one cell to the right in small steps, each taken in, and lets go. At the
# next rest the row has turned by one cell with the drag-line one cell further right, every other row stayed, one
# move was used and every plain cell's centre shows its piece's colour; the X server's pixels at the row's cells
# show the colours the row had one cell to their left.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/Game/Board/Items/item11.xml" ] || { echo "no drag-line file in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1 iu_ItemAvailable_1_1=1 iu_ItemUpgrade_1_1=2)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
write_level_save 12412412/24124124/41241241/12412412/24124124/41241241/12412412/24124124 \
    --kinds=--------/--------/--------/---1----/--------/--------/--------/-------- --moves 30

cd "$E2E_DIR/cwd"
enter_level --no-sound
point 0 0
frames 30
wait_state 0 "^board playing rest" "the continued board at rest"
state
[ "$(state_line kinds | cut -d/ -f4)" = "---1----" ] || fail "the drag-line is not on (3, 3): $(state_line kinds)"
IFS=/ read -r -a before <<<"$(state_line grid)"
moves=$(board_value moves)
read -r x y <<<"$(cell_point 3 3)"
echo "row 3 before: ${before[3]}, drag-line at $x,$y"

press "$x" "$y"
for dx in 8 16 24 32 40 48 56 64; do point $((x + dx)) "$y"; done
release
seed_refill
point 0 0
wait_state 6000 "^board playing rest && !^board .* moves $moves " "the board at rest after the drag"
frames 30
wait_state 0 "^board playing rest" "the board still at rest"
show_board "after the drag"
state
IFS=/ read -r -a after <<<"$(state_line grid)"
echo "row 3 after: ${after[3]}"
for r in "${!before[@]}"; do
    expected=${before[r]}
    [ "$r" != 3 ] || expected="${expected: -1}${expected:0:7}"
    [ "${after[r]}" = "$expected" ] || fail "row $r reads ${after[r]}, not $expected"
done
[ "$(state_line kinds | cut -d/ -f4)" = "----1---" ] ||
    fail "the drag-line is not one cell further right: $(state_line kinds)"
[ "$(board_value moves)" -eq $((moves - 1)) ] || fail "the drag used $((moves - $(board_value moves))) moves"
wrong=$(wrong_cells)
[ -z "$wrong" ] || fail "cells show other colours than their pieces: $wrong"
# Each plain cell of the row shows on the screen the colour its left neighbour showed before.
for c in 0 1 2 3 5 6 7; do
    read -r cx cy <<<"$(cell_point "$c" 3)"
    screen_colour "$cx" "$cy" "is_colour ${after[3]:c:1}" "cell $c of row 3"
done
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "dragline e2e: passed"
