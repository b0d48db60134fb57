#!/usr/bin/env bash
# The README's first command on a clean build folder: the game is built with the commands ./run builds with
# (tools/build/build-game.sh, which ./run calls) into a build folder made afresh, and the program started from it
# as ./run starts it, on the data that build made (the default "Data" beside the program), reaches the main menu
# with nothing on stderr. A file the game loads that the game's target does not build fails here.
# The folder lies beside the checkout's own build folder and the script configures it with ./check's options and
# compiler-cache keys (tools/build/build-settings.sh), so that after ./check's build every object is a cache hit;
# it is removed afterwards.
GAME=$1
source "$(dirname "$0")/xsession.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

root=$(cd "$(dirname "$0")/../.." && pwd)
fresh="$root/build-fresh"
rm -rf "$fresh"
trap 'rm -rf "$fresh"; cleanup' EXIT
# The compiler cache logs this build's own lookups, so the run can say how many of its compilations were hits.
export CCACHE_STATSLOG="$E2E_DIR/ccache-stats.log"
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} "$root/tools/build/build-game.sh" "$fresh" \
    >"$E2E_DIR/build.out" 2>&1 || { tail -n 40 "$E2E_DIR/build.out"; fail "the build failed"; }
if command -v ccache >/dev/null 2>&1 && [ -s "$CCACHE_STATSLOG" ]; then
    hits=$(grep -c -x -E 'direct_cache_hit|preprocessed_cache_hit' "$CCACHE_STATSLOG" || true)
    misses=$(grep -c -x cache_miss "$CCACHE_STATSLOG" || true)
    echo "fresh run e2e: the clean build's compilations: $hits cache hits, $misses misses"
fi
unset CCACHE_STATSLOG

cd "$E2E_DIR/cwd"
"$fresh/kavorim" >"$E2E_DIR/game.out" 2>"$E2E_DIR/game.err" &
GAME_PIDS=$!
menu=""
for _ in $(seq 1 3000); do
    grep -q "Module running: Modules/MenuModule.xml" "$E2E_SYSLOG" 2>/dev/null && { menu=1; break; }
    kill -0 "$GAME_PIDS" 2>/dev/null || break
    sleep 0.1
done
[ -n "$menu" ] || { cat "$E2E_DIR/game.err" "$E2E_SYSLOG"; fail "the main menu never ran"; }
[ -s "$E2E_DIR/game.err" ] && { cat "$E2E_DIR/game.err"; fail "the program wrote to stderr"; }
grep -q "not found" "$E2E_SYSLOG" && { cat "$E2E_SYSLOG"; fail "the log names missing files"; }
kill -TERM "$GAME_PIDS"
code=0
wait_exit "$GAME_PIDS" 300 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "fresh run e2e: passed"
