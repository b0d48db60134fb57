#!/usr/bin/env bash
# Compares the speed of two builds of fuzz targets: executions per CPU second of each target over its seed corpus,
# for a fixed number of runs and the same seed in both builds. The two builds run at the same time on separate
# cores (swapped every repetition), so both see the same load of a shared machine; the medians and the median of
# the paired ratios (second build / first) are printed.
#
#   tools/build/fuzz-speed.sh OLD_FOLDER NEW_FOLDER RUNS REPETITIONS TARGET...
#   e.g. tools/build/fuzz-speed.sh build-clang/before build-clang 1500 5 shop_layout scroll_layout
#
# The folders hold the target programs (<target>_fuzz); the cores are FUZZ_SPEED_CORES_A and FUZZ_SPEED_CORES_B
# (2-4 and 5-7). New inputs go to a scratch folder; the seed corpus stays as committed.
# Other work on the machine may load one set of cores more than the other, which favours whichever build ran there:
# each two repetitions in turn (the builds swapped between them) also give one ratio with that bias cancelled, the
# geometric mean of the two, whose median is printed too (an even number of repetitions uses every one).
# With FUZZ_SPEED_REPLAY=1 nothing is fuzzed: each build runs the seed corpus's own files, each file RUNS / (number of
# files) times (at least once). Both builds then run the very same inputs, where fuzzing lets them drift apart as
# soon as their coverage differs: the figure is then the cost of the set-up and the readers alone.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -lt 5 ]; then
    sed -n '2,17p' "$0"
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
runs=$3
repetitions=$4
shift 4
coresA=${FUZZ_SPEED_CORES_A:-2-4}
coresB=${FUZZ_SPEED_CORES_B:-5-7}
replay=${FUZZ_SPEED_REPLAY:-0}

# One run: prints executions per CPU second (user and system time).
measure() {
    local cores=$1 program=$2 corpus=$3 seed=$4 work
    work=$(mktemp -d)
    mkdir "$work/new"
    local arguments=(-seed="$seed" -runs="$runs" new "$corpus") executions=$runs
    if [ "$replay" = 1 ]; then
        local files=("$corpus"/*) each
        each=$((runs / ${#files[@]}))
        [ "$each" -ge 1 ] || each=1
        arguments=(-runs="$each" "${files[@]}")
        executions=$((each * ${#files[@]}))
    fi
    if ! (cd "$work" && /usr/bin/time -f "%U %S" -o times taskset -c "$cores" "$program" "${arguments[@]}" \
        >log 2>&1); then
        echo "failed: $program (seed $seed)" >&2
        tail -20 "$work/log" >&2
        rm -rf "$work"
        return 1
    fi
    read -r user system <"$work/times"
    rm -rf "$work"
    echo "scale=1; $executions / ($user + $system)" | bc
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for target in "$@"; do
    corpus=$(realpath "fuzz/corpus/$target")
    speedsA=()
    speedsB=()
    ratios=()
    for repetition in $(seq 1 "$repetitions"); do
        a=$coresA
        b=$coresB
        if [ $((repetition % 2)) -eq 0 ]; then
            a=$coresB
            b=$coresA
        fi
        resultA=$(mktemp)
        measure "$a" "$old/${target}_fuzz" "$corpus" "$repetition" >"$resultA" &
        speedB=$(measure "$b" "$new/${target}_fuzz" "$corpus" "$repetition")
        wait $!
        speedA=$(cat "$resultA")
        rm -f "$resultA"
        speedsA+=("$speedA")
        speedsB+=("$speedB")
        ratios+=("$(echo "scale=3; $speedB / $speedA" | bc)")
    done
    swapped=()
    for ((i = 0; i + 1 < ${#ratios[@]}; i += 2)); do
        swapped+=("$(echo "scale=3; sqrt(${ratios[i]} * ${ratios[i + 1]})" | bc)")
    done
    echo "$target: old ${speedsA[*]} (median $(median "${speedsA[@]}")); new ${speedsB[*]} (median" \
        "$(median "${speedsB[@]}")); new/old by pair ${ratios[*]} (median $(median "${ratios[@]}"));" \
        "by swapped pair ${swapped[*]:-none} (median $(median "${swapped[@]:-0}"))"
done
