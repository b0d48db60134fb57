#!/usr/bin/env bash
# A level that starts over a damaged level save, and the save of a won level, as a player meets them. A player who has
# seen every tip, at the first stage of the story, holds a level save of a board of two rows, which the board of the
# game refuses. Play asks to continue it; Yes fades the level screen in, its column showing the new level's goal and
# moves from the fade's first frame, and brings the notice that the level in play could not be read and a copy was kept,
# over the new level, which waits: ten seconds of program time later the notice still stands, the board does not play,
# the start cue has not sounded and the count-down stands dimmed on its "3". The window closed over the notice asks to
# quit; its No brings the notice back, over a level that still waits as long again. The notice's OK (Return) starts the
# new level whole: the cue sounds, the count-down runs 3, 2, 1 and Go from then on, read from the state and its "3" seen
# in the frame, with the words of the goal and the score by the bar; the board plays and comes to rest with every cell
# filled, and a swap that lines up three costs one move and scores. A minimise then saves the level in play; resumed
# from the pause menu, the level is played on to the win, after which no level save is left. The window is closed (Yes),
# and the program started again leads Play to the shop without asking to continue. The damaged file was kept aside
# whole.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
ART="$E2E_BUILD/levelStart_e2e"
rm -f "$ART"_*.png

settings=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=0 gp_LastPyramidStage=0)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
write_level_save 0123/1230 --moves 12
save="$PROFILES/00000000.save"
cp "$save" "$E2E_DIR/damaged.save"

# gold_three: GOLD, how many pixels of the presented frame show the count-down's gold in the square its first
# number (3) fills, at half its size, as it starts.
gold_three() {
    send count 430 250 530 350 170 240 130 225 50 125
    expect "count [0-9]+"
    GOLD=${ANSWER#count }
}

# cues_heard: the sound cues the game asked for since the last call.
cues_heard() {
    send cues
    expect "cues.*"
    echo "${ANSWER#cues}"
}

# level_waits WHEN SHOT: ten seconds of program time run, and the notice still stands over the level, which waits: the
# board does not play, the start cue has not sounded and the count-down stands held on its 3 (WHEN, such as
# " after No", told in each failure); the frame kept as shot SHOT.
level_waits() {
    frames 600
    state
    [[ "$(state_line views)" == *cYesNo:LEVEL_SAVE_CORRUPTED* ]] || fail "the notice went$1: $(state_line views)"
    [ "$(board_value state)" != playing ] || fail "the board plays beneath the notice$1: $(state_line board)"
    [[ "$(cues_heard)" != *StartLevel* ]] || fail "the start cue sounded beneath the notice$1"
    [ "$(state_line counter)" = "3 held" ] || fail "the count-down did not wait beneath the notice$1:" \
        "counter $(state_line counter), seen $(state_line countdown)"
    echo "beneath the notice$1: $(state_line board); counter $(state_line counter)"
    shot "$2"
}

cd "$E2E_DIR/cwd"
to_main_menu --no-sound
click_button play
wait_state 1200 " cYesNo:CONTINUE_QUESTION( |$)" "the question to continue"
cues_heard >/dev/null
click_button yes
# The screen fades in from black, and the level (here a new one, the save refused) starts as the fade ends: from the
# fade's first frame the column shows that level's goal and moves as they stand once it has started.
wait_state 1200 "^module game Prepared && ^sidebar " "the level screen fading in"
state
fading=$(state_line sidebar)
echo "fading in: $fading"
wait_state 1200 "^module game Running && ^views .* cYesNo:LEVEL_SAVE_CORRUPTED( |$)" "the notice over the level"
state
[ "$(state_line sidebar)" = "$fading" ] ||
    fail "the column changed as the level started: \"$fading\" in the fade, \"$(state_line sidebar)\" after"
aim=$(board_value aim)
[[ "$aim" -gt 1 && "$fading" == *" $aim "* ]] || fail "the fade showed a goal other than the level's $aim: $fading"
wait_state 600 "^button yes " "the notice's OK button"

# The notice stands over the waiting level.
level_waits "" notice

# The window closed over the notice: the question to quit, whose No brings the notice back over the level, which
# still waits, past the time a whole count-down takes.
wmctrl -c "Colour Cascade"
wait_state 600 " cYesNo:EXIT_QUESTION( |$) && ^button no " "the exit question over the notice"
click_button no
wait_state 600 "!EXIT_QUESTION && ^views .* cYesNo:LEVEL_SAVE_CORRUPTED( |$) && ^button yes " "the notice back"
level_waits " after No" noticeAfterNo
gold_three
[ "$GOLD" -lt 100 ] || fail "a gold 3 shows over the notice: $GOLD pixels"

# Its OK starts the new level as any new level starts, whole: the count-down from its 3, the words by the bar.
key Return
wait_state 600 "!cYesNo" "the notice closed"
state
[ "$(state_line counter)" = "3 running" ] || fail "the level did not start on the count-down's 3: $(state_line counter)"
read -r _ goal _ score <<<"$(state_line captions)"
[[ "$goal" != - && "$score" != - ]] && awk -v g="$goal" -v s="$score" 'BEGIN { exit !(g >= 1 && s >= 1) }' ||
    fail "the words by the bar do not stand as the level starts: $(state_line captions)"
echo "the level takes play: counter $(state_line counter), captions $(state_line captions)"
# The "3" in the frame, where the notice stood.
shot three
gold_three
[ "$GOLD" -gt 1000 ] || fail "no gold 3 in the frame as the level starts: $GOLD pixels"
echo "the count-down's 3 in the frame: $GOLD gold pixels"
point 5 5
wait_state 600 "!^counter " "the count-down over"
state
[ "$(state_line countdown)" = "3 2 1 Go" ] || fail "the count-down ran \"$(state_line countdown)\", not 3 2 1 Go"
wait_state 6000 "^board playing rest" "the new level's board at rest"
show_board "the new level"
[[ "$(cues_heard)" == *StartLevel* ]] || fail "the new level started without its cue"
grid=$(state_line grid)
IFS=/ read -r -a rows <<<"$grid"
[ "${#rows[@]}" -eq 8 ] && [[ "$grid" =~ ^[0-9/]+$ ]] || fail "the board is not full: $grid"
s0=$(board_value score)
m0=$(board_value moves)
play_move || fail "no move on the new level's board"
wait_state 6000 "^board playing rest|^finish " "the board at rest after the move"
show_board "after the move"
s1=$(board_value score)
m1=$(board_value moves)
[ "$s1" -gt "$s0" ] || fail "the score did not rise after the move: $s0 -> $s1"
[ "$m1" -eq $((m0 - 1)) ] || fail "the move took $((m0 - m1)) moves"
kept=$(find "$PROFILES" -name '00000000.save.broken*' | head -n 1)
[ -n "$kept" ] || fail "no copy of the damaged save was kept"
cmp -s "$E2E_DIR/damaged.save" "$kept" || fail "the copy kept is not the damaged save as it was"
echo "kept: $(basename "$kept")"

# A minimise saves the level in play; the pause menu's Resume brings it back.
if [ -z "$(state_line finish)" ]; then
    rm -f "$save"
    xdotool windowminimize "$window"
    # The window system tells the minimise and the focus it takes away apart, and a loaded machine may bring them
    # frames apart: the pause that saves comes with the second, and takes the level out of play.
    wait_state 600 "^logic minimized && ^level off" "the minimised window, its level paused"
    [ -f "$save" ] || fail "the minimise saved no level"
    activate_window
    wait_state 600 "^logic running && ^views .*cGameMenu( |$)" "the pause menu"
    click_button resume
    wait_state 600 "!cGameMenu && ^board playing rest" "the level again"
fi

# Won, the level leaves no save behind.
play_to_finish 40
[ ! -e "$save" ] || fail "the won level's save is still there"
echo "won: $(state_line board); no level save left"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"

# The next Play asks nothing and leads to the shop.
to_main_menu --no-sound
click_button play
wait_state 1200 " cYesNo:CONTINUE_QUESTION( |$)|^shop " "the shop or the question to continue"
state
[[ "$(state_line views)" != *CONTINUE_QUESTION* ]] || fail "Play offers to continue the won level"
echo "next Play: $(state_line module)"
close_level
echo "levelStart e2e: passed"
