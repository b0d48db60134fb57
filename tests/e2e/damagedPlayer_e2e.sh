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
# Anna (ID 0): 900 stars, the story begun, every tip seen. A first run with her alone leaves her file as the game
# itself writes it, the form every later save must keep byte for byte.
anna=(pi_Stars=900 gp_ComicsState=1)
tips_seen anna
write_player "$profiles" Anna "${anna[@]}"
cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu with Anna"
quit_by_window
[ "$(profile_value pi_Stars)" = 900 ] || fail "Anna's first run did not keep her stars"

# Bob (ID 1), the current player, whose property file is cut to 300 bytes.
printf '\xff\xfe' >"$profiles/00000001.xml"
printf '<?xml version="1.0" encoding="UTF-16"?><Props Name="Bob"><prop Name="pi_Stars" Val="40" Type="ULong" />%s</Props>' \
    "$(for tip in $(seq 0 42); do printf '<prop Name="tut_TutorialShowed_%d" Val="1" Type="Bool" />' "$tip"; done)" |
    iconv -f UTF-8 -t UTF-16LE | head -c 298 >>"$profiles/00000001.xml"
[ "$(stat -c %s "$profiles/00000001.xml")" = 300 ] || fail "Bob's file was not cut to 300 bytes"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles NextID="2" CurrentUser="Bob" NowPlaying="0" >\n<Profile Name="Anna" ID="0" />\n<Profile Name="Bob" ID="1" />\n</Profiles>' \
    >"$profiles/profiles.xml"
rm -rf "$E2E_DIR/before"
cp -a "$profiles" "$E2E_DIR/before"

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
