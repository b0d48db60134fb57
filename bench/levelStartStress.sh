#!/usr/bin/env bash
# Many starts of a new player's first level under chosen frame times, for a board that never comes to rest for
# its tips. Each start writes a new player (the introduction seen, no tip seen), goes from the main menu into the
# level, and from the press of Play runs the frames at the times the pattern gives in turn; then it waits for the
# round's first tip. A start whose tip does not come within the limit is reported with the board's state.
#
#   bench/levelStartStress.sh BUILD [RUNS] [PATTERN] [LIMIT]
# BUILD: the build folder (game_driver, e2e-data); RUNS: the starts (default 20); PATTERN: frame times in seconds,
# comma-separated, used in turn (default "0.1": a machine too loaded to keep up), or "random A B": each frame a
# time drawn between A and B seconds, as a loaded machine's frames come; LIMIT: the frames to wait for the tip
# (default 1200). The board's seed is the program time the level starts at; each start waits a random number of
# frames on the menu first, so the starts differ.
# Prints one line per start: "start N tip at FRAME" or "start N STUCK" followed by the state lines.
set -uo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
RUNS=${2:-20}
PATTERN=${3:-0.1}
LIMIT=${4:-1200}
source "$(dirname "$0")/../tests/e2e/xsession.sh" "$BUILD/game_driver" "$BUILD"
source "$(dirname "$0")/../tests/e2e/support/gameSteps.sh"
set +e
stage_app "$DRIVER"
no_logos
IFS=, read -r -a STEPS <<<"$PATTERN"
# next_step: the time of the next frame, sent to the driver.
next_step() {
    local dt
    if [[ "$PATTERN" == random* ]]; then
        read -r _ low high <<<"$PATTERN"
        dt=$(awk -v a="$low" -v b="$high" -v r="$RANDOM" 'BEGIN { printf "%.4f", a + (b - a) * r / 32767 }')
    else
        dt=${STEPS[i % ${#STEPS[@]}]}
    fi
    i=$((i + 1))
    send step "$dt"
    expect "step .*"
}
stuck=0
cd "$E2E_DIR/cwd"
for run in $(seq 1 "$RUNS"); do
    rm -rf "$XDG_DATA_HOME/ColourCascade/profiles"
    write_player "$PROFILES" Tess gp_ComicsState=1
    start_driver
    window=$(wait_window "Colour Cascade") || fail "no window"
    wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu" >/dev/null
    xdotool mousemove --window "$window" 5 5
    # The board's seed is the program time the level starts at: a different wait on the menu, another board.
    frames $((RANDOM % 200 + 1)) >/dev/null
    button play
    # The press, then every frame at the pattern's times until the board plays.
    xdotool mousemove --window "$window" "$BX" "$BY" click 1
    i=0
    for _ in $(seq 1 600); do
        next_step
        frames 1
        state
        if [ -n "$(state_line "button hearts")" ]; then
            read -r BX BY <<<"$(state_line "button hearts")"
            click "$BX" "$BY"
            xdotool mousemove --window "$window" 5 5
        fi
        [ "$(board_value state)" = playing ] && break
    done
    found=""
    for _ in $(seq 1 "$LIMIT"); do
        next_step
        frames 1
        state
        [ -n "$(state_line tip)" ] && { found=$(state_line frame); break; }
    done
    if [ -n "$found" ]; then
        echo "start $run tip at $found"
    else
        stuck=$((stuck + 1))
        echo "start $run STUCK"
        echo "$STATE" | grep -E "^(board|grid|kinds|views|tip)"
    fi
    # The end of the driver's input ends the program without its question.
    exec {DRIVER_IN}>&-
    stop_driver 60
done
echo "stuck $stuck of $RUNS (pattern $PATTERN)"
