#!/usr/bin/env bash
# A full disk under the game, without root: the preloaded full_disk_shim fails every write below the user folder
# while a mark file exists. A player with stars opens the shop; the disk fills; a cottage is bought. The game says
# the disk is full (its notice up, the log naming the failed save), keeps running, and leaves every file of the user
# folder but its logs byte for byte as it was. The exit through the menu, the disk still full, brings a notice that
# the progress could not be saved, which waits; the disk frees, its OK saves again: the player's file then holds the
# cottage and the stars it cost. The exit code is 0.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
SHIM="$E2E_BUILD/libfull_disk_shim.so"
[ -f "$SHIM" ] || { echo "no full_disk_shim in $E2E_BUILD"; exit 77; }
stage_app "$DRIVER"
no_logos
ART="$E2E_BUILD/diskfull_e2e"
rm -f "$ART"_*.png

log_has() { grep -q "$1" "$E2E_SYSLOG" 2>/dev/null; }
# wait_for TEST LABEL [FRAMES]: runs frames, ten at a time, until the test passes (at most FRAMES, default 1200).
wait_for() {
    local left=${3:-1200}
    while ! "$1"; do
        ((left > 0)) || fail "$2"
        frames 10
        left=$((left - 10))
    done
    echo "state: $2"
}

user="$XDG_DATA_HOME/ColourCascade"
profiles="$user/profiles"

# A player of a run before: the story begun (Play leads to the shop), stars to spend, every tip seen.
mkdir -p "$profiles"
write_older_player "$profiles"

export KAVORIM_FULL_DISK_DIR="$user"
export KAVORIM_FULL_DISK_MARK="$E2E_DIR/disk-full"

cd "$E2E_DIR/cwd"
E2E_WRAP="env LD_PRELOAD=$SHIM ${E2E_WRAP:-}" start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
# The player is read and the list saved with NowPlaying 1 while the disk has room.
saved_once() { iconv -f UTF-16LE -t UTF-8 "$profiles/profiles.xml" 2>/dev/null | grep -q 'NowPlaying="1"'; }
wait_for saved_once "the player list written at the start"

# Play: the shop, its build button of the first cottage.
click_button play
wait_state 1200 "^module shop Running && ^shop (.* )?pending 0 " "the shop"
dismiss_tips 120
stars_before=$(profile_value pi_Stars)
[ "$stars_before" = 900 ] || fail "the seeded stars are not in the player's file: $stars_before"

# The disk fills; the snapshot of the user folder is what must stay.
touch "$KAVORIM_FULL_DISK_MARK"
cp -a "$user" "$E2E_DIR/before"
state
houses_before=$(state_line shop | awk '{print $8}')
click_button house0
wait_state 600 "^views .*cHousePanel( |$)" "the house panel"
shot panel
click_button yes

# The game says so (the notice up with its OK button, the log naming the failed save) and runs on.
wait_state 600 " cYesNo:The_disk_is_full" "the disk-full notice"
wait_state 600 "^button yes " "the notice's OK button"
shot notice
not_saved() { log_has "The progress was not saved: .*was not saved"; }
wait_for not_saved "the failed save in the log"
frames 60
kill -0 "$DRIVER_PID" 2>/dev/null || fail "the game ended after the failed save"
# The logs are the one thing a full disk lets through (they are how the failure is told); every other file stays.
diff -r -x '*.log' "$E2E_DIR/before" "$user" >"$E2E_DIR/diff.txt" 2>&1 ||
    fail "the user folder changed: $(cat "$E2E_DIR/diff.txt")"
echo "state: every file of the user folder but its logs as it was"
state
[ "$(state_line shop | awk '{print $8}')" != "$houses_before" ] || fail "the cottage was not bought in the game"

# OK closes the notice, the menu button leads to the menu, Exit and Yes: the disk is still full, and a notice says
# so before the window closes. Room again: its OK saves once more and ends the game.
click_button yes
wait_state 600 "! cYesNo:The_disk_is_full" "the notice closed"
click_button menu
wait_state 1200 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu again"
click_button exit
wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
click_button yes
wait_state 600 " cYesNo:The_disk_is_full:_your_progress_since_[0-9][0-9]:[0-9][0-9]_could_not_be_saved\._OK_tries" \
    "the notice before the window closes"
shot exit
frames 60
kill -0 "$DRIVER_PID" 2>/dev/null || fail "the game closed without waiting for the notice's OK"
rm -f "$KAVORIM_FULL_DISK_MARK"
click_to_quit yes
cottage=$(profile_value gp_HouseBuilded_0)
stars=$(profile_value pi_Stars)
echo "saved after the disk had room again: cottage $cottage, stars $stars (were $stars_before)"
[ "$cottage" = 1 ] || fail "the cottage was not saved once the disk had room"
[ "$stars" -lt "$stars_before" ] || fail "the cottage's price was not saved"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"
echo "diskfull e2e: passed"
