#!/usr/bin/env bash
# The introduction comics in the game, driven frame by frame, for a player who has not seen it: Play from the main
# menu starts it, and its Next and Skip buttons are clicked. The frames read back show the first scene's picture
# (the moon), title and no caption yet 0.9 s into it; after Next the caption has come up (the scene runs a hundred
# times faster to it, then the caption fades in); after the second Next the second scene's picture (the
# neighbour's red cloak) with no caption yet 0.9 s into it; a Next while that caption fades in shows it whole, and
# a second later the page still stands with it; after Skip the screen closes to black over the buttons, and the
# story goes on in the first level, once. Each reading lets the frame settle with the clock held still.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
[ -f "$E2E_DATA/textures/comics/village.png" ] || { echo "no generated comics textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/Comics/Comics.xml" ] || { echo "no comics file in $E2E_DATA"; exit 1; }
settings=()
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# settle_and_sample STAGE: eight frames with the clock held still, then SAMPLE[STAGE.point] (the moon of the first
# picture, the neighbour's red cloak in the second, the middle of the screen and the Next button, each "r g b") and
# WHITE[STAGE], GOLD[STAGE]: the caption's white letters in its box and the title's gold letters at the top.
declare -A SAMPLE WHITE GOLD
settle_and_sample() {
    send step 0
    expect "step .*"
    frames 8
    send pixel 566 109 470 302 400 300 690 574
    expect "pixel .*"
    local seen=(${ANSWER#pixel }) i=0 point
    for point in moon cloak middle next; do
        SAMPLE[$1.$point]="$((16#${seen[i]:0:2})) $((16#${seen[i]:2:2})) $((16#${seen[i]:4:2}))"
        i=$((i + 1))
    done
    send count 60 460 739 539 201 255 201 255 201 255
    expect "count [0-9]+"
    WHITE[$1]=${ANSWER#count }
    send count 200 24 599 69 201 255 181 255 0 199
    expect "count [0-9]+"
    GOLD[$1]=${ANSWER#count }
    send frame "$E2E_BUILD/comics_e2e_$1.png"
    expect "(un)?saved .*"
    send step 0.0166667
    expect "step .*"
}
# check STAGE POINT TEST: the sampled colour passes the test (an arithmetic expression over r, g and b).
check() {
    local r g b
    read -r r g b <<<"${SAMPLE[$1.$2]}"
    (($3)) || fail "$2 in stage $1 is $r $g $b, wanted $3"
}
MOON="r > 230 && g > 220 && b > 180"
CLOAK="r > 160 && g < 80 && b < 80"
BLACK="r < 8 && g < 8 && b < 8"
SCENE_TIME="time (0\.9[0-9]|[1-9][0-9]*\.[0-9][0-9])"

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
click_button play

# The first scene: its picture with the moon, its gold title, no caption until 1 s.
wait_state 1200 "^module comics Running && ^comics 0 scene 0 target 0 $SCENE_TIME" "0.9 s into the first scene"
settle_and_sample first
check first moon "$MOON"
check first cloak "!($CLOAK)"
[ "${GOLD[first]}" -gt 100 ] || fail "no title in the first scene: ${GOLD[first]} gold pixels"
[ "${WHITE[first]}" -lt 20 ] || fail "a caption before its time: ${WHITE[first]} white pixels"

# Next while the caption is still to come: the scene runs to it and the caption fades in.
click_button next
wait_state 600 "^comics 0 scene 0 .*caption shown 1\.00 && !^comics .* fast" "the caption come up"
settle_and_sample caption
check caption moon "$MOON"
[ "${WHITE[caption]}" -gt 300 ] || fail "no caption after Next: ${WHITE[caption]} white pixels"

# Next with no caption to come: the second scene, behind the fade.
click_button next
wait_state 1200 "^comics 0 scene 1 .*$SCENE_TIME && !^comics .*switching" "0.9 s into the second scene"
settle_and_sample second
check second cloak "$CLOAK"
check second moon "!($MOON)"
[ "${WHITE[second]}" -lt 20 ] || fail "the old caption stayed: ${WHITE[second]} white pixels"
[ "${GOLD[second]}" -gt 100 ] || fail "no title in the second scene: ${GOLD[second]} gold pixels"

# Next while the last page's caption is still fading in: the caption stands whole, and a second later the page is
# still there with it; the press turned no page and did not end the comics.
wait_state 600 "^comics 0 scene 1 .*caption shown 0\.[1-9]" "the second caption fading in"
click_button next
state
[[ "$(state_line comics)" =~ caption\ shown\ 1\.00 ]] || fail "Next left the caption fading: $(state_line comics)"
frames 60
settle_and_sample whole
state
[[ "$(state_line comics)" =~ ^0\ scene\ 1\ target\ 1\ time\ .*caption\ shown\ 1\.00$ ]] ||
    fail "Next during the caption's fade-in moved on: $(state_line comics)"
check whole cloak "$CLOAK"
[ "${WHITE[whole]}" -gt 300 ] || fail "the caption did not stand after Next: ${WHITE[whole]} white pixels"

# Skip: the screen closes to black, the buttons too, and the story goes on in the first level, once.
click_button skip
wait_state 1200 "^comics 0 .*finishing closed" "the closing fade over the comics"
settle_and_sample end
for point in moon cloak middle next; do check end "$point" "$BLACK"; done
wait_state 1200 "^module game Running" "the first level after the introduction"
frames 60
state
[[ "$(state_line module)" == "game Running" ]] || fail "the level did not stay: $(state_line module)"
[[ "$(state_line player)" == *" comics 1"* ]] || fail "the introduction is not marked seen: $(state_line player)"
quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
faults=$(grep "unknown key\|not found\|\[cComics\]" "$E2E_SYSLOG" || true)
[ -z "$faults" ] || fail "the comics file has faults: $faults"
echo "comics e2e: passed"
