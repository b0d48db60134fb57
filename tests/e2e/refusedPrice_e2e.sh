#!/usr/bin/env bash
# A player short of stars presses a hut's price again and again, as a player's hand does: the stars number pulses
# red at each refusal and comes back to its size. A player with 4 stars and every tip seen enters the shop; the
# height of the stars digit is read from the presented frame (its white pixels beside the star). The first hut's
# panel opens and its price (10 stars) is clicked 60 times, each time once the pulse before has had its 0.67 s, then
# 20 times more in quick succession over running pulses. No hut is bought and the stars stay 4; the panel is closed,
# 300 frames run, and the digit read from the frame stands as tall as it stood before the first click.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
ART="$E2E_BUILD/refusedPrice_e2e"
rm -f "$ART"_*.png
settings=(gp_ComicsState=1 pi_Stars=4 pi_LastStars=4)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# digit_height: DIGIT_TOP and DIGIT_HEIGHT, the rows of the presented frame that show the stars number's white
# pixels, right of the star icon (which is yellow) and over the whole top band where even a grown number stands.
digit_height() {
    local y top=-1 bottom=-1
    for ((y = 0; y < 100; y++)); do
        send count 296 "$y" 384 "$y" 200 255 200 255 200 255
        expect "count [0-9]+"
        if [ "${ANSWER#count }" -gt 0 ]; then
            [ "$top" -ge 0 ] || top=$y
            bottom=$y
        fi
    done
    [ "$top" -ge 0 ] || fail "no white digit in the top band of the frame"
    DIGIT_TOP=$top
    DIGIT_HEIGHT=$((bottom - top + 1))
}

cd "$E2E_DIR/cwd"
to_main_menu
click_button play
wait_state 1200 "^module shop Running && ^fade 0.00 steady && ^shop (.* )?pending 0 " "the shop"
frames 60
state
[[ "$(state_line player)" == *" stars 4 "* ]] || fail "the player does not have 4 stars: $(state_line player)"
digit_height
before=$DIGIT_HEIGHT
echo "the stars digit before: $before px tall from row $DIGIT_TOP"
shot before
[ "$before" -ge 10 ] && [ "$before" -le 40 ] || fail "the stars digit stands $before px tall before any click"

click_button house0
wait_state 600 "^views .*cHousePanel( |$) && ^button yes " "the hut's panel"
click_button yes
frames 42
for ((i = 2; i <= 60; i++)); do
    input_counts
    xdotool click 1
    take_input events 2
    frames 42
done
shot pressed
for ((i = 1; i <= 20; i++)); do
    input_counts
    xdotool click 1
    take_input events 2
done
state
[[ "$(state_line player)" == *" stars 4 "* ]] || fail "the stars changed: $(state_line player)"
[[ "$(state_line shop)" == *" houses 0"* ]] || fail "a hut was bought: $(state_line shop)"
click_button no
wait_state 600 "!cHousePanel" "the panel closed"
point 780 300
frames 300
digit_height
after=$DIGIT_HEIGHT
echo "the stars digit after 80 refused clicks and 300 frames: $after px tall from row $DIGIT_TOP"
shot after
[ "$after" -ge $((before - 1)) ] && [ "$after" -le $((before + 1)) ] ||
    fail "the stars digit stands $after px tall where it stood $before px"
quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "refusedPrice e2e: passed"
