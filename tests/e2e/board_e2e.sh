#!/usr/bin/env bash
# The board in the game, driven frame by frame: a player who has seen every tip enters the first stage, from a copy
# whose aim one move cannot reach. Once the board has rested half a second, every cell's centre in the presented
# frame shows its piece's colour (blockers and prizes show their own pictures). A swap that lines up three is read
# from the board's state; the X server shows each of its two pieces' colours on its cell before the clicks. Before
# the move the pointer rests on a plain piece away from it for longer than a cloud's delay: a plain piece has nothing
# to explain, so no help cloud opens. While the first piece is selected, the cursor's bright ring shows round it.
# The swap makes a match, the pieces fall and the board refills: the first frame that shows bursts, a half-grown
# beam and score texts together differs from the resting frame at each of them; once the board rests again no effect
# is left under it, the score has risen, the grid changed, every cell again shows its piece's colour, and the X server
# shows at the two cells the colours the new grid names.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
# The first stage from a copy whose aim one move cannot reach, so the level never ends under the run.
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/Game/Board/Board.xml" ] || { echo "no board file in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/textures/board.atlas" ] || { echo "no generated board atlas in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# rest_checked LABEL: the board at rest for half a second of program time, then every cell showing its piece's
# colour; a resting piece may still show a passing touch (a glint, a blink), so a frame that does not match is read
# again a little later, a few times.
rest_checked() {
    local wrong=""
    for _ in 1 2 3 4; do
        wait_state 6000 "^board playing rest" "$1"
        frames 30
        # A rest may last one frame only: new pieces have landed in a line the next match pass takes away. The
        # rest that counts is one that still holds half a second later.
        state
        if [ "$(board_value rest)" != rest ]; then
            wrong="(the board moved again within half a second)"
            continue
        fi
        wrong=$(wrong_cells)
        [ -z "$wrong" ] && return 0
        frames 10
    done
    send frame "$E2E_BUILD/board_e2e_failed.png"
    expect "(un)?saved .*"
    fail "$1: cells not showing their piece's colour: $wrong"
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
# The pointer off the board: a piece under it would open its help cloud over the cells being read.
point 0 0
rest_checked "the first rest"
send keep rest
expect "kept rest"
state
grid1=$(state_line grid)
score1=$(board_value score)
play_cells=$(python3 "$E2E_SUPPORT/pickMove.py" <<<"$STATE")
read -r c1 r1 c2 r2 x1 y1 x2 y2 <<<"$play_cells"
[ "$c1" != none ] || fail "the board at rest has no possible move"
IFS=/ read -r -a rows <<<"$grid1"
k1=${rows[r1]:c1:1}
k2=${rows[r2]:c2:1}
[ "$k1" != "$k2" ] || fail "the move's two pieces have one colour"
screen_colour "$x1" "$y1" "is_colour $k1" "the first piece's colour $k1"
screen_colour "$x2" "$y2" "is_colour $k2" "the second piece's colour $k2"

# A plain piece in the middle rows, two columns away from the move: resting on it opens no help cloud.
hover=""
IFS=/ read -r -a kinds <<<"$(state_line kinds)"
for ((r = 3; r < ${#rows[@]}; r++)); do
    for ((c = 0; c < ${#rows[r]}; c++)); do
        [ "${kinds[r]:c:1}" = - ] || continue
        d1=$((c - c1)) d2=$((c - c2))
        ((${d1#-} >= 2 && ${d2#-} >= 2)) || continue
        hover=$(cell_point "$c" "$r")
        break 2
    done
done
[ -n "$hover" ] || fail "no piece to hover"
read -r hx hy <<<"$hover"
point "$hx" "$hy"
frames 90
state
grep -q "^cloud " <<<"$STATE" && fail "a plain piece opened a help cloud"

# The move: the first piece selected shows the cursor's ring round it.
click "$x1" "$y1"
wait_state 120 "^selected $c1 $r1\$" "the first piece selected"
frames 30
ring() { colour_near "$1" FFF7D1 48; }
screen_colour "$x1" $((y1 - 31)) ring "the cursor's ring above the selected piece"
click "$x2" "$y2"
seed_refill
point 0 0
# The first frame with bursts, a half-grown beam and score texts: each differs from the resting frame around it.
wait_state 600 "^effects [0-9]+ bursts [1-9][0-9]* beams [1-9][0-9]* texts [1-9]" "bursts, a beam and score texts"
send frame "$E2E_DIR/effects.png"
expect "(un)?saved .*"
state
shown=""
for kind in burst beam flytext; do
    points=$(grep "^$kind " <<<"$STATE" | cut -d' ' -f2- | tr '\n' ' ')
    send changed rest $points
    expect "changed.*"
    [[ "$ANSWER" == *" 1"* ]] && shown="$shown $kind"
done
echo "effects shown over the match:$shown"
[ "$shown" = " burst beam flytext" ] || fail "not every kind of effect shows over the match:$shown"

# The second rest: no effect left, a higher score, a changed grid, every cell showing its colour.
wait_state 6000 "^board playing rest && !^effects " "the second rest with no effect left"
show_board "after the move"
rest_checked "the second rest"
state
grid2=$(state_line grid)
score2=$(board_value score)
[ "$score2" -gt "$score1" ] || fail "the score went from $score1 to $score2"
[ "$grid2" != "$grid1" ] || fail "the grid did not change"
IFS=/ read -r -a rows <<<"$grid2"
IFS=/ read -r -a kinds <<<"$(state_line kinds)"
for cell in "$c1 $r1 $x1 $y1" "$c2 $r2 $x2 $y2"; do
    read -r c r x y <<<"$cell"
    [ "${kinds[r]:c:1}" = - ] || continue
    screen_colour "$x" "$y" "is_colour ${rows[r]:c:1}" "the new grid's colour ${rows[r]:c:1}"
done
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "board e2e: passed (score $score1 -> $score2)"
