#!/usr/bin/env bash
# The real program reads the shipped tuning table at start and keeps running; a table with a required element
# removed ends the start with that element's message at the head of the fatal-error report.
GAME=$1
source "$(dirname "$0")/xsession.sh"

stage_app "$GAME"
cd "$E2E_DIR/cwd"

start_game
window=$(wait_window "Colour Cascade") || { echo "no window with the shipped table"; cat "$E2E_DIR/game.out"; exit 1; }
# The start is over once frames run: the first logo comes up in the middle of the black window.
for _ in $(seq 1 1200); do
    [ "$(window_pixel "$window" 400 300 2>/dev/null || echo 000000)" != 000000 ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$GAME_PID" || { echo "the game ended with the shipped table"; cat "$E2E_DIR/game.out"; exit 1; }
[ "$(window_pixel "$window" 400 300)" != 000000 ] || { echo "no frame drawn with the shipped table"; exit 1; }
close_game "$GAME_PID"
code=0
wait_exit "$GAME_PID" 300 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$E2E_DIR/game.out"; exit 1; }
if grep -q "Error" "$E2E_DIR/game.out"; then echo "an error was reported"; cat "$E2E_DIR/game.out"; exit 1; fi

# The table without its LevelScores of act 0.
table="$E2E_DATA/Balance.xml"
before=$(cksum <"$table")
sed -i '0,/<LevelScores [^>]*\/>/s///' "$table"
[ "$(cksum <"$table")" != "$before" ] || { echo "the table was not changed"; exit 1; }
code=0
timeout 300 "$GAME" -data "$(basename "$E2E_DATA")" >"$E2E_DIR/bad.out" 2>&1 || code=$?
[ "$code" -lt 124 ] || { echo "with a broken table the program did not end ($code)"; exit 1; }
grep -A1 "^Error" "$E2E_DIR/bad.out" | grep -qx "Balance.xml: LevelScores not found!" \
    || { echo "the report does not start with the message"; cat "$E2E_DIR/bad.out"; exit 1; }
grep -q "cBalance::cBalance()" "$E2E_DIR/bad.out" || { echo "the trace does not name the table"; exit 1; }
echo "balance e2e: passed"
