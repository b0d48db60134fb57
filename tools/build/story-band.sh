#!/usr/bin/env bash
# Plays the careful hand's whole story from a set of clock starts, each in a program of its own, a few at a time, and
# prints the level tuning's band over them: per act and over the whole story, the plays won only after their moves had
# run out or given up, against the one in nine the band allows; with --stages, the same per act and difficulty and per
# stage, with the moves used.
#
#   tools/build/story-band.sh [--stages] <build folder> <set> [output folder]
#
# The sets of clock starts, in milliseconds (the frame clock steps by 125 ms, so every level of a story starts at a
# tick of its start's remainder by 125 ms, and sets of different remainders never deal a level from one tick):
#   tuning   1000 k + 25, k = 0 to 99: the starts the tuning table is tuned on
#   check    1000 k + 50, k = 0 to 11: the whole-story test's table (StoryRun in tests/src/main/storyRun_story.cpp)
#   unseen   1000 k + 75, k = 0 to 99: a large set the tuning never plays, to measure the band on
#   FIRST:STEP:COUNT   any other arithmetic run of starts
# KAV_JOBS sets how many stories run at once (4 by default). Each story's output is kept in the output folder
# (a temporary one by default) as story-<start>.txt.
set -euo pipefail

stages=0
if [[ "${1:-}" == --stages ]]; then
    stages=1
    shift
fi
if [[ $# -lt 2 ]]; then
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
build=$1
which=$2
out=${3:-$(mktemp -d "${TMPDIR:-/tmp}/story-band.XXXXXX")}
program=$build/story_tests
[[ -x "$program" ]] || { echo "no $program: build the target story_tests first" >&2; exit 1; }

case "$which" in
    tuning) first=25 step=1000 count=100 ;;
    check) first=50 step=1000 count=12 ;;
    unseen) first=75 step=1000 count=100 ;;
    *:*:*) IFS=: read -r first step count <<<"$which" ;;
    *) echo "unknown set $which" >&2; exit 2 ;;
esac

mkdir -p "$out"
starts=()
for ((k = 0; k < count; ++k)); do
    starts+=($((first + k * step)))
done

# One story; its output is kept whatever the test said, so that a failed story shows why.
story() {
    KAV_STORY_START=$1 "$program" --gtest_also_run_disabled_tests --gtest_filter='StoryRun.DISABLED_*' \
        >"$out/story-$1.txt" 2>&1 || echo "the story from +$1 ms failed: $out/story-$1.txt" >&2
}
export -f story
export program out
# shellcheck disable=SC2016 # the start is the inner shell's own argument
printf '%s\n' "${starts[@]}" | xargs -P "${KAV_JOBS:-4}" -I{} bash -c 'story "$1"' story {}

echo "set $which: ${#starts[@]} starts from +$first ms by $step ms; outputs in $out"
for start in "${starts[@]}"; do
    cat "$out/story-$start.txt"
done | awk -v stages="$stages" -v expected="${#starts[@]}" '
    # The verdict line: "verdict S: P plays, W won, L late, G lost; act 0: P plays, ...".
    /^verdict / {
        ++stories
        n = split($0, part, "; ")
        split(part[1], f, /[: ,]+/)
        storyLate = f[7] + f[9]
        if (9 * storyLate > f[3])
            ++over
        for (i = 2; i <= n; ++i) {
            split(part[i], g, /[: ,]+/)
            act = g[2]
            plays[act] += g[3]; won[act] += g[5]; late[act] += g[7]; lost[act] += g[9]
        }
    }
    # The act lines: "act A: stage,difficulty:moves used/given S,D:U/G[ late| given up] ...; level-ups ...".
    stages && /^act [0-9]+: stage,/ {
        act = $2 + 0
        line = $0
        sub(/;.*/, "", line)
        m = split(line, w, " ")
        for (i = 5; i <= m; ++i) {
            if (w[i] !~ /^[0-9]+,[0-9]+:[0-9]+\/[0-9]+$/)
                continue
            split(w[i], play, /[,:\/]/)
            off = w[i + 1] == "late" || w[i + 1] == "given"
            key = act "." play[1]
            sPlays[key]++
            used[key] = used[key] " " play[3]
            given[key] = play[4]
            sOff[key] += off
            key = act " at difficulty " play[2]
            dPlays[key]++
            dOff[key] += off
        }
    }
    function row(name, p, w, l, g,    off) {
        off = l + g
        printf "%-12s %6d %6d %6d %6d %7.1f%%   %s\n", name, p, w, l, g, p ? 100 * off / p : 0,
               9 * off <= p ? sprintf("in band (%d allowed)", int(p / 9)) : "OUTSIDE the band"
    }
    END {
        printf "%d of %d stories gave a verdict; %d of them over one in nine on their own\n", stories, expected, over
        printf "%-12s %6s %6s %6s %6s %8s\n", "", "plays", "won", "late", "lost", "off"
        for (a = 0; a < 4; ++a) {
            row("act " a, plays[a], won[a], late[a], lost[a])
            P += plays[a]; W += won[a]; L += late[a]; G += lost[a]
        }
        row("whole story", P, W, L, G)
        if (stages) {
            printf "\n%-20s %6s %6s\n", "act", "plays", "off"
            for (a = 0; a < 4; ++a)
                for (d = 0; d < 10; ++d) {
                    key = a " at difficulty " d
                    if (key in dPlays)
                        printf "%-20s %6d %6d\n", key, dPlays[key], dOff[key]
                }
            printf "\n%-8s %6s %6s  %s\n", "stage", "plays", "off", "moves used (sorted), of the start moves"
            for (a = 0; a < 4; ++a)
                for (s = 0; s < 12; ++s) {
                    key = a "." s
                    if (!(key in sPlays))
                        continue
                    k = split(used[key], v, " ")
                    # Sorted by insertion, small counts.
                    for (i = 2; i <= k; ++i)
                        for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) {
                            t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
                        }
                    list = ""
                    for (i = 1; i <= k; ++i)
                        list = list " " v[i]
                    printf "%-8s %6d %6d  median %s of %s:%s\n", key, sPlays[key], sOff[key], v[int((k + 1) / 2)],
                           given[key], list
                }
        }
    }'
