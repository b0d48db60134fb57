#!/usr/bin/env bash
# Which screens rest: the frames presented while each screen stands untouched, out of FRAMES frames played at the
# game's pace (60 a wall-clock second), and the frame driver's mean work a frame, from the test program's frame log.
# A screen whose picture does not change presents nothing; one with a moving part presents the frames in which it
# moves. Screens, for a returning player past the introduction with every tip seen: the main menu, the options
# dialog, the achievements, the shop, a level whose board is at rest, and that level's pause menu.
#   bench/idle/screensAtRest.sh [BUILD] [FRAMES]     (defaults: build, 300)
# Needs the end-to-end data (build/e2e-data): a build with the tests.
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
frames=${2:-300}
source "$root/tests/e2e/xsession.sh" "$build/kavorim" "$build"
source "$root/tests/e2e/support/gameSteps.sh"
# The logos left out of private copies of the driver and the data, never of the build's shared data.
stage_app "$DRIVER"
no_logos
cd "$E2E_DIR/cwd"
settings=(gp_ComicsState=1 gp_CurrentAct=1 gp_CurrentStage=1 gp_LastPyramidStage=1)
tips_seen settings
write_player "$PROFILES" Idle "${settings[@]}"
log=$E2E_DIR/frames.log

# measure NAME: four seconds for the screen's opening movements, then FRAMES frames at the game's pace.
measure() {
    local before
    send frames 240
    expect "frame .*" >/dev/null
    before=$(wc -l <"$log")
    send play "$frames"
    expect "frame .*" >/dev/null
    tail -n +$((before + 1)) "$log" | head -"$frames" |
        awk -v name="$1" -v all="$frames" \
            '{ shown += $4; work += $2 } END { printf "%s: %d of %d presented, work %.2f ms a frame\n", name, shown, all, work / NR }'
}

start_driver --frame-log "$log"
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
point 780 20
measure "main menu"
click_button options
wait_state 600 "^views .*cOptions( |$)" "the options dialog"
point 780 20
measure "options"
key Escape
wait_state 600 "^views .*cMainMenu( |$) && !cOptions" "the main menu again"
click_button achievements
wait_state 600 "^views .*cAchivements( |$) && !cMainMenu" "the achievements"
point 780 20
measure "achievements"
key Escape
wait_state 600 "^views .*cMainMenu( |$) && !cAchivements" "the main menu again"
click_button play
wait_state 1200 "^shop (.* )?pending 0 " "the shop"
point 5 5
measure "shop"
click_button hearts
wait_state 1200 "^module game Running" "the level"
send frames 300
expect "frame .*" >/dev/null
point 5 5
measure "level at rest"
key Escape
wait_state 600 "^views .*cGameMenu( |$)" "the pause menu"
measure "pause menu"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
