#!/usr/bin/env bash
# A player whose file cannot be read, met elsewhere than as the current player at the start. Anna (900 stars, the
# story begun, her file as the game writes it) plays; Bob is listed beside her with his property file cut to 300
# bytes. Change player, Bob's row: the notice of the start says his progress could not be read, the list waiting
# beneath it; after its OK the list is back without Bob and Anna current, Play leads to the menu, and the exit saves.
# Anna's file is byte for byte as it was, Bob's damaged file is kept aside whole and nothing is written under his ID.
# Then the next start after a run stopped between setting his file aside and writing the list without him: Bob is
# current again, with no property file but the copy kept; the same notice, the list without him, Anna's file as it
# was. Last, Carl beside them, Anna current and Bob damaged again: Change player, Bob's row, the notice answered with
# Return: the list comes back without Bob, and the first click on Carl's row makes him current.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
ART="$E2E_BUILD/damagedPlayerMet_e2e"
rm -f "$ART"_*.png

profiles="$PROFILES"
list_of() { iconv -f UTF-16LE -t UTF-8 "$profiles/profiles.xml" 2>/dev/null || cat "$profiles/profiles.xml"; }
# anna_unchanged WHEN: Anna's file is byte for byte as it was before the runs.
anna_unchanged() {
    cmp -s "$E2E_DIR/before/00000000.xml" "$profiles/00000000.xml" ||
        fail "Anna's file changed $1: $(iconv -f UTF-16LE -t UTF-8 "$profiles/00000000.xml" 2>/dev/null | head -c 400)"
    echo "state: Anna's file byte for byte as it was $1"
}
# bob_kept WHEN: Bob's damaged file is kept aside whole, nothing is written under his ID and he is no longer listed;
# Anna is.
bob_kept() {
    [ -e "$profiles/00000001.xml" ] && fail "a file was written under Bob's ID $1"
    cmp -s "$E2E_DIR/before/00000001.xml" "$profiles/00000001.xml.broken" ||
        fail "the copy of Bob's file is not his file as it was $1"
    [ -z "$(find "$profiles" -name '00000001.xml.broken?*')" ] || fail "Bob's file was set aside twice $1"
    grep -q 'Name="Anna" ID="0"' <<<"$(list_of)" || fail "Anna left the list $1: $(list_of)"
    grep -q 'Name="Bob"' <<<"$(list_of)" && fail "Bob is still listed $1: $(list_of)"
    echo "state: Bob's damaged file kept aside, nothing under his ID, Bob off the list $1"
}
# notice_then_list WHO_WAS_MET: the damaged-player notice in the start's words, the list hidden beneath it; its OK
# brings the list back without Bob, Anna in it, and Play leads to the menu with Anna.
notice_then_list() {
    wait_state 600 "^views .* cYesNo:PROFILE_CORRUPTED( |$) && !cScrollableSelectProfile && ^button yes " \
        "the damaged-player notice ($1)"
    shot "notice_$1"
    [ -s "${ART}_notice_$1.png" ] || fail "no frame of the notice ($1)"
    click_button yes
    wait_state 600 "^views .*cScrollableSelectProfile( |$) && !cYesNo && ^button row:Anna && !^button row:Bob " \
        "the player list without Bob ($1)"
    wait_state 600 "^player Anna stars 900 " "Anna current with her stars ($1)"
    click_button ok
    wait_state 600 "^views .*cMainMenu( |$) && !cScrollableSelectProfile && ^button play " "the menu ($1)"
    wait_state 600 "^player Anna stars 900 " "the menu with Anna ($1)"
}

# Anna, who plays, beside Bob, whose property file is cut to 300 bytes.
anna_beside_damaged_bob Anna

# Change player, Bob's row.
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
activate_window
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$) && !cYesNo" "the main menu with no notice"
wait_state 600 "^player Anna stars 900 " "Anna playing"
click_button players
wait_state 600 "^views .*cScrollableSelectProfile( |$) && ^button row:Bob " "the player list with Bob"
click_button row:Bob
notice_then_list picked
quit_by_window
anna_unchanged "after Bob was picked"
bob_kept "after Bob was picked"

# The run that set Bob's file aside at the start was stopped before it wrote the list without him: he is current
# again, his property file gone, the copy kept.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles NextID="2" CurrentUser="Bob" NowPlaying="1" >\n<Profile Name="Anna" ID="0" />\n<Profile Name="Bob" ID="1" />\n</Profiles>' \
    >"$profiles/profiles.xml"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
activate_window
notice_then_list aside
quit_by_window
anna_unchanged "after the start with Bob's copy alone"
bob_kept "after the start with Bob's copy alone"

# Anna, Bob damaged again, and Carl (40 stars, every tip seen) in a file of a run before.
cp "$E2E_DIR/before/00000001.xml" "$profiles/00000001.xml"
rm -f "$profiles"/00000001.xml.broken*
{
    printf '<?xml version="1.0" encoding="UTF-8"?><Props Name="Carl"><prop Name="pi_Stars" Val="40" Type="ULong" />'
    for tip in $(seq 0 42); do printf '<prop Name="tut_TutorialShowed_%d" Val="1" Type="Bool" />' "$tip"; done
    printf '</Props>'
} >"$profiles/00000002.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles NextID="3" CurrentUser="Anna" NowPlaying="0" >\n<Profile Name="Anna" ID="0" />\n<Profile Name="Bob" ID="1" />\n<Profile Name="Carl" ID="2" />\n</Profiles>' \
    >"$profiles/profiles.xml"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
activate_window
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$) && !cYesNo" "the main menu with Anna, Bob and Carl"
click_button players
wait_state 600 "^views .*cScrollableSelectProfile( |$) && ^button row:Bob && ^button row:Carl " \
    "the player list with Bob and Carl"
click_button row:Bob
wait_state 600 "^views .* cYesNo:PROFILE_CORRUPTED( |$) && ^button yes " "the damaged-player notice (answered by Return)"
key Return
wait_state 600 "^views .*cScrollableSelectProfile( |$) && !cYesNo && !^button row:Bob && ^button ok " \
    "the player list without Bob, after Return"
wait_state 600 "^player Anna stars 900 " "Anna current after Return"
# Carl's row takes a click (a row the list holds locked is no button), and one click, with no second one after it,
# makes him current.
wait_state 600 "^button row:Carl " "Carl's row taking a click"
click_button row:Carl
wait_state 120 "^player Carl stars 40 " "Carl current after one click on his row"
click_button ok
wait_state 600 "^views .*cMainMenu( |$) && !cScrollableSelectProfile && ^button play " "the menu with Carl"
quit_by_window
anna_unchanged "after Carl was picked"
bob_kept "after Carl was picked"

grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"
echo "damagedPlayerMet e2e: passed"
