#!/usr/bin/env bash
# The achievements screen and the pause menu in the game, driven frame by frame. A player who took achievements 0
# and 2 opens the achievements screen from the main menu: the presented frame shows rows 0 and 2 lit (warm) and
# row 1 dim (slate) with a padlock in its icon socket, row 0 its own picture; a wheel notch moves the rows up, and
# the open row crossing the list window's bottom edge shows only inside it; Escape returns to the main menu. In a
# level, the window's loss of focus opens the pause menu and takes the level out of play; Options hides the menu
# behind the options dialog, which Escape closes and the menu comes back; Exit asks the question with the menu
# hidden, Escape answers No and the menu comes back with the level still out of play; Resume closes the menu and
# the level plays again.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
[ -f "$E2E_DATA/textures/menus/achievement_row.png" ] || { echo "no generated menu textures in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1 ach_AchieveTaked_0=1 ach_AchieveTaked_2=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# sample NAME X Y ...: the presented frame's colours at the named points, as SAMPLE[name] "R G B".
declare -A SAMPLE
sample() {
    local names=() points=() i
    while [ $# -gt 0 ]; do
        names+=("$1")
        points+=("$2" "$3")
        shift 3
    done
    send pixel "${points[@]}"
    expect "pixel .*"
    local seen=(${ANSWER#pixel })
    for i in "${!names[@]}"; do
        local hex=${seen[i]}
        SAMPLE[${names[i]}]="$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))"
    done
}
# check NAME TEST: the sample's r, g and b pass the test (an arithmetic expression over r, g and b).
check() {
    local r g b
    read -r r g b <<<"${SAMPLE[$1]}"
    (($2)) || fail "$1 is $r $g $b, wanted $2"
}
# list_settled: the achievements list's position once it has stayed put for ten frames.
list_settled() {
    local at previous=""
    for _ in $(seq 1 60); do
        state
        at=$(state_line "achievements list")
        [ "$at" = "$previous" ] && { echo "$at"; return 0; }
        previous=$at
        frames 10
    done
    fail "the achievements list never came to rest"
}
# The taken row is warm (red above blue), the open row a dim slate (blue above red, dark); an open row's icon socket
# holds a pale grey-blue padlock.
TAKEN="r > b + 30 && r > 80"
OPEN="b >= r && r < 80"
LOCK="b >= r && r > 110 && g > 110"

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
click_button achievements
point 780 20
wait_state 600 "^views .*cAchivements( |$) && !cMainMenu" "the achievements screen"
top=$(list_settled)
# Rows start at y 80 and stand 88 pixels apart; the list's window ends at y 520. The faces are read at x 620, clear
# of the texts; the icons at x 200.
sample row0 620 92 row1 620 180 row2 620 268 icon0 200 120 icon1 200 208 edge_in 620 514 edge_out 620 526
check row0 "$TAKEN"
check row1 "$OPEN"
check row2 "$TAKEN"
check icon1 "$LOCK"
[ "${SAMPLE[icon0]}" != "${SAMPLE[icon1]}" ] || fail "row 0 shows no picture"
# At the top the rows stop short of the window's bottom edge: the gap between two rows lies just inside it, the
# screen's background just outside.
gap=${SAMPLE[edge_in]}
outside=${SAMPLE[edge_out]}

# A wheel notch towards the user moves the rows up; an open row then crosses the window's bottom edge and shows only
# inside it.
point 400 300
state
wheel=$(state_line input | awk '{print $5}')
xdotool click 5
wait_state 600 "^input .* wheel $((wheel + 1))\$" "the wheel notch taken in"
moved=$(list_settled)
[ "$moved" -lt "$top" ] || fail "the wheel did not move the rows ($top -> $moved)"
sample edge_in 620 514 edge_out 620 526
check edge_in "$OPEN"
[ "${SAMPLE[edge_in]}" != "$gap" ] || fail "no row inside the bottom edge"
[ "${SAMPLE[edge_out]}" = "$outside" ] || fail "a row shows below the window"

# Escape: back to the main menu.
point 780 20
key Escape
wait_state 600 "^views .*cMainMenu( |$) && !cAchivements" "the main menu again"

# The window loses focus over the playing level: the pause menu opens and the level is out of play.
click_button play
wait_state 1200 "^shop (.* )?pending 0 " "the shop"
click_button hearts
wait_state 6000 "^module game Running && ^board playing rest && ^level on" "the level playing"
xdotool windowminimize "$window"
wait_state 600 "^logic minimized" "the minimised window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^logic running && ^views .*cGameMenu( |$) && ^level off" "the pause menu over the level"

# Options: the menu fades away behind the options dialog; Escape closes the dialog and the menu is back.
click_button options
wait_state 600 "^views .*cOptions( |$) && !cGameMenu && ^level off" "the options dialog without the menu"
point 780 20
key Escape
wait_state 600 "^views .*cGameMenu( |$) && !cOptions && ^level off" "the pause menu after the options"

# Exit asks the question; Escape answers No and the menu is back at once, the level still out of play.
click_button exit
wait_state 600 " cYesNo:PAUSE_EXIT_QUESTION( |$) && !cGameMenu && ^level off" "the question without the menu"
point 780 20
key Escape
wait_state 600 "^views .*cGameMenu( |$) && !cYesNo && ^level off" "the pause menu after No"

# Resume: the menu closes and the level plays again.
click_button resume
wait_state 600 "!cGameMenu && ^level on" "the level playing again"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "pausemenu e2e: passed"
