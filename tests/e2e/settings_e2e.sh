#!/usr/bin/env bash
# The real program keeps the user's choices: closing it saves "sys/settings.xml" into the user folder (UTF-16LE
# with FF FE, no temporary file left beside it), and a switch to full screen made in one run is the mode that the
# next run starts in.
GAME=$1
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
saved="$XDG_DATA_HOME/ColourCascade/sys/settings.xml"

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
screen() { xdotool getdisplaygeometry | tr ' ' x; }

# start: runs the game and sets window once its window is shown and the first logo drawn in it.
start() {
    "$GAME" >>"$E2E_DIR/game.out" 2>&1 &
    GAME_PIDS=$!
    window=$(wait_window "Colour Cascade") || { echo "no window"; cat "$E2E_DIR/game.out"; exit 1; }
    for _ in $(seq 1 1200); do
        [ "$(window_pixel "$window" 400 300 2>/dev/null || echo 000000)" != 000000 ] && return 0
        sleep 0.1
    done
    echo "no frame drawn"
    exit 1
}

# close: closes the window through the window manager, confirms the exit question and checks that the game ended
# with 0.
close() {
    close_game "$GAME_PIDS"
    local code=0
    wait_exit "$GAME_PIDS" 300 || code=$?
    GAME_PIDS=""
    [ "$code" -eq 0 ] || { echo "exit code $code"; cat "$E2E_DIR/game.out"; exit 1; }
}

# saved_has TEXT: the saved settings hold the text.
saved_has() {
    [ "$(head -c 2 "$saved" | od -An -tx1 | tr -d ' ')" = "fffe" ] || { echo "no UTF-16LE signature"; exit 1; }
    iconv -f UTF-16LE -t UTF-8 "$saved" | grep -qF "$1"
}

start
[ "$(geometry "$window")" != "$(screen)" ] || { echo "the first run started in full screen"; exit 1; }
xdotool key --window "$window" alt+Return
for _ in $(seq 1 1200); do [ "$(geometry "$window")" = "$(screen)" ] && break; sleep 0.1; done
[ "$(geometry "$window")" = "$(screen)" ] || { echo "Alt+Enter gave $(geometry "$window")"; exit 1; }
close
saved_has '<?xml version="1.0" encoding="UTF-16"?><main>' || { echo "unexpected saved text"; exit 1; }
saved_has 'fullscreen="1"' || { echo "full screen was not saved"; iconv -f UTF-16LE -t UTF-8 "$saved"; exit 1; }
[ "$(ls -A "$(dirname "$saved")")" = "settings.xml" ] || { echo "files left: $(ls -A "$(dirname "$saved")")"; exit 1; }

start
for _ in $(seq 1 1200); do [ "$(geometry "$window")" = "$(screen)" ] && break; sleep 0.1; done
[ "$(geometry "$window")" = "$(screen)" ] || { echo "the second run started at $(geometry "$window")"; exit 1; }
xdotool key --window "$window" alt+Return
for _ in $(seq 1 1200); do [ "$(geometry "$window")" != "$(screen)" ] && break; sleep 0.1; done
[ "$(geometry "$window")" != "$(screen)" ] || { echo "Alt+Enter did not leave full screen"; exit 1; }
close
saved_has 'fullscreen="0"' || { echo "the window mode was not saved"; exit 1; }
echo "settings e2e: passed"
