#!/usr/bin/env bash
# The real program under Xvfb: its window appears with the title from the constants, frames run, closing the
# window through the window manager and confirming the exit question ends it with exit code 0, and "syslog.log"
# starts with its header.
# A second start brings the first window forward and exits 0 without a window or a log line of its own.
GAME=$1
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"

"$GAME" >"$E2E_DIR/game.out" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || { echo "no window"; cat "$E2E_DIR/game.out"; exit 1; }
sleep 1
kill -0 "$GAME_PIDS" || { echo "the game ended early"; cat "$E2E_DIR/game.out"; exit 1; }

head -n 1 "$E2E_SYSLOG" | grep -Eq '^[0-9]{2}/[0-9]{2}/[0-9]{4} - [0-9]{2}:[0-9]{2}:[0-9]{2} -{56}'$'\r''$' \
    || { echo "bad syslog header"; od -c "$E2E_SYSLOG" | head; exit 1; }
lines=$(wc -l < "$E2E_SYSLOG")

# A second start while the first is minimised: it exits 0 at once and the first window is restored.
xdotool windowminimize "$window"
sleep 0.5
second=0
timeout 10 "$GAME" >"$E2E_DIR/second.out" 2>&1 || second=$?
[ "$second" -eq 0 ] || { echo "second start exited $second"; cat "$E2E_DIR/second.out"; exit 1; }
sleep 0.5
[ "$(wc -l < "$E2E_SYSLOG")" -eq "$lines" ] || { echo "the second start wrote to the log"; exit 1; }
[ "$(xdotool search --name "Colour Cascade" | wc -l)" -eq 1 ] || { echo "a second window appeared"; exit 1; }
if xprop -id "$window" _NET_WM_STATE | grep -q HIDDEN; then
    echo "the first window was not restored"
    exit 1
fi

# Closing goes through the frame driver and the exit question: Yes ends the program in order.
close_game "$GAME_PIDS"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$E2E_DIR/game.out"; exit 1; }
echo "window e2e: passed"
