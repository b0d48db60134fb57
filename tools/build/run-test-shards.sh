#!/usr/bin/env bash
# Runs a GoogleTest program in a few processes instead of one process per test: whole suites are dealt into
# shards of about the same number of tests, and each shard is one process (at most JOBS at a time). A shard that
# fails (a failed expectation, a sanitizer's report, a crash, a leak found at its exit) is run again one test per
# process, so the report names every failing test and shows its own output.
#
#   tools/build/run-test-shards.sh PROGRAM [JOBS [SHARDS]]
#
# JOBS defaults to the processors this process may use, SHARDS to four per job. KAV_SHARD_TIMEOUT (seconds, 1800 by
# default) stops a shard that hangs. Extra GoogleTest flags can come through GTEST_* variables as usual.
set -euo pipefail

program=$1
jobs=${2:-$(nproc)}
shards=${3:-$((jobs * 4))}
timeout=${KAV_SHARD_TIMEOUT:-1800}
[ -x "$program" ] || { echo "run-test-shards: no program $program" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "Suite." lines, each followed by its "  Test" lines (a comment may follow a parameterised name). Disabled tests
# stay out: they do not run unless asked for.
"$program" --gtest_list_tests >"$work/list"
awk '/^[^ ]/ { suite = ($1 ~ /\.$/) ? $1 : ""; next }
     /^  / && suite != "" && $1 !~ /^DISABLED_/ && suite !~ /^DISABLED_/ { print suite $1 }' \
    "$work/list" >"$work/tests"
total=$(wc -l <"$work/tests")
[ "$total" -gt 0 ] || { echo "run-test-shards: $program lists no test" >&2; exit 2; }

# Largest suites first, each into the shard with the fewest tests so far: shard-N.tests holds the tests of shard N.
awk -F. -v shards="$shards" -v work="$work" '
    { suite = $1; if (!(suite in count)) order[++suites] = suite; count[suite]++; tests[suite] = tests[suite] $0 "\n" }
    END {
        for (i = 1; i <= suites; ++i)
            for (j = i + 1; j <= suites; ++j)
                if (count[order[j]] > count[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
        if (shards > suites) shards = suites
        for (i = 1; i <= suites; ++i) {
            best = 0
            for (s = 1; s < shards; ++s) if (size[s] < size[best]) best = s
            size[best] += count[order[i]]
            printf "%s", tests[order[i]] > (work "/shard-" best ".tests")
        }
    }' "$work/tests"

filterOf() { paste -sd: "$1"; }

# Runs one shard into its log; its status is left in shard-N.status.
runShard() {
    local shard=$1 status=0
    timeout --kill-after=30 "$timeout" "$program" --gtest_filter="$(filterOf "$work/$shard.tests")" \
        >"$work/$shard.log" 2>&1 || status=$?
    echo "$status" >"$work/$shard.status"
}

running=0
for tests in "$work"/shard-*.tests; do
    shard=$(basename "$tests" .tests)
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    runShard "$shard" &
    running=$((running + 1))
done
wait

failed=()
for tests in "$work"/shard-*.tests; do
    shard=$(basename "$tests" .tests)
    status=$(cat "$work/$shard.status")
    [ "$status" -eq 0 ] && continue
    echo "run-test-shards: $(basename "$program") $shard ($(wc -l <"$tests") tests) ended with status $status;" \
        "running its tests one by one"
    alone=0
    while IFS= read -r test; do
        if ! timeout --kill-after=30 "$timeout" "$program" --gtest_filter="$test" >"$work/alone.log" 2>&1; then
            failed+=("$test")
            alone=$((alone + 1))
            echo "---- $test"
            cat "$work/alone.log"
        fi
    done <"$tests"
    if [ "$alone" -eq 0 ]; then
        # Every test passes by itself: the fault needs the others of its shard (state one test leaves for the
        # next, a leak seen at exit). The shard's own report names the tests that failed in it, if any did.
        echo "---- $shard: each test passes alone; the shard's own output:"
        cat "$work/$shard.log"
        named=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\.[^ ,]*\)\( (.*\)\{0,1\}$/\1/p' "$work/$shard.log" | sort -u)
        if [ -n "$named" ]; then
            while IFS= read -r test; do failed+=("$test (with the rest of $shard)"); done <<<"$named"
        else
            failed+=("$shard (no test named; see its output)")
        fi
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "run-test-shards: $(basename "$program"): ${#failed[@]} failed of $total tests:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "run-test-shards: $(basename "$program"): $total tests passed in $(ls "$work"/shard-*.tests | wc -l) processes"
