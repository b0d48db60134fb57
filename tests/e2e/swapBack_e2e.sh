#!/usr/bin/env bash
# A swap that lines up nothing, driven frame by frame and read back from the frames: a player who has seen every tip
# continues a saved level of the first stage (from a copy whose aim no move reaches) on a board of diagonal stripes,
# where the yellow star on (2,2) and the blue diamond beside it on (3,2) line up nothing when they trade places, so
# nothing is matched and nothing falls. The star is clicked, then the diamond is pressed. Counted from the frame that
# took the press, the pieces' places are read from the presented frames: the middle of each piece's colour along
# the row through the two cells. A few frames in, both are on their way, the star right of its cell and the diamond
# left of its own; after the way there each stands in the other's cell while they wait; then both travel back, and
# once the board rests each is in its own cell again, the grid as it was, no move used and "ElementMove" asked for
# once. The game runs with no sound layer, so a cue asked for again while the last one still plays is recorded too
# (with sound, the game drops that ask by the sound device's clock, and the record would hide a second one).
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
settings=(gp_ComicsState=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
GRID=12412412/24124124/41241241/12412412/24124124/41241241/12412412/24124124
write_level_save "$GRID" --moves 30

# The shipped timing the frame counts below rest on: 0.25 s there, 0.3 s of wait, 0.25 s back, at 60 frames a second.
grep -qE 'InterchangeTime="0.25"' "$E2E_DATA/Balance.xml" && grep -qE 'IncorrectMoveTime="0.3"' "$E2E_DATA/Balance.xml" ||
    fail "the tuning table's swap times are not the ones this run counts frames for"

# places LABEL: STAR and DIAMOND, the middle of the star's yellow and of the diamond's blue along the row through
# cells (2,2) and (3,2), in pixels right of the centre of (2,2); PITCH the cells' pitch.
places() {
    colour_middle 2 2 200 255 170 255 0 120
    STAR=$MIDDLE
    colour_middle 2 2 20 120 60 170 190 255
    DIAMOND=$MIDDLE
    read -r _ _ PITCH _ <<<"$(state_line cells)"
    echo "$1: the star at $STAR, the diamond at $DIAMOND (pitch $PITCH)"
}

# within VALUE LOW HIGH: LOW <= VALUE <= HIGH.
within() { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }

cd "$E2E_DIR/cwd"
enter_level --no-sound
frames 30
state
places "at rest"
within "$STAR" -3 3 && within "$DIAMOND" $((PITCH - 3)) $((PITCH + 3)) || fail "the pieces are not in their cells"
click $(cell_point 2 2)
state
[ "$(state_line selected)" = "2 2" ] || fail "the star is not selected: $(state_line selected)"
send cues
expect "cues.*"
press $(cell_point 3 2)
PRESSED=$(frame_now)
state
[ -z "$(state_line selected)" ] || fail "a piece is still selected: $(state_line selected)"
# On the way: in the frame that took the press the trade made its first step; five more, and each piece has gone
# about a third of the way (an eased start), overlapping the other.
at_frame "$PRESSED" 5
places "on the way"
within "$STAR" 10 $((PITCH / 2)) && within "$DIAMOND" $((PITCH / 2)) $((PITCH - 10)) ||
    fail "on the way, the star is at $STAR and the diamond at $DIAMOND"
release
# Arrived, the faces turned back, waiting: each piece in the other's cell.
at_frame "$PRESSED" 26
places "waiting"
within "$STAR" $((PITCH - 3)) $((PITCH + 3)) && within "$DIAMOND" -3 3 ||
    fail "while waiting, the star is at $STAR and the diamond at $DIAMOND"
state
[ "$(board_value moves)" = 30 ] || fail "the swap used a move: $(board_value moves) left"
# On the way back, and home.
wait_state 600 "^board playing rest" "the board at rest after the swap"
frames 10
places "back"
within "$STAR" -3 3 && within "$DIAMOND" $((PITCH - 3)) $((PITCH + 3)) || fail "the pieces did not come back"
state
[ "$(state_line grid)" = "$GRID" ] || fail "the board changed: $(state_line grid)"
[ "$(board_value moves)" = 30 ] || fail "the swap used a move: $(board_value moves) left"
send cues
expect "cues.*"
echo "$ANSWER"
moves=$(grep -o "ElementMove[0-9]*" <<<"$ANSWER" | wc -l)
[ "$moves" -eq 1 ] || fail "\"ElementMove\" asked for $moves times"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "PASS"
