#!/usr/bin/env bash
# A special item in the game, driven frame by frame: a player who owns the purple pieces and the lightning continues
# a saved level of the first stage (from a copy whose aim one move cannot reach) whose board holds no line of three,
# a lightning in row 3 and a swap that lines it up with two purple pieces. The swap is clicked; the match destroys
# the lightning, and a quarter of a second after its bolt shows, the presented frame has the bolt lying over row 3
# (brighter and more violet than before the move), while row 6, below the bolt, is unchanged. Once the board has
# refilled and rests again, the score has risen.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/textures/effects/lightning_bolt.png" ] || { echo "no bolt picture in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1 iu_ItemAvailable_5_0=1 iu_ItemAvailable_5_2=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
# Diagonal stripes of the three first colours, and in row 3 the lightning (3,3) beside a purple piece; the purple
# piece at (5,4) swapped up into (5,3) lines up three purple pieces with the lightning.
write_level_save 12412412/24124124/41241241/12455412/24124524/41241241/12412412/24124124 \
    --kinds=--------/--------/--------/---2----/--------/--------/--------/-------- --moves 30

# band ROW: "BRIGHTNESS VIOLET", the means of r + g + b and of b - g over a band 9 pixels high through the row's
# centres, across the board, in the presented frame.
band() {
    local x0 y x7 r g b
    read -r x0 y <<<"$(cell_point 0 "$1")"
    read -r x7 _ <<<"$(cell_point 7 "$1")"
    send mean "$x0" $((y - 4)) "$x7" $((y + 4))
    expect "mean .*"
    read -r r g b <<<"${ANSWER#mean }"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { printf "%.1f %.1f\n", r + g + b, b - g }'
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
point 0 0
frames 30
wait_state 0 "^board playing rest" "the continued board at rest"
state
[ "$(state_line kinds | cut -d/ -f4)" = "---2----" ] || fail "the lightning is not in row 3: $(state_line kinds)"
score=$(board_value score)
read -r before _ <<<"$(band 3)"
read -r other_before _ <<<"$(band 6)"
read -r x1 y1 <<<"$(cell_point 5 4)"
read -r x2 y2 <<<"$(cell_point 5 3)"
click "$x1" "$y1"
click "$x2" "$y2"
seed_refill
point 0 0
wait_state 300 "^bolt " "the lightning's bolt"
frames 15
state
read -r during violet <<<"$(band 3)"
read -r other _ <<<"$(band 6)"
send frame "$E2E_BUILD/specials_e2e_bolt.png"
expect "(un)?saved .*"
echo "bolt: row 3 brightness $before before, $during a quarter of a second into the bolt (violet $violet);" \
    "row 6 $other_before, then $other"
awk -v a="$during" -v b="$before" 'BEGIN { exit !(a >= b + 40) }' || fail "the bolt's row is not brighter"
awk -v v="$violet" 'BEGIN { exit !(v > 0) }' || fail "the bolt's row is not violet"
awk -v a="$other" -v b="$other_before" 'BEGIN { exit !(a <= b + 20 && a >= b - 20) }' || fail "another row changed"
wait_state 6000 "^board playing rest && !^effects " "the board at rest after the bolt"
show_board "after the bolt"
state
[ "$(board_value score)" -gt "$score" ] || fail "the bolt scored nothing (score $score, then $(board_value score))"
close_level
echo "specials e2e: passed"
