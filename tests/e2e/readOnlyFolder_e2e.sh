#!/usr/bin/env bash
# A user folder the player may not write: the program runs as another user (nobody) over a folder that holds the
# players' files but no "sys". The start says the folder is read-only and the game plays on; a minimise saves
# nothing and ends nothing; Exit and Yes bring the notice that the progress since the start could not be saved,
# whose OK ends the game with code 0. Every file of the folder stays as it was, and no error is reported.
# Skipped (77) where the run cannot start a program as another user.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
# Nobody reaches the program, its data and the shots' folder; the user folder stays the run's own.
as_nobody readOnlyFolder_e2e

user="$XDG_DATA_HOME/ColourCascade"
profiles="$user/profiles"
# A player of a run before, with stars and every tip seen; no "sys" folder yet.
mkdir -p "$profiles"
write_older_player "$profiles"
chmod 555 "$user" "$profiles"
chmod 444 "$profiles"/*
$RUN_AS test -w "$user" && { echo "nobody may write the user folder here"; exit 77; }
cp -a "$user" "$E2E_DIR/before"

cd "$E2E_DIR/cwd"
E2E_WRAP="$RUN_AS ${E2E_WRAP:-}" start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
read_only="cYesNo:The_folder_[^ ]*_is_read-only"
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$) && $read_only\._The_game_plays_on_without_saving\." \
    "the main menu with the read-only notice"
wait_state 600 "^button yes " "the notice's OK button"
shot start
click_button yes
wait_state 600 "!cYesNo" "the notice closed"

# The first minimise saves the settings and the player: both refused, the game plays on without a second notice.
xdotool windowminimize "$window"
wait_state 600 "^logic minimized" "the minimised window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^logic running && ^views .*cMainMenu( |$)" "the menu after the minimise"
frames 60
kill -0 "$DRIVER_PID" 2>/dev/null || fail "the game ended after the minimise"
state
grep -q "cYesNo" <<<"$(state_line views)" && fail "a notice came after the minimise: $(state_line views)"
echo "state: the game plays on after the minimise"

# Exit and Yes: the notice that the progress could not be saved waits for its OK, which ends the game.
click_button exit
wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
click_button yes
wait_state 600 "$read_only:_your_progress_since_[0-9][0-9]:[0-9][0-9]_could_not_be_saved\._OK_tries_once_more" \
    "the notice before the window closes"
shot exit
click_to_quit yes
echo "state: the game ended with code 0"

diff -r "$E2E_DIR/before" "$user" >"$E2E_DIR/diff.txt" 2>&1 || fail "the user folder changed: $(cat "$E2E_DIR/diff.txt")"
echo "state: every file of the user folder as it was"
cp "$SHOTS"/*.png "$E2E_BUILD/" 2>/dev/null || true
grep -q "Error\|terminate" "$E2E_DIR/game.out" && fail "an error was reported: $(cat "$E2E_DIR/game.out")"
echo "readOnlyFolder e2e: passed"
