#!/usr/bin/env bash
# Idle CPU of the game beside a bare SDL2 GL window (build/bare_gl_window), both on Mesa's software rasteriser under
# a private Xvfb display: the share of one core over SECONDS of wall time, both from the clock ticks /proc counts
# (user + system time of all the process's threads, sampled at the tick, which misses or overcounts short wake-ups)
# and exact (the run time of each thread from /proc's schedstat, counted at every switch; for the returning player's
# menu also split into the main thread, the rasteriser's threads and the others, such as the sound mixer), (1) at the main menu with nothing moved, for a first start (the menu asks for the player's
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
# runtimes PID: the nanoseconds each thread of the process has run so far, as "thread name nanoseconds" lines.
runtimes() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(tr -d ' ' <"$task/comm") $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"
    done
}
# share PID: the share of one core the process takes over the next $seconds seconds, in per cent: "TICKS EXACT MAIN
# RASTERISER OTHER", the last three the exact share of the main thread, of Mesa's rasteriser threads and of the rest.
share() {
    local before after first last
    before=$(cpu "$1")
    first=$(runtimes "$1")
    sleep "$seconds"
    after=$(cpu "$1")
    last=$(runtimes "$1")
    # A thread that started within the span counts from its start; one that ended within it is left out.
    awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" -v main="$1" '
        FNR == NR { was[$1] = $3; next }
        {
            ran = ($3 - was[$1]) / 1e9
            if ($1 == main) group = "main"; else if ($2 ~ /^llvmpipe/) group = "rasteriser"; else group = "other"
            part[group] += ran
            total += ran
        }
        END {
            printf "%.1f %.1f %.1f %.1f %.1f", 100 * (b - a) / t / s, 100 * total / s, 100 * part["main"] / s,
                100 * part["rasteriser"] / s, 100 * part["other"] / s
        }' <(echo "$first") <(echo "$last")
}
# field N SHARE: the Nth figure of a share.
field() { echo "$2" | cut -d' ' -f"$1"; }
# column N SHARES...: the Nth figure of every share, one a line.
column() {
    local n=$1 one
    shift
    for one in "$@"; do field "$n" "$one"; done
}
# settle WINDOW: the window shown and drawn; then three seconds for the program's start-up work and the menu's own
# opening movements to end.
settle() {
    local window
    window=$(wait_window "$1") || fail "no window $1"
    xdotool mousemove 0 0 >/dev/null 2>&1
    sleep 3
}
# middle: the median of the figures it reads, one a line.
middle() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# player: a returning player past the introduction, every tip seen, at the first stage.
player() {
    local settings=(gp_ComicsState=1 gp_CurrentAct=1 gp_CurrentStage=1 gp_LastPyramidStage=1)
    tips_seen settings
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
    # The play lasts past the measure: three seconds for the level's opening, the measure, and a second to spare.
    send play $(((seconds + 4) * 60))
    sleep 3
    levels+=("$(share "$DRIVER_PID")")
    expect "frame [0-9]+"
    exec {DRIVER_IN}>&-
    kill "$DRIVER_PID" 2>/dev/null
    wait "$DRIVER_PID" 2>/dev/null
    for n in 1 2; do
        printf 'round %d%s: menu (first start) %s%%, menu (returning player) %s%%, shown whole %s%%, %s %s%%, %s %s%%\n' \
            "$round" "$([ "$n" = 1 ] && echo " (ticks)" || echo " (exact)")" "$(field $n "${firsts[-1]}")" \
            "$(field $n "${menus[-1]}")" "$(field $n "${wholes[-1]}")" "bare window" "$(field $n "${bares[-1]}")" \
            "still level" "$(field $n "${levels[-1]}")"
    done
    printf 'round %d: menu (returning player) main thread %s%%, rasteriser %s%%, other threads %s%%\n' "$round" \
        "$(field 3 "${menus[-1]}")" "$(field 4 "${menus[-1]}")" "$(field 5 "${menus[-1]}")"
done
for n in 1 2; do
    printf 'median%s: menu (first start) %s%%, menu (returning player) %s%%, shown whole %s%%, %s %s%%, %s %s%%\n' \
        "$([ "$n" = 1 ] && echo " (ticks)" || echo " (exact)")" "$(column $n "${firsts[@]}" | middle)" \
        "$(column $n "${menus[@]}" | middle)" "$(column $n "${wholes[@]}" | middle)" \
        "bare window" "$(column $n "${bares[@]}" | middle)" "still level" "$(column $n "${levels[@]}" | middle)"
done
printf 'median: menu (returning player) main thread %s%%, rasteriser %s%%, other threads %s%%\n' \
    "$(column 3 "${menus[@]}" | middle)" "$(column 4 "${menus[@]}" | middle)" "$(column 5 "${menus[@]}" | middle)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
