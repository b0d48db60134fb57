#!/usr/bin/env bash
# A swap onto a piece bound by lianas, driven frame by frame and read back from the frames: a player who has seen
# every tip continues a saved level of the first stage (from a copy whose aim no move reaches) on a board of diagonal
# stripes where the blue diamond on (3,2) is bound by one liana, beside the yellow star on (2,2) and above a blue bomb
# on (3,3) (a special, whose help cloud opens over the diamond). The star is clicked, then the bound diamond is
# pressed; later the star is pressed again and dragged onto the diamond. Each time the swap is refused where the player
# sees it: counted from the frame that took the press (or decided the drag), the star's place is read from the
# presented frames (the middle of its yellow along the row through both cells): a few frames on, it stands a few
# pixels towards the diamond, and soon after it is home again. No piece is selected, the grid and its kinds are as
# they were, no move is used, "ItemCantMove" is asked for once and "ElementMove" never.
# Then the bomb below the diamond is selected by a click after its help cloud has opened over the diamond, and the
# diamond gets a quick click (the pointer's arrival, the press and the release taken in by one frame) while that cloud
# folds away: the swap is refused all the same. Last, the diamond's help cloud, reached in one step of the pointer and
# clicked, shows its tip and selects nothing.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
settings=(gp_ComicsState=1 iu_ItemAvailable_4_2=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
GRID=12412412/24124124/41241241/12442412/24124124/41241241/12412412/24124124
KINDS=--------/--------/---B----/---2----/--------/--------/--------/--------
write_level_save "$GRID" --kinds="$KINDS" --moves 30

# star LABEL: STAR, the middle of the star's yellow along the row through cells (2,2) and (3,2), in pixels right of
# the centre of (2,2).
star() {
    colour_middle 2 2 200 255 170 255 0 120
    STAR=$MIDDLE
    echo "$1: the star at $STAR"
}

# as_it_was LABEL: the board of the state asked last as it was (grid, kinds, no move used), and the cues the game
# asked for since they were last read: those of one refusal.
as_it_was() {
    [ "$(state_line grid)" = "$GRID" ] || fail "$1: the board changed: $(state_line grid)"
    [ "$(state_line kinds)" = "$KINDS" ] || fail "$1: the kinds changed: $(state_line kinds)"
    [ "$(board_value moves)" = 30 ] || fail "$1: a move was used: $(board_value moves) left"
    send cues
    expect "cues.*"
    echo "$1: $ANSWER"
    [ "$(grep -o "ItemCantMove" <<<"$ANSWER" | wc -l)" -eq 1 ] || fail "$1: not one \"ItemCantMove\""
    grep -q "ElementMove" <<<"$ANSWER" && fail "$1: \"ElementMove\" asked for"
    return 0
}

# refused LABEL: the nudge read from the frames counted from FROM (the star towards the diamond by at least 3 of the
# 6 pixels it goes, 4 frames on; home again 30 frames on), then no piece selected and the board as it was.
refused() {
    at_frame "$FROM" 4
    star "$1, on the nudge"
    [ $((STAR - REST)) -ge 3 ] && [ $((STAR - REST)) -le 10 ] ||
        fail "$1: on the nudge the star is at $STAR, at rest at $REST"
    release
    at_frame "$FROM" 30
    star "$1, after the nudge"
    [ $((STAR - REST)) -ge -2 ] && [ $((STAR - REST)) -le 2 ] || fail "$1: the star did not come home: $STAR"
    state
    [ -z "$(state_line selected)" ] || fail "$1: a piece is still selected: $(state_line selected)"
    as_it_was "$1"
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
frames 30
state
[ "$(state_line kinds)" = "$KINDS" ] || fail "the diamond on (3,2) is not bound: $(state_line kinds)"
star "at rest"
REST=$STAR
[ "$REST" -ge -3 ] && [ "$REST" -le 3 ] || fail "the star is not in its cell: $REST"

# The star clicked, then the bound diamond pressed.
click $(cell_point 2 2)
state
[ "$(state_line selected)" = "2 2" ] || fail "the star is not selected: $(state_line selected)"
frames 30
send cues
expect "cues.*"
press $(cell_point 3 2)
FROM=$(frame_now)
refused "the press on the bound diamond"

# The star pressed and dragged onto the bound diamond: the drag is decided in the frame the program's cursor
# reaches the diamond (point runs two frames after it).
point 30 30
frames 30
press $(cell_point 2 2)
send cues
expect "cues.*"
point $(cell_point 3 2)
FROM=$(($(frame_now) - 2))
refused "the drag onto the bound diamond"

# The bomb below the diamond: the pointer rests on it until its help cloud stands open over the diamond, then a click
# selects the bomb (and closes its cloud), and the next frame takes in the pointer's arrival on the diamond with a
# press and a release there. The closing cloud takes nothing: the bomb is let go and the board is as it was, with the
# one cue of a refusal.
read -r DX DY <<<"$(cell_point 3 2)"
read -r BX BY <<<"$(cell_point 3 3)"
point "$BX" "$BY"
wait_state 600 "^cloud $BX $((BY - 60))\$" "the bomb's cloud open over the diamond" >/dev/null
click "$BX" "$BY"
state
[ "$(state_line selected)" = "3 3" ] || fail "the bomb is not selected: $(state_line selected)"
send cues
expect "cues.*"
xdotool mousemove --window "$window" "$DX" "$DY"
input_counts
xdotool click 1
await_state 300000 "^pointer $DX $DY\$ && ^arrived $((ARRIVED_EVENTS + 2)) " "the pointer and the quick click arrived"
frames 1
state
[ "$(state_line input | awk '{print $1}')" = $((IN_EVENTS + 2)) ] || fail "the quick click was not taken in one frame"
[ -z "$(state_line selected)" ] || fail "the quick click on the diamond left a piece selected: $(state_line selected)"
frames 30
state
as_it_was "the quick click"

# The bound diamond's help cloud: the pointer rests on the diamond until the cloud is open, then goes straight onto
# the cloud, as a hand's quick reach does (the window system moves it there in one step, past the strip where the
# two meet), and clicks it. The cloud takes the click: the diamond's tip shows again, no piece is selected and the
# board is as it was.
point "$DX" "$DY"
frames 120
point "$DX" $((DY - 60))
frames 30
click "$DX" $((DY - 60))
wait_state 600 "^tip 5$" "the bound diamond's tip shown again by its cloud"
state
[ -z "$(state_line selected)" ] || fail "the click on the cloud selected a piece: $(state_line selected)"
[ "$(state_line grid)" = "$GRID" ] || fail "the click on the cloud changed the board: $(state_line grid)"
echo "the cloud's click: $(state_line tip)"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "PASS"
