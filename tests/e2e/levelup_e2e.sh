#!/usr/bin/env bash
# A level-up in the game, driven frame by frame and played with the real pointer: a player who owns every colour
# and its first upgrade continues a saved level of the first stage (from a copy whose aim one move cannot reach)
# laid out in diagonal stripes of three colours, with a four in a row of blue on the bottom row a move away: three
# blue pieces and, above the gap, a fourth. No other blue piece is on the board, and the stripes stay free of lines
# when the row's columns fall, so nothing but pieces new from the top can line up afterwards. Before the drag the X
# server shows blue on the piece to move. The run presses it, drags the pointer onto the gap's piece in small steps,
# each taken in, and lets go. The moved piece closes the row as the match's main item and comes back in the gap's
# cell as blue's special of the first upgrade, the fire snake. At the next rest the special is still there, one move
# was used, and the presented frame shows the snake's face (its dark red mouth below the cell's centre) where the
# plain piece it replaced showed none. The head keeps that face whether it blinks or rests on a roll frame. The pointer then rests on the special: its help cloud opens, and the X server shows the cloud's pale body at
# the cloud's middle.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
ART="$E2E_BUILD/levelup_e2e"
stage_first_aim "$DRIVER" 900000
no_logos
settings=(gp_ComicsState=1)
for colour in 0 1 2 3 4 5; do settings+=("iu_ItemAvailable_${colour}_0=1" "iu_ItemAvailable_${colour}_1=1"); done
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
# Blue (4) on (2,7), (3,7), (5,7) and above the gap (4,6); the gap holds colour 3.
write_level_save 12012012/20120120/01201201/12012012/20120120/01201201/12014012/20443420 --moves 30

# mark C R: the dark red pixels (red at least 80 and 50 above green and blue) in the band below the cell's centre of
# the presented frame, where the fire snake has its mouth and a blue plain piece only its own colour; the eyes lie
# above that band.
mark() {
    local x y dx dy points=()
    read -r x y <<<"$(cell_point "$1" "$2")"
    for dy in $(seq 6 22); do
        for dx in $(seq -10 10); do points+=($((x + dx)) $((y + dy))); done
    done
    send pixel "${points[@]}"
    expect "pixel .*"
    local c r g b n=0
    for c in ${ANSWER#pixel }; do
        [[ "$c" =~ ^[0-9A-Fa-f]{6}$ ]] || continue
        r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
        ((r >= 80 && r >= g + 50 && r >= b + 50)) && n=$((n + 1))
    done
    echo "$n"
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
point 0 0
frames 30
wait_state 0 "^board playing rest" "the continued board at rest"
state
[ "$(state_line grid | cut -d/ -f8)" = "20443420" ] || fail "the bottom row is not the one saved: $(state_line grid)"
moves=$(board_value moves)
read -r x1 y1 <<<"$(cell_point 4 6)"
read -r x2 y2 <<<"$(cell_point 4 7)"
plain=$(mark 4 6)
shot before
screen_colour "$x1" "$y1" "is_colour 4" "the piece to move"
echo "drag $x1,$y1 onto $x2,$y2; the plain piece's mark: $plain dark red pixels"

press "$x1" "$y1"
for n in 1 2 3 4 5 6 7 8; do point $((x1 + (x2 - x1) * n / 8)) $((y1 + (y2 - y1) * n / 8)); done
release
seed_refill
point 0 0
wait_state 600 "^kinds ([^/]*/){7}----1" "the special in the gap's cell"
wait_state 6000 "^board playing rest && !^board .* moves $moves " "the board at rest after the drag"
frames 30
wait_state 0 "^board playing rest" "the board still at rest"
show_board "after the drag"
state
[ "$(state_line kinds | cut -d/ -f8)" = "----1---" ] || fail "no special in the gap's cell: $(state_line kinds)"
[ "$(state_line grid | cut -d/ -f8 | cut -c5)" = 4 ] || fail "the special is not blue: $(state_line grid)"
[ "$(board_value moves)" -eq $((moves - 1)) ] || fail "the drag used $((moves - $(board_value moves))) moves"
special=$(mark 4 7)
shot after
echo "the special's mouth: $special dark red pixels, the plain piece's: $plain"
((special >= 6 && plain == 0)) || fail "the fire snake's face is not on screen ($special dark red pixels, $plain for the plain piece)"

# A special explains itself: resting on it opens its help cloud.
point "$x2" "$y2"
wait_state 600 "^cloud " "the help cloud of the hovered special"
state
read -r cx cy <<<"$(state_line cloud)"
pale() { colour_near "$1" EDF2FF 60; }
screen_colour "$cx" "$cy" pale "the open cloud's body"
point 0 0
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "levelup e2e: passed"
