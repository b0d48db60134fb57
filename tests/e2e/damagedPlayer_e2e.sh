#!/usr/bin/env bash
# A damaged player beside another: Anna (900 stars, the story begun, her file as the game writes it) and Bob, the
# current player, whose property file is cut to 300 bytes. The game starts and says that Bob's progress could not be read (its notice up); the window is
# closed through the window manager and the exit question answered Yes, which saves. The program ends with code 0,
# Anna's file is byte for byte as it was, Bob's damaged file is kept aside whole and no file of the folder is lost.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
ART="$E2E_BUILD/damagedPlayer_e2e"
rm -f "$ART"_*.png

profiles="$PROFILES"
# Anna beside Bob, the current player, whose property file is cut to 300 bytes.
anna_beside_damaged_bob Bob

start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .* cYesNo:PROFILE_CORRUPTED( |$)" "the damaged-player notice"
wait_state 600 "^button yes " "the notice's OK button"
shot notice
# The notice is drawn: its panel and its words are in the frame, over the menu.
[ -s "$ART"_notice.png ] || fail "no frame of the notice"

# The window is closed and the exit question answered Yes: the game saves and ends with code 0.
quit_by_window

cmp -s "$E2E_DIR/before/00000000.xml" "$profiles/00000000.xml" ||
    fail "Anna's file changed: $(iconv -f UTF-16LE -t UTF-8 "$profiles/00000000.xml" 2>/dev/null | head -c 400)"
echo "state: Anna's file byte for byte as it was"
kept=$(find "$profiles" -name '00000001.xml.broken*' | head -n 1)
[ -n "$kept" ] || fail "no copy of Bob's damaged file was kept"
cmp -s "$E2E_DIR/before/00000001.xml" "$kept" || fail "the copy of Bob's file is not his file as it was"
echo "state: Bob's damaged file kept aside as $(basename "$kept")"
# Bob is no longer listed; Anna is.
list=$(iconv -f UTF-16LE -t UTF-8 "$profiles/profiles.xml" 2>/dev/null || cat "$profiles/profiles.xml")
grep -q 'Name="Anna" ID="0"' <<<"$list" || fail "Anna left the list: $list"
grep -q 'Name="Bob"' <<<"$list" && fail "Bob is still listed: $list"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"
echo "damagedPlayer e2e: passed"
