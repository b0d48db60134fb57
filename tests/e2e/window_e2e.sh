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
# Frames run: the first logo comes up in the middle of the black window.
shown=""
for _ in $(seq 1 1200); do
    c=$(window_pixel "$window" 400 300 2>/dev/null || echo 000000)
    [ "$c" != 000000 ] && { shown=$c; break; }
    kill -0 "$GAME_PIDS" 2>/dev/null || break
    sleep 0.1
done
[ -n "$shown" ] || { echo "no frame drawn"; cat "$E2E_DIR/game.out"; exit 1; }
kill -0 "$GAME_PIDS" || { echo "the game ended early"; cat "$E2E_DIR/game.out"; exit 1; }

head -n 1 "$E2E_SYSLOG" | grep -Eq '^[0-9]{2}/[0-9]{2}/[0-9]{4} - [0-9]{2}:[0-9]{2}:[0-9]{2} -{56}'$'\r''$' \
    || { echo "bad syslog header"; od -c "$E2E_SYSLOG" | head; exit 1; }

# A second start while the first is minimised: it exits 0 at once and the first window is restored.
hidden() { xprop -id "$window" _NET_WM_STATE | grep -q HIDDEN; }
xdotool windowminimize "$window"
for _ in $(seq 1 1200); do hidden && break; sleep 0.1; done
hidden || { echo "the window was not minimised"; exit 1; }
lines=$(wc -l < "$E2E_SYSLOG")
second=0
timeout 300 "$GAME" >"$E2E_DIR/second.out" 2>&1 || second=$?
[ "$second" -eq 0 ] || { echo "second start exited $second"; cat "$E2E_DIR/second.out"; exit 1; }
# The first copy brings its window back when it hears of the second start.
for _ in $(seq 1 1200); do hidden || break; sleep 0.1; done
if hidden; then
    echo "the first window was not restored"
    exit 1
fi
# The first copy goes on logging its own screens; a start of the log's own (its dated header, the engine's start
# line) after that point would be the second copy's.
if tail -n +"$((lines + 1))" "$E2E_SYSLOG" | grep -Eq '^[0-9]{2}/[0-9]{2}/[0-9]{4} - |Engine started'; then
    echo "the second start wrote to the log"
    tail -n +"$((lines + 1))" "$E2E_SYSLOG"
    exit 1
fi
[ "$(xdotool search --name "Colour Cascade" | wc -l)" -eq 1 ] || { echo "a second window appeared"; exit 1; }

# Closing goes through the frame driver and the exit question: Yes ends the program in order.
close_game "$GAME_PIDS"
code=0
wait_exit "$GAME_PIDS" 300 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$E2E_DIR/game.out"; exit 1; }
echo "window e2e: passed"
