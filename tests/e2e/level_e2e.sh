#!/usr/bin/env bash
# A level in the game, driven frame by frame: a player who has seen every tip goes from the main menu through the
# shop's hearts button into the level of the act and stage the player's file names. At each rest of the board the
# driver tells the grid, the score and the moves left; a swap that lines up three is clicked, and at the next rest
# the score has risen and one move is gone. The first run plays one move of the last stage of the story, whose aim
# lies far: Escape opens the pause menu and its Resume button brings the level back; closing the window mid-level
# (the exit question answered Yes) saves the level, and the program started again continues it, after its
# question, on the same board with the same score and moves. The third run, with the save gone, plays the first
# stage on to the win: the finish panel counts the result and lights its suns (the presented frame shows the first
# sun's bright fill, the gold ring of its rays and the dark panel past their points where the driver says the sun
# stands); frame by frame, the level's column reads the panel's score as it counts and ends on it, the panel's
# stars settle on the stars the player was given, and the player's file afterwards holds the raised score, stars
# and completed levels.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
[ -f "$E2E_DATA/Game/Game.xml" ] || { echo "no level layout in $E2E_DATA"; exit 1; }
# The first two runs need a level that one move cannot win: a cascade of combos and long matches on the last
# stage can reach its shipped win score in one move. The driver runs from a copy whose last stage aims far higher.
stage_last_aim "$DRIVER" 900000
no_logos

# player ACT STAGE: a player past the introduction, every tip seen, at the act and stage.
player() {
    local settings=(gp_ComicsState=1 "gp_CurrentAct=$1" "gp_CurrentStage=$2" "gp_LastPyramidStage=$2")
    tips_seen settings
    write_player "$PROFILES" Tess "${settings[@]}"
}


cd "$E2E_DIR/cwd"

# The first run: one move, a pause and its resume, then the window is closed mid-level.
player 3 11
enter_level --no-sound
state
s0=$(board_value score)
m0=$(board_value moves)
play_move || fail "no move on the first board"
wait_state 6000 "^board playing rest" "the board at rest after the move"
show_board "after the move"
state
s1=$(board_value score)
m1=$(board_value moves)
echo "move 1: score $s0 -> $s1, moves $m0 -> $m1"
[ "$s1" -gt "$s0" ] || fail "the score did not rise after the move"
[ "$m1" -eq $((m0 - 1)) ] || fail "the move took $((m0 - m1)) moves"
key Escape
wait_state 600 "^views .*cGameMenu( |$)" "the pause menu"
click_button resume
wait_state 600 "!cGameMenu && ^board playing rest" "the level again"
frames 30
state
[ "$(board_value moves)" -eq "$m1" ] || fail "the pause changed the moves"
last=$(state_line grid)
score=$(board_value score)
moves=$(board_value moves)
close_level
save=$(find "$XDG_DATA_HOME" -name "*.save" | head -n 1)
[ -n "$save" ] || fail "no level saved on closing"
echo "saved: $save ($(stat -c %s "$save") bytes)"

# The second run continues the same board with the same score and moves.
enter_level --no-sound
state
[ "$(state_line grid)" = "$last" ] || fail "the continued board differs: $(state_line grid) instead of $last"
[ "$(board_value score)" -eq "$score" ] || fail "the continued score is $(board_value score), not $score"
[ "$(board_value moves)" -eq "$moves" ] || fail "the continued moves are $(board_value moves), not $moves"
echo "continued: score $score, moves $moves"
close_level

# The third run: a new level of the first stage, played on to the win.
rm -f "$save"
player 0 0
enter_level --no-sound
state
read -r _ _ stars_before _ < <(state_line player)
read -r _ _ _ total_before < <(state_line column)
play_to_finish 40
# The panel's texts count on after it is done. Frame by frame until they have stood still for ten frames, the
# column reads the panel's score as soon as that has passed the level's own (the column never reads less than
# the score played).
played=$(board_value score)
still=0 last=""
for _ in $(seq 1 600); do
    state
    read -r _ _ panel_score _ panel_stars < <(state_line finish)
    read -r _ column_level _ column_total < <(state_line column)
    if [ "$panel_score" -ge "$played" ]; then
        [ "$column_level" = "$panel_score" ] && [ "$column_total" = $((total_before + panel_score)) ] ||
            fail "at frame $(state_line frame) the panel reads $panel_score, the column $column_level and $column_total"
    fi
    [ "$(state_line finish)" = "$last" ] && still=$((still + 1)) || still=0
    last=$(state_line finish)
    [ "$still" -lt 10 ] || break
    frames 1
done
[ "$still" -ge 10 ] || fail "the finish panel's texts never settled: $(state_line finish)"
read -r _ _ stars_after _ < <(state_line player)
echo "finished: the panel $(state_line finish), the column $(state_line column), stars $stars_before -> $stars_after"
[ $((stars_after - stars_before)) = "$panel_stars" ] ||
    fail "the panel shows $panel_stars stars, the player was given $((stars_after - stars_before))"
state
read -r _ sx sy size < <(state_line sun)
[ -n "${size:-}" ] || fail "no sun lit"
echo "won: $(state_line board)"
# The sun's picture: a disc of 38/128 of its size in radius inside a solid band of rays out to 44/128 (their points
# reach 62/128). The ring point lies in the middle of that band, the point beyond past the rays' points, both up
# and to the left of the centre, away from the glow's flare lines.
ring=$((size * 41 * 1000 / 128 / 1414))
beyond=$((size * 72 * 1000 / 128 / 1414))
rx=$((sx - ring)) ry=$((sy - ring)) bx=$((sx - beyond)) by=$((sy - beyond))
send pixel "$sx" "$sy" "$rx" "$ry" "$bx" "$by"
expect "pixel .*"
read -r fill ring beyond <<<"${ANSWER#pixel }"
echo "sun: fill at $sx,$sy shows $fill, ring at $rx,$ry shows $ring, beyond it at $bx,$by $beyond"
send frame "$E2E_BUILD/level_e2e_finish.png"
expect "(un)?saved .*"
# rgb RRGGBB: the colour's channels as "R G B".
rgb() { echo "$((16#${1:0:2})) $((16#${1:2:2})) $((16#${1:4:2}))"; }
read -r fr fg fb < <(rgb "$fill")
read -r rr rg rb < <(rgb "$ring")
read -r br bg bb < <(rgb "$beyond")
# The fill: the sun's gold, brightened to white at its heart by its glow.
[ "$fr" -ge 220 ] && [ "$fg" -ge 180 ] || fail "the sun's fill at $sx,$sy shows $fill, not a lit sun"
# The ring of rays round it: gold, which the pulsing glow brightens toward a pale yellow but never to white, and no
# brighter than the fill.
[ "$rr" -ge 220 ] && [ "$rg" -ge 170 ] && [ $((rg - rb)) -ge 60 ] ||
    fail "the sun's ring at $rx,$ry shows $ring, not its gold"
[ $((fr + fg + fb)) -ge $((rr + rg + rb)) ] || fail "the sun's fill ($fill) is darker than its ring ($ring)"
# Past the rays' points the panel shows, much darker: the sun stands where the driver says, at its size. The
# finish panel's flying stars pass there now and then: the point is read again, frame by frame, until none is over
# it.
for _ in $(seq 1 60); do
    [ $((br + bg + bb)) -le 300 ] && break
    frames 1
    send pixel "$bx" "$by"
    expect "pixel .*"
    beyond=${ANSWER#pixel }
    read -r br bg bb < <(rgb "$beyond")
done
[ $((br + bg + bb)) -le 300 ] || fail "past the sun's rays at $bx,$by the frame shows $beyond, not the panel"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"

# The player's file: the finished level raised the score, the stars and the count of completed levels.
for key in pi_Scores pi_Stars gp_LevelsComplete; do
    number=$(profile_value "$key")
    echo "$key: $number"
    [ -n "$number" ] && [ "$number" -gt 0 ] || fail "the player's $key was not raised"
done
echo "level e2e: passed"
