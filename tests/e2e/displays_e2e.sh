#!/usr/bin/env bash
# One copy of the program per display: a copy on one X display does not keep a copy on another from showing its
# window, while a second start on the same display still hands over to the first one there and exits 0.
GAME=$1
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"

fail() {
    echo "FAIL: $*"
    exit 1
}

# A second display of its own, with its window manager, torn down with the session.
FIRST="$DISPLAY"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$E2E_DIR/display2" >"$E2E_DIR/xvfb2.log" 2>&1 &
XVFB2_PID=$!
trap 'kill $WM2_PID $XVFB2_PID 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 1 1200); do
    grep -q '^[0-9][0-9]*$' "$E2E_DIR/display2" 2>/dev/null && break
    kill -0 "$XVFB2_PID" 2>/dev/null || break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$E2E_DIR/display2" 2>/dev/null || exit 77
SECOND=":$(cat "$E2E_DIR/display2")"
DISPLAY="$SECOND" openbox >"$E2E_DIR/openbox2.log" 2>&1 &
WM2_PID=$!
# The window manager is up once it names itself on the display.
for _ in $(seq 1 1200); do
    DISPLAY="$SECOND" wmctrl -m >/dev/null 2>&1 && break
    kill -0 "$WM2_PID" 2>/dev/null || break
    sleep 0.1
done
DISPLAY="$SECOND" wmctrl -m >/dev/null 2>&1 || { cat "$E2E_DIR/openbox2.log"; exit 77; }

# on DISPLAY COMMAND...: runs the command on that display.
on() {
    local display=$1
    shift
    DISPLAY="$display" "$@"
}

on "$FIRST" "$GAME" >"$E2E_DIR/first.out" 2>&1 &
first=$!
GAME_PIDS="$first"
on "$FIRST" wait_window "Colour Cascade" >/dev/null || { cat "$E2E_DIR/first.out"; fail "no window on $FIRST"; }

on "$SECOND" "$GAME" >"$E2E_DIR/second.out" 2>&1 &
second=$!
GAME_PIDS="$first $second"
on "$SECOND" wait_window "Colour Cascade" >/dev/null || { cat "$E2E_DIR/second.out"; fail "no window on $SECOND"; }
kill -0 "$first" && kill -0 "$second" || fail "a copy ended"

# On the first display a second start still hands over and leaves one window.
code=0
on "$FIRST" timeout 300 "$GAME" >"$E2E_DIR/third.out" 2>&1 || code=$?
[ "$code" -eq 0 ] || { cat "$E2E_DIR/third.out"; fail "a second start on $FIRST exited $code"; }
[ "$(on "$FIRST" xdotool search --name "Colour Cascade" | wc -l)" -eq 1 ] || fail "two windows on $FIRST"

# Each copy is closed on its display and its exit question answered.
on "$FIRST" close_game "$first"
on "$SECOND" close_game "$second"
for pid in $first $second; do
    code=0
    wait_exit "$pid" 300 || code=$?
    [ "$code" -eq 0 ] || fail "a copy exited $code"
done
GAME_PIDS=""
echo "displays e2e: passed"
