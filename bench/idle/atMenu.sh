#!/usr/bin/env bash
# Holds the game at the main menu of a returning player (as bench/idle/idleCpu.sh measures it) under a private Xvfb
# display and runs a command against it, for profiles of the menu at rest: the command sees the game's process id as
# GAME_PID and the run's private folder as E2E_DIR (the game's output is in $E2E_DIR/game.out). The game is ended
# when the command returns.
#   bench/idle/atMenu.sh BUILD COMMAND...
#   e.g. bench/idle/atMenu.sh build 'perf stat --per-thread -e task-clock,context-switches -p $GAME_PID -- sleep 10'
#        bench/idle/atMenu.sh build 'perf record -g -o menu.data -p $GAME_PID -- sleep 10'
# Needs the end-to-end data (build/e2e-data): a build with the tests.
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: atMenu.sh BUILD COMMAND...}" && pwd)
shift
[ $# -gt 0 ] || { echo "usage: atMenu.sh BUILD COMMAND..."; exit 1; }
here=$(pwd)
source "$root/tests/e2e/xsession.sh" "$build/kavorim" "$build"
source "$root/tests/e2e/support/gameSteps.sh"
set +e
# The logos left out of a private copy of the game and the data, never of the build's shared data.
stage_app "$GAME"
no_logos
settings=(gp_ComicsState=1 gp_CurrentAct=1 gp_CurrentStage=1 gp_LastPyramidStage=1)
tips_seen settings
rm -rf "$XDG_DATA_HOME/ColourCascade"
write_player "$PROFILES" Idle "${settings[@]}"
cd "$E2E_DIR/cwd"
start_game
wait_window "Colour Cascade" >/dev/null || fail "no window Colour Cascade"
xdotool mousemove 0 0 >/dev/null 2>&1
# The program's start-up work and the menu's own opening movements end within three seconds.
sleep 3
export GAME_PID E2E_DIR
(cd "$here" && bash -c "$*")
status=$?
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
exit $status
