#!/usr/bin/env bash
# Start-up and memory of the game beside a bare SDL2 GL window (build/bare_gl_window), in interleaved rounds on a
# private Xvfb display with openbox and Mesa's software rasteriser: the first drawn frame after exec (the middle of
# the window no longer black; the game's data has its logo show left empty, so that frame is the main menu), then,
# two seconds later at the menu, the resident set (VmRSS), its proportional share (Pss) and the private dirty
# memory (/proc/PID/smaps_rollup). Each round also times the first logo of the game as installed (its own logo
# show), the first frame a player sees.
#   bench/startup/firstFrameMemory.sh [BUILD] [ROUNDS]     (defaults: build, 5; prints every round, then the medians
#                                                           and the ratios, and the load average of the machine)
# Needs build/screen_sample and build/bare_gl_window: a build with KAV_BENCH=ON and the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-5}
source "$root/bench/startup/benchDisplay.sh"
need_tools screen_sample bare_gl_window kavorim
work=$(mktemp -d)
# The game as installed, and a copy whose logo show is empty.
stage_game app menu
stage_game installed
start_display
export ALSOFT_DRIVERS=null
now() { date +%s.%N; }

# measure NAME TITLE COMMAND...: one start of the program; prints "SECONDS RSS_MB PSS_MB DIRTY_MB", or only
# "SECONDS" when NAME is "logo".
measure() {
    local name=$1 title=$2 start first
    shift 2
    start=$(now)
    run_to_first_frame "$title" "$@"
    first=$(now)
    if [ "$name" = logo ]; then
        awk -v a="$start" -v b="$first" 'BEGIN { printf "%.3f\n", b - a }'
        kill "$program"
        wait "$program" 2>/dev/null || true
        program=""
        return
    fi
    sleep 2
    awk -v a="$start" -v b="$first" 'BEGIN { printf "%.3f ", b - a }'
    awk '/^VmRSS:/ { rss = $2 } END { printf "%.1f ", rss / 1024 }' "/proc/$program/status"
    awk '/^Pss:/ { pss = $2 } /^Private_Dirty:/ { dirty = $2 } END { printf "%.1f %.1f\n", pss / 1024, dirty / 1024 }' \
        "/proc/$program/smaps_rollup"
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=""
}

games=()
bares=()
logos=()
for round in $(seq 1 "$rounds"); do
    # The order alternates, so neither program always runs on the other's warm caches.
    if [ $((round % 2)) -eq 1 ]; then
        game=$(measure game "Colour Cascade" "$work/app/kavorim")
        bare=$(measure bare "Bare Window" "$build/bare_gl_window" "Bare Window" 800 600)
    else
        bare=$(measure bare "Bare Window" "$build/bare_gl_window" "Bare Window" 800 600)
        game=$(measure game "Colour Cascade" "$work/app/kavorim")
    fi
    logo=$(measure logo "Colour Cascade" "$work/installed/kavorim")
    games+=("$game")
    bares+=("$bare")
    logos+=("$logo")
    read -r gs gr gp gd <<<"$game"
    read -r bs br bp bd <<<"$bare"
    printf 'round %d: first frame %.2f s vs %.2f s; RSS %.0f vs %.0f MB, Pss %.0f vs %.0f MB, private dirty %.0f vs %.0f MB; first logo %.2f s\n' \
        "$round" "$gs" "$bs" "$gr" "$br" "$gp" "$bp" "$gd" "$bd" "$logo"
done
# column N LINES...: the median of the Nth field.
column() {
    local n=$1
    shift
    printf '%s\n' "$@" | awk -v n="$n" '{ print $n }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
gs=$(column 1 "${games[@]}") bs=$(column 1 "${bares[@]}")
gr=$(column 2 "${games[@]}") br=$(column 2 "${bares[@]}")
gd=$(column 4 "${games[@]}") bd=$(column 4 "${bares[@]}")
ls=$(column 1 "${logos[@]}")
awk -v gs="$gs" -v bs="$bs" -v gr="$gr" -v br="$br" -v gd="$gd" -v bd="$bd" -v ls="$ls" 'BEGIN {
    printf "median: first frame %.2f s vs %.2f s (%.2fx); RSS at the menu %.0f vs %.0f MB (%.2fx); private dirty %.0f vs %.0f MB\n",
        gs, bs, gs / bs, gr, br, gr / br, gd, bd
    printf "median: first logo of the installed game %.2f s (%.2fx the bare window)\n", ls, ls / bs }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
