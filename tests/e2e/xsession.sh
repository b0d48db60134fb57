# Shared by the end-to-end scripts, which every one sources first: a private Xvfb display with the openbox window
# manager, a private user data folder and current folder, torn down on exit. Sourcing scripts exit 77 (skipped)
# without Xvfb. The scripts are run as "<script> <program> <build folder>" (see CMakeLists.txt).
#
# Set before sourcing: E2E_SCREEN (the screen's size, default 1280x1024).
# Given to the script:
#   GAME        the real program; E2E_BUILD the build folder
#   E2E_DATA    the end-to-end data folder: the game's data with the test files of tests/e2e/data over it
#               (build/e2e-data, made by the build); probes run on it, start_game starts the program on it
#   E2E_DIR     a private folder for the run (cwd/ is the current folder, xdg/ the user data folder)
#   E2E_SYSLOG  the program's "syslog", in its user folder
#   GAME_PIDS   processes killed on exit
# Helpers: start_game, stage_app, wait_window, wait_exit, close_game, screen_pixel, window_pixel, save_screen,
# colour_near.
#
# A real-program run of a screen, in short:
#   source "$(dirname "$0")/xsession.sh"
#   start_game
#   window=$(wait_window "Colour Cascade") || { echo "no window"; exit 1; }
#   xdotool mousemove --window "$window" 400 300 click 1
#   colour_near "$(window_pixel "$window" 400 300)" 3366CC 4 || { echo "wrong colour"; exit 1; }
set -euo pipefail

command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null || exit 77

GAME=${1:-}
E2E_BUILD=$(cd "${2:-$(dirname "${GAME:-.}")}" && pwd)
E2E_DATA="$E2E_BUILD/e2e-data"
[ -d "$E2E_DATA" ] || { echo "no end-to-end data folder $E2E_DATA (built by the e2e_data target)"; exit 1; }
SCREEN_SAMPLE="$E2E_BUILD/screen_sample"

E2E_DIR=$(mktemp -d)
export XDG_DATA_HOME="$E2E_DIR/xdg"
E2E_SYSLOG="$XDG_DATA_HOME/ColourCascade/syslog.log"
export KAVORIM_REPORT_TO_STDERR=1
# The runs read presented frames back, which the graphics device keeps only when asked.
export KAVORIM_KEEP_FRAMES=1
export ALSOFT_DRIVERS=null
mkdir -p "$XDG_DATA_HOME" "$E2E_DIR/cwd" "$E2E_DIR/fb"

# Xvfb takes the first free display itself (its lock file is made atomically, so scripts started together never
# share one) and writes its number to the file once it accepts clients.
# The screen is also written to $E2E_DIR/fb/Xvfb_screen0, where screen_pixel reads it.
Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024}x24" -fbdir "$E2E_DIR/fb" -nolisten tcp \
    3>"$E2E_DIR/display" >"$E2E_DIR/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
    grep -q '^[0-9][0-9]*$' "$E2E_DIR/display" 2>/dev/null && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$E2E_DIR/display" 2>/dev/null || { cat "$E2E_DIR/xvfb.log"; exit 77; }
display=":$(cat "$E2E_DIR/display")"
export DISPLAY="$display"
openbox >"$E2E_DIR/openbox.log" 2>&1 &
WM_PID=$!
sleep 0.5

cleanup() {
    for pid in ${GAME_PIDS:-}; do kill "$pid" 2>/dev/null || true; done
    # A program that does not end within 5 s of the request is ended outright, so a failed run never waits out its
    # time limit.
    for _ in $(seq 1 50); do
        alive=0
        for pid in ${GAME_PIDS:-}; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    for pid in ${GAME_PIDS:-}; do kill -9 "$pid" 2>/dev/null || true; done
    kill "$WM_PID" "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$E2E_DIR"
}
trap cleanup EXIT

# start_game [ARGUMENT ...]: starts the program on the end-to-end data folder in the current folder, its output
# appended to $E2E_DIR/game.out; GAME_PID is the process.
start_game() {
    "$GAME" -data "$(basename "$E2E_DATA")" "$@" >>"$E2E_DIR/game.out" 2>&1 &
    GAME_PID=$!
    GAME_PIDS="${GAME_PIDS:-} $GAME_PID"
}

# stage_app PROGRAM: copies the program (the game or a probe) and the end-to-end data folder into $E2E_DIR/app,
# for a run whose data is changed first (constants, settings). STAGED names the program's copy and E2E_DATA the
# data's; when the program is the game, GAME names the copy too.
stage_app() {
    mkdir -p "$E2E_DIR/app"
    cp "$1" "$E2E_DIR/app/"
    cp -r "$E2E_DATA" "$E2E_DIR/app/"
    STAGED="$E2E_DIR/app/$(basename "$1")"
    [ "$1" != "$GAME" ] || GAME="$STAGED"
    E2E_DATA="$E2E_DIR/app/$(basename "$E2E_DATA")"
}

# stage_last_aim PROGRAM SCORE: stage_app, then the copy's last stage of the story aims at SCORE.
stage_last_aim() {
    stage_app "$1"
    sed -i "s/<Stage11 needStars=\"16\" winScores=\"[0-9]*\"/<Stage11 needStars=\"16\" winScores=\"$2\"/" \
        "$E2E_DATA/Balance.xml"
    grep -q "<Stage11 needStars=\"16\" winScores=\"$2\"" "$E2E_DATA/Balance.xml" || {
        echo "no last stage in Balance.xml"
        exit 1
    }
}

# stage_first_aim PROGRAM SCORE: stage_app, then the copy's first stage of the story (the board probes' level) aims
# at SCORE, so that a lucky cascade after the probe's move cannot end the level before the board comes to rest.
stage_first_aim() {
    stage_app "$1"
    sed -i -E "0,/<Stage0 (needStars=\"[0-9]*\") winScores=\"[0-9]*\"/s//<Stage0 \\1 winScores=\"$2\"/" \
        "$E2E_DATA/Balance.xml"
    grep -qE "<Stage0 needStars=\"[0-9]*\" winScores=\"$2\"" "$E2E_DATA/Balance.xml" || {
        echo "no first stage in Balance.xml"
        exit 1
    }
}

# wait_window TITLE: the id of the game's visible window, waiting up to 20 s.
wait_window() {
    local id=""
    for _ in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# wait_exit PID SECONDS: the process's exit code, or 124 when it is still running.
wait_exit() {
    local pid=$1 limit=$2
    for _ in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            return $?
        fi
        sleep 0.1
    done
    return 124
}

# screen_pixel X Y: the colour of the screen at (X, Y) as RRGGBB.
screen_pixel() {
    "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "$1,$2"
}

# window_pixel WINDOW X Y: the colour at (X, Y) of the window's client area as RRGGBB.
window_pixel() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    screen_pixel $((X + $2)) $((Y + $3))
}

# save_screen FILE: the whole screen as a PNG file, for a person to look at.
save_screen() {
    "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" --png "$1"
}

# colour_near RRGGBB RRGGBB TOLERANCE: true when every channel of the two colours is within the tolerance.
colour_near() {
    [[ "$1" =~ ^[0-9A-Fa-f]{6}$ && "$2" =~ ^[0-9A-Fa-f]{6}$ ]] || return 1
    local shift a b
    for shift in 16 8 0; do
        a=$(((16#$1 >> shift) & 255))
        b=$(((16#$2 >> shift) & 255))
        [ $((a > b ? a - b : b - a)) -le "$3" ] || return 1
    done
}

# close_game PID [TITLE]: closes the game's window (title "Colour Cascade" unless given) through the window manager
# and answers its exit question with Enter (Yes), activating the window first since the game reads keys only while
# it has the focus; gives up after 10 s.
close_game() {
    local pid=$1 title=${2:-Colour Cascade} window=""
    wmctrl -c "$title"
    for _ in $(seq 1 20); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 0
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] || continue
        xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
        xdotool key --window "$window" Return >/dev/null 2>&1 || true
    done
}
