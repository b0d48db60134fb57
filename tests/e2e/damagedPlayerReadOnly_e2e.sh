#!/usr/bin/env bash
# A damaged player in a profiles folder the game cannot write. Anna (900 stars, the story begun, her file as the game
# writes it) and Bob, the current player, whose property file is cut to 300 bytes; the program runs as another user
# (nobody) who may read the folder but not write it, so Bob's file cannot be set aside. The start says the folder is
# read-only, then that Bob's progress could not be read and his file was left where it is; after its OK the list
# comes with Anna current. Bob's row picked again: the same notice, Anna current again. His deletion is refused by
# the folder and told, nothing deleted. The folder is then made writable; Bob's row once more: the same notice, and
# the list is written without him. OK, then Exit and Yes: the game saves and ends with code 0. Bob's damaged file
# is on the disk byte for byte under its own name, no copy and no other file under his ID; Anna's file is byte for
# byte as it was. Skipped (77) where the run cannot start a program as another user.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
as_nobody damagedPlayerReadOnly_e2e

user="$XDG_DATA_HOME/ColourCascade"
profiles="$PROFILES"
list_of() { iconv -f UTF-16LE -t UTF-8 "$profiles/profiles.xml" 2>/dev/null || cat "$profiles/profiles.xml"; }

# Anna beside Bob, the current player, whose property file is cut to 300 bytes (a first run of Anna's as the run's
# own user writes her file and the settings). Then the user folder is readable but not writable by nobody.
anna_beside_damaged_bob Bob
find "$user" -type d -exec chmod 555 {} +
find "$user" -type f -exec chmod 444 {} +
$RUN_AS test -w "$profiles" && { echo "nobody may write the profiles folder here"; exit 77; }
$RUN_AS test -r "$profiles/00000001.xml" || { echo "nobody may not read the players' files here"; exit 77; }

# bob_notice WHEN: the notice that Bob's progress could not be read and his file was left where it is (the notice
# that the folder is read-only, when Anna is made current again in his place, answered first); its OK brings the
# list back with Anna current, her stars hers.
read_only="cYesNo:The_folder_[^ ]*_is_read-only"
bob_notice() {
    local try
    for try in 1 2 3; do
        wait_state 600 "^views .* ($read_only[^ ]*|cYesNo:PROFILE_LEFT_IN_PLACE)( |$) && ^button yes " \
            "a notice ($1)"
        state
        grep -q "cYesNo:PROFILE_LEFT_IN_PLACE" <<<"$(state_line views)" && break
        click_button yes
        wait_state 600 "!$read_only" "the read-only notice answered ($1)"
    done
    grep -q "cYesNo:PROFILE_LEFT_IN_PLACE" <<<"$(state_line views)" || fail "no damaged-player notice ($1)"
    grep -q "cYesNo:PROFILE_CORRUPTED" <<<"$(state_line views)" && fail "a notice says a copy was kept ($1)"
    wait_state 600 "^player Anna stars 900 " "Anna current beneath the notice ($1)"
    # Its fade-in over, the notice as the player reads it.
    frames 8
    shot "notice_${1// /_}"
    click_button yes
    wait_state 600 "^views .*cScrollableSelectProfile( |$) && !cYesNo && ^button row:Anna " "the player list ($1)"
    wait_state 600 "^player Anna stars 900 " "Anna current with her stars ($1)"
    echo "state: the notice said Bob's file was left where it is; Anna current ($1)"
}

cd "$E2E_DIR/cwd"
E2E_WRAP="$RUN_AS ${E2E_WRAP:-}" start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
activate_window
wait_state 600 "^module menu Running" "the menu module"
bob_notice start
# The folder refused the list without him: he is still listed, and picked again he is told again.
wait_state 600 "^button row:Bob " "Bob still listed"
click_button row:Bob
bob_notice "picked again"
cmp -s "$E2E_DIR/before/00000001.xml" "$profiles/00000001.xml" || fail "Bob's file changed in the read-only folder"
# His name typed, Delete and Yes: the folder refuses the list without him, so nothing is deleted, a notice says so,
# and the list comes back as it was; the game plays on.
key BackSpace BackSpace BackSpace BackSpace
type_text Bob
click_button delete
wait_state 600 "^views .* cYesNo:[^ ]* && ^button yes " "the question before the deletion"
click_button yes
wait_state 600 "^views .* cYesNo:The_folder_[^ ]*_is_read-only:_the_player_was_not_deleted\.( |$) && ^button yes " \
    "the notice that Bob was not deleted"
frames 8
shot refused_deletion
click_button yes
wait_state 600 "^views .*cScrollableSelectProfile( |$) && !cYesNo && ^button row:Anna && ^button row:Bob " \
    "the list as it was after the refused deletion"
wait_state 600 "^player Anna stars 900 " "Anna current after the refused deletion"

# The folder can be written now: Bob picked once more is told once more, and the list is written without him.
find "$user" -type d -exec chmod 777 {} +
click_button row:Bob
bob_notice "picked once the folder takes writes"
wait_state 600 "!^button row:Bob " "the list without Bob"
click_button ok
wait_state 600 "^views .*cMainMenu( |$) && !cScrollableSelectProfile && !cYesNo && ^button play " "the menu with Anna"
wait_state 600 "^player Anna stars 900 " "the menu with Anna"
quit_by_window
echo "state: the game ended with code 0"

cmp -s "$E2E_DIR/before/00000001.xml" "$profiles/00000001.xml" ||
    fail "Bob's damaged file is not on the disk as it was: $(od -c "$profiles/00000001.xml" 2>&1 | head -n 5)"
[ -z "$(find "$profiles" -name '00000001.*' ! -name '00000001.xml')" ] ||
    fail "a file was written under Bob's ID: $(find "$profiles" -name '00000001.*')"
echo "state: Bob's damaged file byte for byte under its own name, nothing else under his ID"
cmp -s "$E2E_DIR/before/00000000.xml" "$profiles/00000000.xml" ||
    fail "Anna's file changed: $(iconv -f UTF-16LE -t UTF-8 "$profiles/00000000.xml" 2>/dev/null | head -c 400)"
echo "state: Anna's file byte for byte as it was"
grep -q 'Name="Anna" ID="0"' <<<"$(list_of)" || fail "Anna left the list: $(list_of)"
grep -q 'Name="Bob"' <<<"$(list_of)" && fail "Bob is still listed: $(list_of)"
echo "state: the list names Anna, not Bob"
cp "$SHOTS"/*.png "$E2E_BUILD/" 2>/dev/null || true
grep -q "Error\|terminate" "$E2E_DIR/game.out" && fail "an error was reported: $(cat "$E2E_DIR/game.out")"
echo "damagedPlayerReadOnly e2e: passed"
