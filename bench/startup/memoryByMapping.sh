#!/usr/bin/env bash
# Where the resident memory at the main menu lives, beside a bare SDL2 GL window (build/bare_gl_window), on the
# same private Xvfb display as firstFrameMemory.sh: each program is started, waited for until the middle of its
# window is drawn, given two seconds, and its /proc/PID/smaps summed by mapping (a library, the program, the heap,
# anonymous mappings). Prints the resident and private dirty kilobytes of every mapping above 256 kB in either
# program, the game's first, the game's six largest anonymous mappings, then the totals over all mappings.
#   bench/startup/memoryByMapping.sh [BUILD]      (default: build; needs screen_sample and bare_gl_window)
# The heap and anonymous mappings are split further by heaptrack (the allocations still held at the menu):
#   heaptrack -o menu build/kavorim, then heaptrack_print --print-leaks 1 on the file written after a kill -9.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/bench/startup/benchDisplay.sh"
need_tools screen_sample bare_gl_window kavorim
work=$(mktemp -d)
stage_game app menu
start_display
export ALSOFT_DRIVERS=null

# snapshot NAME TITLE COMMAND...: writes "$work/NAME" with "RSS_KB DIRTY_KB MAPPING" lines, and "$work/NAME.anonymous"
# with "RSS_KB RANGE" for each anonymous mapping.
snapshot() {
    local name=$1 title=$2
    shift 2
    run_to_first_frame "$title" "$@"
    sleep 2
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anonymous]" : $6; sub(/.*\/tmp\.[^\/]*\/app\//, "", name) }
         /^Rss:/ { rss[name] += $2 } /^Private_Dirty:/ { dirty[name] += $2 }
         END { for (n in rss) printf "%d %d %s\n", rss[n], dirty[n], n }' "/proc/$program/smaps" >"$work/$name"
    awk '/^[0-9a-f]+-[0-9a-f]+ / { range = $6 == "" ? $1 : "" } /^Rss:/ && range != "" { print $2, range }' \
        "/proc/$program/smaps" | sort -k1,1nr >"$work/$name.anonymous"
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=""
}

snapshot game "Colour Cascade" "$work/app/kavorim"
snapshot bare "Bare Window" "$build/bare_gl_window" "Bare Window" 800 600
printf "%10s %10s %10s %10s  %s\n" "game RSS" "bare RSS" "game dirty" "bare dirty" "mapping (kB)"
awk 'FNR == 1 { file++ }
     { name = $3; for (i = 4; i <= NF; i++) name = name " " $i; rss[file, name] = $1; dirty[file, name] = $2; seen[name] = 1 }
     END { for (n in seen) if (rss[1, n] + 0 > 256 || rss[2, n] + 0 > 256)
               printf "%10d %10d %10d %10d  %s\n", rss[1, n], rss[2, n], dirty[1, n], dirty[2, n], n }' \
    "$work/game" "$work/bare" | sort -k1,1nr
# Neighbouring anonymous mappings of the same access merge into one: a block of a few megabytes is often several
# allocations of the same size (frame buffers), or one large allocation of a library (a mixer's voices).
echo "the game's largest anonymous mappings (RSS kB, address range): $(head -n 6 "$work/game.anonymous" | paste -sd, - |
    sed 's/,/; /g')"
awk 'FNR == 1 { file++ } { rss[file] += $1; dirty[file] += $2 }
     END { printf "%10d %10d %10d %10d  %s\n", rss[1], rss[2], dirty[1], dirty[2], "(all mappings)" }' \
    "$work/game" "$work/bare"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
