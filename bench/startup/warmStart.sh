#!/usr/bin/env bash
# The warm start as a player meets it: ./run with everything installed and built, timed from the command to the
# game's window and to the first logo on the screen (the middle of the window no longer black). Each round runs on a
# private Xvfb display with openbox and a fresh user folder, and ends the game once the logo is seen.
#   bench/startup/warmStart.sh [ROUNDS]      (default 5; prints every round, then the medians)
# Needs build/screen_sample, which the full build makes. Mesa's software rasteriser draws, as on the test machines.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-5}
sampler="$root/build/screen_sample"
[ -x "$sampler" ] || { echo "no $sampler: build the whole tree first"; exit 1; }
# What a first ./run installs and builds is done before the rounds, which measure the warm one; the warm steps are
# timed once on their own.
"$root/tools/build/install-deps.sh"
"$root/tools/build/build-game.sh" "$root/build"
steps() {
    local start middle
    start=$(date +%s.%N)
    "$root/tools/build/install-deps.sh"
    middle=$(date +%s.%N)
    "$root/tools/build/build-game.sh" "$root/build"
    awk -v a="$start" -v b="$middle" -v c="$(date +%s.%N)" \
        'BEGIN { printf "warm steps: package check %.2f s, build step %.2f s\n", b - a, c - b }'
}
steps

work=$(mktemp -d)
source "$root/bench/startup/benchDisplay.sh"
start_display
now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

windows=()
logos=()
for round in $(seq 1 "$rounds"); do
    export XDG_DATA_HOME="$work/xdg$round"
    mkdir -p "$XDG_DATA_HOME"
    start=$(now)
    "$root/run" >"$work/run$round.out" 2>&1 &
    program=$!
    window=""
    until [ -n "$window" ]; do
        window=$(xdotool search --onlyvisible --name "Colour Cascade" 2>/dev/null | head -n 1 || true)
        kill -0 "$program" 2>/dev/null || { cat "$work/run$round.out"; exit 1; }
        sleep 0.02
    done
    shown=$(now)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    middle="$((X + WIDTH / 2)),$((Y + HEIGHT / 2))"
    while :; do
        colour=$("$sampler" "$work/Xvfb_screen0" "$middle" 2>/dev/null || echo 000000)
        [ $((16#${colour:0:2} + 16#${colour:2:2} + 16#${colour:4:2})) -gt 24 ] && break
        kill -0 "$program" 2>/dev/null || { cat "$work/run$round.out"; exit 1; }
        sleep 0.02
    done
    logo=$(now)
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=""
    windows+=("$(minus "$shown" "$start")")
    logos+=("$(minus "$logo" "$start")")
    printf 'round %d: window %.2f s, first logo %.2f s after ./run (%.2f s after the window)\n' "$round" \
        "${windows[-1]}" "${logos[-1]}" "$(minus "$logo" "$shown")"
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
printf 'median: window %.2f s, first logo %.2f s after ./run\n' "$(median "${windows[@]}")" "$(median "${logos[@]}")"
