#!/usr/bin/env bash
# Idle CPU of the game beside a bare SDL2 GL window (build/bare_gl_window), both on Mesa's software rasteriser under
# a private Xvfb display: the share of one core (user + system time of all the process's threads, from /proc) over
# SECONDS of wall time, (1) at the main menu with nothing moved, for a first start (the menu asks for the player's
# name) and for a returning player (also with every frame shown whole by a swap, KAVORIM_WHOLE_PRESENT=1, as on a
# system where one area cannot be put on the window alone), the game and the bare window in interleaved rounds, and
# (2) in a level whose board is at rest, run by the game's test program at the game's pace (play: 60 frames a
# wall-clock second) after it entered the level.
#   bench/idle/idleCpu.sh [BUILD] [ROUNDS] [SECONDS]     (defaults: build, 3 rounds, 5 s; prints every round, then
#                                                          the medians and the load average of the machine)
# Needs the end-to-end data (build/e2e-data) and build/bare_gl_window: a build with KAV_BENCH=ON and the tests.
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-3}
seconds=${3:-5}
[ -x "$build/bare_gl_window" ] || { echo "no $build/bare_gl_window: configure with -DKAV_BENCH=ON and build"; exit 1; }
# The end-to-end session: a private display and user folder, torn down on exit, and the driven program's helpers.
source "$root/tests/e2e/xsession.sh" "$build/kavorim" "$build"
source "$root/tests/e2e/support/gameSteps.sh"
set +e
# The logos left out of private copies of the game, the driver and the data, never of the build's shared data.
stage_app "$GAME"
stage_app "$DRIVER"
no_logos
ticks=$(getconf CLK_TCK)

# cpu PID: the user and system clock ticks the process has used so far.
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# share PID: the share of one core the process takes over the next $seconds seconds, in per cent.
share() {
    local before after
    before=$(cpu "$1")
    sleep "$seconds"
    after=$(cpu "$1")
    awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * (b - a) / t / s }'
}
# settle WINDOW: the window shown and drawn; then three seconds for the program's start-up work and the menu's own
# opening movements to end.
settle() {
    local window
    window=$(wait_window "$1") || fail "no window $1"
    xdotool mousemove 0 0 >/dev/null 2>&1
    sleep 3
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# player: a returning player past the introduction, every tip seen, at the first stage.
player() {
    local settings=(gp_ComicsState=1 gp_CurrentAct=1 gp_CurrentStage=1 gp_LastPyramidStage=1)
    for tip in $(seq 0 42); do settings+=("tut_TutorialShowed_$tip=1"); done
    rm -rf "$XDG_DATA_HOME/ColourCascade"
    write_player "$PROFILES" Idle "${settings[@]}"
}
# menu: the game started on the user folder as it is, its share at the menu.
menu() {
    start_game
    settle "Colour Cascade"
    share "$GAME_PID"
    kill "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null
}

cd "$E2E_DIR/cwd"
firsts=()
menus=()
wholes=()
bares=()
levels=()
for round in $(seq 1 "$rounds"); do
    rm -rf "$XDG_DATA_HOME/ColourCascade"
    firsts+=("$(menu)")
    player
    menus+=("$(menu)")
    player
    wholes+=("$(
        export KAVORIM_WHOLE_PRESENT=1
        menu
    )")

    "$build/bare_gl_window" "Bare Window" 800 600 &
    bare=$!
    GAME_PIDS="${GAME_PIDS:-} $bare"
    settle "Bare Window"
    bares+=("$(share "$bare")")
    kill "$bare"
    wait "$bare" 2>/dev/null

    player
    enter_level
    send play $((seconds * 60 + 60))
    sleep 3
    levels+=("$(share "$DRIVER_PID")")
    expect "frame [0-9]+"
    exec {DRIVER_IN}>&-
    kill "$DRIVER_PID" 2>/dev/null
    wait "$DRIVER_PID" 2>/dev/null
    printf 'round %d: menu (first start) %s%%, menu (returning player) %s%%, shown whole %s%%, %s %s%%, %s %s%%\n' \
        "$round" "${firsts[-1]}" "${menus[-1]}" "${wholes[-1]}" "bare window" "${bares[-1]}" \
        "still level" "${levels[-1]}"
done
printf 'median: menu (first start) %s%%, menu (returning player) %s%%, shown whole %s%%, %s %s%%, %s %s%%\n' \
    "$(median "${firsts[@]}")" "$(median "${menus[@]}")" "$(median "${wholes[@]}")" \
    "bare window" "$(median "${bares[@]}")" "still level" "$(median "${levels[@]}")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
