#!/usr/bin/env bash
# The menus' and the shop's small controls in the game, driven frame by frame, for a player who has seen every tip:
# a click on the options' sound track beside its knob moves the knob there and sets the volume; More games' Visit
# hands its example address to the desktop's opener and says on the page, in gold letters where the page's info text
# stood, that it opens there; the player list's
# delete question names the player; in the shop the photo at the top left opens the large picture, which a click on
# it closes, and Escape closes it too.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
settings=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=1 gp_LastPyramidStage=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
# The desktop's opener, recording what it is given.
mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_DIR/opened.txt" >"$E2E_DIR/bin/xdg-open"
chmod +x "$E2E_DIR/bin/xdg-open"
export PATH="$E2E_DIR/bin:$PATH"

# colour X Y: the presented frame's colour at the point, "r g b".
colour() {
    send pixel "$1" "$2"
    expect "pixel .*"
    local seen=${ANSWER#pixel }
    echo "$((16#${seen:0:2})) $((16#${seen:2:2})) $((16#${seen:4:2}))"
}
# far A B: true when the two colours ("r g b") differ clearly.
far() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    (((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2 > 900))
}

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"

# The options: the sound track from x 330 to 570 at y 244, its knob 24 wide; a click at x 396, a quarter of the
# knob's travel from its left end, brings the knob there and the volume to a quarter.
click_button options
wait_state 600 "^views .*cOptions( |$) && ^slider sound " "the options dialog"
state
echo "before: $(state_line "slider sound")"
click 396 244
frames 4
state
read -r value knob _ <<<"$(state_line "slider sound")"
echo "after a click on the track: volume $value, knob at x $knob"
[ "$value" = 0.25 ] || fail "the sound volume after a click on its track: $value, not 0.25"
[ "$knob" = 396 ] || fail "the knob after a click on its track: at x $knob, not 396"
click_button ok
wait_state 600 "!cOptions" "the options closed"

# More games: Visit under the first page.
click_button moregames
wait_state 600 "^views .*cMoreGames( |$)" "more games"
frames 30
click 400 398
# The opener runs beside the program: frames run until it has written what it was given.
for _ in $(seq 1 300); do
    [ -s "$E2E_DIR/opened.txt" ] && break
    frames 2
done
[ -s "$E2E_DIR/opened.txt" ] || fail "Visit handed nothing to the desktop's opener"
grep -qx "https://www.example.com/colour-cascade" "$E2E_DIR/opened.txt" ||
    fail "Visit opened: $(cat "$E2E_DIR/opened.txt")"
grep -q "Open url: https://www.example.com/colour-cascade" "$E2E_SYSLOG" || fail "no log line for the opened address"
echo "Visit opened $(cat "$E2E_DIR/opened.txt")"
# The page says so in gold letters where its info text stood (the info text's letters are a pale blue).
frames 10
send count 100 433 699 483 200 255 180 255 100 200
expect "count [0-9]+"
gold=${ANSWER#count }
send frame "$E2E_BUILD/controls_e2e_visit.png"
expect "(un)?saved .*"
[ "$gold" -gt 50 ] || fail "no word on the page that the link opens in the browser ($gold gold pixels)"
key Escape
wait_state 600 "^views .*cMainMenu( |$)" "the main menu again"

# The player list's delete question names the player.
click_button players
wait_state 600 "^views .*cScrollableSelectProfile" "the player list"
frames 30
click 540 362
wait_state 600 " cYesNo:Delete_the_player_Tess\?_" "the delete question naming Tess"
frames 30
send frame "$E2E_BUILD/controls_e2e_delete.png"
expect "(un)?saved .*"
click_button no
wait_state 600 "!cYesNo" "the question gone"
key Escape
wait_state 600 "!cScrollableSelectProfile" "the player list closed"

# The shop's photo: the large picture opens over the middle of the screen; a click on it closes it; opened again,
# Escape closes it.
click_button play
wait_state 1200 "^module shop Running && ^shop " "the shop"
frames 60
closed=$(colour 300 220)
click 44 40
frames 10
opened=$(colour 300 220)
send frame "$E2E_BUILD/controls_e2e_photo.png"
expect "(un)?saved .*"
far "$closed" "$opened" || fail "the photo did not open the large picture: $closed, then $opened"
click 300 220
frames 10
far "$(colour 300 220)" "$opened" || fail "a click on the large picture did not close it"
echo "the large picture closes when clicked"
click 44 40
frames 10
far "$(colour 300 220)" "$closed" || fail "the photo did not open the large picture again"
key Escape
frames 10
far "$(colour 300 220)" "$opened" || fail "Escape did not close the large picture"
echo "Escape closes the large picture"

quit_by_window
echo "PASS"
