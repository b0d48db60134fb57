#!/usr/bin/env bash
# A damaged level save and damaged settings in a user folder the game cannot write, which becomes writable while the
# game runs. Tess (the story begun, every tip seen) holds a level save, and a first run of hers writes the settings;
# then the save is cut to 40 bytes and the settings to 100. The program runs as another user (nobody) who may read
# the folder but not write it. The start says the folder is read-only; Play asks to continue the level, and Yes
# brings the notice that the level could not be read and its file was left where it is, over a new level, which
# starts after its OK. The folder is then made writable; the window closed and Yes: the game saves and ends with
# code 0. The damaged save and the damaged settings each lie on the disk once, in a copy set aside beside the new
# file the exit wrote; no error is reported. Skipped (77) where the run cannot start a program as another user.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
as_nobody damagedFilesReadOnly_e2e

user="$XDG_DATA_HOME/ColourCascade"
save="$PROFILES/00000000.save"
settings="$user/sys/settings.xml"

# copies BYTES: how many files of the user folder hold exactly the bytes of the file BYTES.
copies() {
    local file count=0
    while IFS= read -r -d '' file; do
        cmp -s "$1" "$file" && count=$((count + 1))
    done < <(find "$user" -type f ! -name '*.log' -print0)
    echo "$count"
}

# Tess, whose first run, to the menu and closed, writes the settings as the game writes them; then a level save of
# hers. Both files are cut short, and the user folder is readable but not writable by nobody.
player=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=0 gp_LastPyramidStage=0)
tips_seen player
write_player "$PROFILES" Tess "${player[@]}"
cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu of the first run"
quit_by_window
[ -s "$settings" ] || fail "the first run wrote no settings"
# The whole save is written, then cut: it ends before its board.
write_level_save 0123/1230 --moves 12
truncate -s 40 "$save"
truncate -s 100 "$settings"
cp "$save" "$E2E_DIR/damaged.save"
cp "$settings" "$E2E_DIR/damaged.settings"
find "$user" -type d -exec chmod 555 {} +
find "$user" -type f -exec chmod 444 {} +
$RUN_AS test -w "$PROFILES" && { echo "nobody may write the profiles folder here"; exit 77; }
$RUN_AS test -r "$save" || { echo "nobody may not read the level save here"; exit 77; }

E2E_WRAP="$RUN_AS ${E2E_WRAP:-}" start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
activate_window
read_only="cYesNo:The_folder_[^ ]*_is_read-only"
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$) && $read_only\._The_game_plays_on_without_saving\." \
    "the main menu with the read-only notice"
wait_state 600 "^button yes " "the read-only notice's OK button"
click_button yes
wait_state 600 "!cYesNo && ^button play " "the notice closed"

click_button play
wait_state 1200 " cYesNo:CONTINUE_QUESTION( |$)" "the question to continue"
click_button yes
wait_state 1200 "^module game Running && ^views .* cYesNo:LEVEL_SAVE_LEFT_IN_PLACE( |$)" \
    "the notice that the level's file was left where it is"
wait_state 600 "^button yes " "the notice's OK button"
frames 8
shot notice
cmp -s "$E2E_DIR/damaged.save" "$save" || fail "the damaged save changed in the read-only folder"
click_button yes
point 5 5
wait_state 6000 "!cYesNo && ^module game Running && ^board playing rest" "the new level's board at rest"
echo "state: the notice said the save was left where it is; a new level plays"

# The folder can be written now: the exit writes the level and the settings, each damaged file set aside first.
find "$user" -type d -exec chmod 777 {} +
quit_by_window
echo "state: the game ended with code 0"

for kind in save settings; do
    found=$(copies "$E2E_DIR/damaged.$kind")
    [ "$found" = 1 ] || fail "the damaged $kind lies in $found files: $(find "$user" -type f ! -name '*.log' | sort)"
done
cmp -s "$E2E_DIR/damaged.save" "$save.broken" || fail "no copy of the damaged save beside it"
cmp -s "$E2E_DIR/damaged.settings" "$settings.broken" || fail "no copy of the damaged settings beside them"
[ "$(stat -c %s "$save")" -gt 40 ] || fail "the exit wrote no level save"
[ "$(stat -c %s "$settings")" -gt 100 ] || fail "the exit wrote no settings"
echo "state: the damaged save and settings lie once on the disk, set aside beside the new ones the exit wrote"
cp "$SHOTS"/*.png "$E2E_BUILD/" 2>/dev/null || true
grep -q "Error\|terminate" "$E2E_DIR/game.out" && fail "an error was reported: $(cat "$E2E_DIR/game.out")"
echo "damagedFilesReadOnly e2e: passed"
