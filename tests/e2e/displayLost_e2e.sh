#!/usr/bin/env bash
# The real program under Xvfb loses its display: the X server is killed while frames run. The program ends on its
# own with a failure code (the X library's report of the broken connection), where it used to wait for ever on its
# way out, closing the display over the dead connection.
GAME=$1
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"

start_game
window=$(wait_window "Colour Cascade") || fail "no window"
# Frames run: the first logo comes up in the middle of the black window.
for _ in $(seq 1 1200); do
    [ "$(window_pixel "$window" 400 300 2>/dev/null || echo 000000)" != 000000 ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
[ "$(window_pixel "$window" 400 300 2>/dev/null || echo 000000)" != 000000 ] || fail "no frame drawn"

kill -9 "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
# A killed server leaves its socket and lock files behind; the run still holds the display number, so no other run
# has a server there, and the files go now rather than keep the number from every later run.
rm -f "/tmp/.X11-unix/X$DISPLAY_NUMBER" "/tmp/.X$DISPLAY_NUMBER-lock"
code=0
wait_exit "$GAME_PID" 300 || code=$?
[ "$code" -ne 124 ] || fail "the program was still running 300 s after its display went"
[ "$code" -ne 0 ] || fail "the program ended with success after losing its display"
grep -q "X connection" "$E2E_DIR/game.out" || fail "no word of the lost display on the error stream"
GAME_PIDS=""
echo "displayLost e2e: passed"
