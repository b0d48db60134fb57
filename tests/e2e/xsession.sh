# Shared by the end-to-end scripts, which every one sources first: a private Xvfb display with the openbox window
# manager, a private user data folder and current folder, torn down on exit, and the one way the scripts drive the
# game and the probe programs. Sourcing scripts exit 77 (skipped) without Xvfb. The scripts are run as
# "<script> <program> <build folder>" (see CMakeLists.txt); each has a display of its own, so they run side by side.
#
# Set before sourcing: E2E_SCREEN (the screen's size, default 1280x1024).
# Given to the script:
#   GAME        the real program; DRIVER the game's test program (game_driver); E2E_BUILD the build folder
#   E2E_DATA    the end-to-end data folder: the game's data with the test files of tests/e2e/data over it
#               (build/e2e-data, made by the build); probes run on it, start_game and start_driver start on it
#   E2E_DIR     a private folder for the run (cwd/ is the current folder, xdg/ the user data folder)
#   E2E_SYSLOG  the program's "syslog", in its user folder
#   GAME_PIDS   processes killed on exit
# Taken from the environment: E2E_WRAP, a command the programs run under (start_driver, start_game, run_probe).
# Helpers of the session: start_game, stage_app, wait_window, wait_exit, close_game, screen_pixel, window_pixel,
# save_screen, colour_near, fail, wait_line, run_probe.
# Driving the game (see tests/e2e/driver/cDriver.h for its commands): start_driver, send, expect, frames,
# wait_state, state, state_line, button, click_button, point, click, press, release, mouse_click, key, type_text,
# wait_event, wait_events, events, click_to_quit, close_window, quit_by_window, stop_driver. Probe programs of engine
# parts may run on the same driver (DRIVER set to the probe before start_driver) and record what they see as events.
#
# A driven run of a screen, in short: every wait is on the program's state, never on the clock.
#   source "$(dirname "$0")/xsession.sh"
#   cd "$E2E_DIR/cwd"
#   start_driver
#   window=$(wait_window "Colour Cascade") || fail "no window"
#   wait_state 600 "^module menu Running" "the main menu"
#   click_button options
#   wait_state 120 "^views .*cOptions( |$)" "the options dialog"
set -euo pipefail

command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null || exit 77

GAME=${1:-}
E2E_BUILD=$(cd "${2:-$(dirname "${GAME:-.}")}" && pwd)
E2E_DATA="$E2E_BUILD/e2e-data"
[ -d "$E2E_DATA" ] || { echo "no end-to-end data folder $E2E_DATA (built by the e2e_data target)"; exit 1; }
SCREEN_SAMPLE="$E2E_BUILD/screen_sample"
DRIVER="$E2E_BUILD/game_driver"

E2E_DIR=$(mktemp -d)
export XDG_DATA_HOME="$E2E_DIR/xdg"
E2E_SYSLOG="$XDG_DATA_HOME/ColourCascade/syslog.log"
export KAVORIM_REPORT_TO_STDERR=1
export ALSOFT_DRIVERS=null
mkdir -p "$XDG_DATA_HOME" "$E2E_DIR/cwd" "$E2E_DIR/fb"

cleanup() {
    # The programs the run started, and whatever else it left in the background, are asked to end; one that does not
    # end within 5 s of the request is ended outright, so a failed run never waits out its time limit.
    local pids alive
    pids="${GAME_PIDS:-} $(jobs -p)"
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    for _ in $(seq 1 50); do
        alive=0
        for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    for pid in $pids; do kill -9 "$pid" 2>/dev/null || true; done
    for pid in ${WM_PID:-} ${XVFB_PID:-}; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$E2E_DIR"
}
trap cleanup EXIT

# A run still going shortly before its time limit (E2E_WATCHDOG seconds, set by the test list) says where it stands
# before the test runner ends it without a word: the run's processes, what the program said last and its log. Its
# pause holds none of the run's output open, so a run that ends first ends at once.
if [ -n "${E2E_WATCHDOG:-}" ]; then
    (
        sleep "$E2E_WATCHDOG" </dev/null >/dev/null 2>&1
        echo "FAIL: the run is still going after $E2E_WATCHDOG s; its processes:"
        tree() {
            local child
            ps -o pid=,stat=,etime=,args= -p "$1" 2>/dev/null | cut -c1-200 || true
            for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do tree "$child"; done
        }
        tree $$
        # Where each of the run's programs stands, thread by thread, when a debugger is at hand.
        if command -v gdb >/dev/null; then
            for pid in $(pgrep -s "$(ps -o sid= -p $$ | tr -d ' ')" 2>/dev/null); do
                case "$(ps -o comm= -p "$pid" 2>/dev/null)" in
                kavorim | game_driver | *_probe)
                    echo "--- the threads of $pid:"
                    gdb -batch -p "$pid" -ex "thread apply all bt" 2>/dev/null | grep "^#\|^Thread" | head -n 150
                    ;;
                esac
            done
        fi
        echo "--- the error stream, last lines:"
        tail -n 20 "$E2E_DIR/game.out" 2>/dev/null || true
        echo "--- the driver's transcript, last lines:"
        tail -n 20 "$E2E_DIR/driver.log" 2>/dev/null || true
        echo "--- syslog, last lines:"
        tail -n 20 "$E2E_SYSLOG" 2>/dev/null || true
    ) &
fi

# Each run's X server takes a display number of its own: the run holds an exclusive lock on the number's file in a
# folder shared by every run on the machine (its descriptor open for the run's life, so it goes when the run ends,
# however it ends), from 20 up, away from the numbers a desktop or another program's server takes first. The X
# server's own lock files cannot be relied on for this: servers started together have been seen sharing a number.
# A loaded machine may take its time to start the server. A server that ends without a display means no X server
# can run here: the run is skipped. The server never resets: by default an X server starts a new generation when its
# last client leaves, which the query that finds it up is, and the window manager connecting while it does can fail.
# The screen is also written to $E2E_DIR/fb/Xvfb_screen0, where screen_pixel reads it.
E2E_DISPLAYS=${TMPDIR:-/tmp}/kav-e2e-displays
mkdir -p "$E2E_DISPLAYS"
chmod 1777 "$E2E_DISPLAYS" 2>/dev/null || true
# take_display: DISPLAY_NUMBER becomes a number no other run holds and no server listens on; its lock stays held.
take_display() {
    local n
    for n in $(seq "${1:-20}" 400); do
        exec {DISPLAY_LOCK}>>"$E2E_DISPLAYS/$n.lock"
        if flock -n "$DISPLAY_LOCK" && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            DISPLAY_NUMBER=$n
            return 0
        fi
        exec {DISPLAY_LOCK}>&-
    done
    echo "no free display number"
    exit 1
}
# start_x: one try at the server and its window manager; fails when either did not come up, and leaves nothing
# running then.
start_x() {
    take_display "$((${DISPLAY_NUMBER:-19} + 1))"
    Xvfb ":$DISPLAY_NUMBER" -screen 0 "${E2E_SCREEN:-1280x1024}x24" -fbdir "$E2E_DIR/fb" -nolisten tcp -noreset \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    display=":$DISPLAY_NUMBER"
    export DISPLAY="$display"
    # The server takes clients: a query answers.
    for _ in $(seq 1 1200); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
        cat "$E2E_DIR/xvfb.log"
        kill -0 "$XVFB_PID" 2>/dev/null && { echo "Xvfb took no clients in 120 s"; exit 1; }
        # A server that ended at once: a number in use after all is tried again, no server at all skips the run.
        grep -q "already active\|Cannot establish any listening sockets" "$E2E_DIR/xvfb.log" && return 1
        exit 77
    fi
    openbox >"$E2E_DIR/openbox.log" 2>&1 &
    WM_PID=$!
    # The window manager is up once it names itself on the display.
    for _ in $(seq 1 1200); do
        wmctrl -m >/dev/null 2>&1 && return 0
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    # What the window manager and the server said, and whether the server still runs.
    cat "$E2E_DIR/openbox.log" "$E2E_DIR/xvfb.log"
    kill -0 "$XVFB_PID" 2>/dev/null && echo "(Xvfb on $display still runs)" || echo "(Xvfb on $display has ended)"
    for pid in $WM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    WM_PID="" XVFB_PID=""
    return 1
}
x_up=""
for _ in 1 2 3; do
    start_x && { x_up=1; break; }
    echo "the X session did not come up; trying again"
done
[ -n "$x_up" ] || { echo "the window manager did not come up"; exit 1; }

# start_game [ARGUMENT ...]: starts the program on the end-to-end data folder in the current folder, its output
# appended to $E2E_DIR/game.out; GAME_PID is the process.
start_game() {
    # shellcheck disable=SC2086
    ${E2E_WRAP:-} "$GAME" -data "$(basename "$E2E_DATA")" "$@" >>"$E2E_DIR/game.out" 2>&1 &
    GAME_PID=$!
    GAME_PIDS="${GAME_PIDS:-} $GAME_PID"
}

# stage_app PROGRAM: copies the program (the game, the driver or a probe) and the end-to-end data folder into
# $E2E_DIR/app, for a run whose data is changed first (constants, settings). STAGED names the program's copy and
# E2E_DATA the data's; when the program is the game or the driver, GAME or DRIVER names the copy too. A data folder
# that is a symbolic link is copied as the folder it names, so that a run's changes never reach the shared data.
stage_app() {
    mkdir -p "$E2E_DIR/app"
    cp "$1" "$E2E_DIR/app/"
    [ -d "$E2E_DIR/app/$(basename "$E2E_DATA")" ] || cp -rH "$E2E_DATA" "$E2E_DIR/app/"
    STAGED="$E2E_DIR/app/$(basename "$1")"
    [ "$1" != "$GAME" ] || GAME="$STAGED"
    [ "$1" != "$DRIVER" ] || DRIVER="$STAGED"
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

# wait_window TITLE: the id of the game's visible window, waiting up to 120 s.
wait_window() {
    local id=""
    for _ in $(seq 1 1200); do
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

# window_pixel WINDOW X Y: the colour at (X, Y) of the window's client area as RRGGBB. The client area's place on
# the screen comes from xwininfo: xdotool's geometry adds the frame's offset twice for a window the window manager
# has framed.
window_pixel() {
    local left top
    read -r left top < <(xwininfo -id "$1" |
        awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
    screen_pixel $((left + $2)) $((top + $3))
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

# close_game PID [TITLE]: closes the real program's window (title "Colour Cascade" unless given) through the window
# manager and answers its exit question with Enter (Yes) until the program has ended, activating the window first
# since the game reads keys only while it has the focus. The close request goes again each round: on a loaded
# machine the window manager may not list a window that is already shown, and turns the request away; once the
# question is up, more requests change nothing. Fails when the program still runs after five minutes.
close_game() {
    local pid=$1 title=${2:-Colour Cascade} window="" deadline=$((SECONDS + 300))
    while ((SECONDS < deadline)); do
        kill -0 "$pid" 2>/dev/null || return 0
        wmctrl -c "$title" >/dev/null 2>&1 || true
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 0
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] || continue
        xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
        xdotool key --window "$window" Return >/dev/null 2>&1 || true
    done
    kill -0 "$pid" 2>/dev/null || return 0
    echo "FAIL: \"$title\" (process $pid) did not close within five minutes"
    return 1
}

# fail MESSAGE: the message, then what the program said (the driver's transcript with its state asked once more,
# the probe's output, the error stream) and its log, on the error stream, so that a step whose own output is thrown
# away still says why it failed; exit 1.
fail() {
    exec >&2
    echo "FAIL: $*"
    if [ -n "${DRIVER_PID:-}" ] && kill -0 "$DRIVER_PID" 2>/dev/null; then
        echo "--- the driver's state:"
        send state 2>/dev/null && read_answers_to end 20 2>/dev/null || true
        echo "--- the driver's transcript, last lines:"
        tail -n 80 "$E2E_DIR/driver.log" 2>/dev/null || true
    fi
    [ -n "${OUT:-}" ] && { echo "--- the probe's output:"; cat "$OUT" 2>/dev/null; }
    echo "--- the error stream:"
    cat "$E2E_DIR/game.out" 2>/dev/null
    echo "--- syslog:"
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

# wait_line PATTERN [COUNT] [SECONDS]: waits until the probe's output ($OUT) holds COUNT lines (default 1) matching
# the pattern exactly; fails after SECONDS (default 300), or when the probe ended or printed a result first.
wait_line() {
    local count=${2:-1} deadline=$((SECONDS + ${3:-300}))
    while ((SECONDS <= deadline)); do
        [ "$(grep -cx -- "$1" "$OUT" 2>/dev/null)" -ge "$count" ] && return 0
        if grep -q "^result " "$OUT" 2>/dev/null || ! kill -0 "${PROBE_PID:-0}" 2>/dev/null; then
            [ "$(grep -cx -- "$1" "$OUT" 2>/dev/null)" -ge "$count" ] && return 0
            [ -z "${PROBE_PID:-}" ] || fail "the probe ended before \"$1\""
        fi
        sleep 0.1
    done
    fail "no line \"$1\" (x$count)"
}

# run_probe PROGRAM [ARGUMENT ...]: starts a probe program in the current folder, its output to $OUT (default
# $E2E_DIR/probe.out); PROBE_PID is the process. The caller waits for its window and its lines.
run_probe() {
    OUT=${OUT:-$E2E_DIR/probe.out}
    # shellcheck disable=SC2086
    ${E2E_WRAP:-} "$@" >>"$OUT" 2>&1 &
    PROBE_PID=$!
    GAME_PIDS="${GAME_PIDS:-} $PROBE_PID"
}

# ---- Driving the game ----
# The driver answers on its standard output; every line it answers and every command sent to it is kept in
# $E2E_DIR/driver.log. A read waits at most E2E_ANSWER seconds (default 600): a limit for a program that hangs,
# never a measure of speed, since every command answers once its frames have run.
E2E_ANSWER=${E2E_ANSWER:-600}

# start_driver [ARGUMENT ...]: starts the game's test program (DRIVER) on the end-to-end data folder in the current
# folder as a coprocess, its error stream appended to $E2E_DIR/game.out; DRIVER_PID is the process. E2E_WRAP, when
# set, is the command the program runs under (such as "taskset -c 3 nice -n 19", to slow it down).
start_driver() {
    local program=$DRIVER data
    data=$(basename "$E2E_DATA")
    # shellcheck disable=SC2086
    coproc DRIVEN { exec ${E2E_WRAP:-} "$program" -data "$data" "$@" 2>>"$E2E_DIR/game.out"; }
    DRIVER_PID=$DRIVEN_PID
    GAME_PIDS="${GAME_PIDS:-} $DRIVER_PID"
    # Copies of the pipes, the shell's own closed: the shell forgets those as soon as the coprocess ends, answers
    # unread or not, and the driver's input must end when the script closes its copy.
    exec {DRIVER_IN}>&"${DRIVEN[1]}" {DRIVER_OUT}<&"${DRIVEN[0]}"
    eval "exec ${DRIVEN[1]}>&- ${DRIVEN[0]}<&-"
    echo "--- started $program $*" >>"$E2E_DIR/driver.log"
}

# send COMMAND: one command line to the driver.
send() {
    echo "> $*" >>"$E2E_DIR/driver.log"
    echo "$*" >&"$DRIVER_IN"
}

# read_answers_to PATTERN [SECONDS]: reads answer lines, printing them, until one matches the pattern.
read_answers_to() {
    local line
    while IFS= read -r -t "${2:-$E2E_ANSWER}" -u "$DRIVER_OUT" line; do
        echo "$line" >>"$E2E_DIR/driver.log"
        echo "$line"
        [[ "$line" =~ ^($1)$ ]] && return 0
    done
    return 1
}

# expect PATTERN: reads answers until one matches the pattern whole; ANSWER is that line. Fails when the program
# quits or ends first.
expect() {
    local line
    while IFS= read -r -t "$E2E_ANSWER" -u "$DRIVER_OUT" line; do
        echo "$line" >>"$E2E_DIR/driver.log"
        if [[ "$line" =~ ^($1)$ ]]; then
            ANSWER=$line
            return 0
        fi
        [[ "$line" =~ ^quit\  ]] && { DRIVER_PID=""; fail "the program quit while \"$1\" was awaited"; }
        [[ "$line" =~ ^error\  ]] && fail "the driver answered: $line"
    done
    DRIVER_PID=""
    fail "no answer \"$1\" from the driver"
}

# frames N: runs N frames of program time (1/60 s each).
frames() {
    send frames "$1"
    expect "frame [0-9]+"
}

# wait_state MAX CONDITION [LABEL]: runs frames until the condition holds (see cDriver.h: patterns joined by
# " && ", "!" for none), at most MAX of them; fails naming the label (or the condition) when it never does.
wait_state() {
    send until "$1" "$2"
    expect "(frame|timeout) [0-9]+"
    [[ "$ANSWER" == frame* ]] || fail "${3:-$2}: not so after $1 frames"
    [ -z "${3:-}" ] || echo "state: $3 at ${ANSWER#frame }"
}

# state: asks for the state lines; STATE holds them.
state() {
    send state
    STATE=$(read_answers_to end) || fail "no state from the driver"
}

# state_line WORD: the first line of the last asked state that starts with the word, without it.
state_line() {
    sed -n "s/^$1 //p" <<<"$STATE" | head -n 1
}

# button NAME: BX and BY, the centre of the shown button of that name (see gameState.h), from the state asked now.
button() {
    state
    local at
    at=$(state_line "button $1")
    [ -n "$at" ] || fail "no button $1 shown"
    read -r BX BY <<<"$at"
}

# click_button NAME: a click on the button of that name, once it is shown and takes clicks.
click_button() {
    wait_state 1200 "^button $1 " >/dev/null
    button "$1"
    click "$BX" "$BY"
}

# input_events: the key and mouse-button events the program has taken in so far.
input_events() {
    state
    state_line input | awk '{print $1}'
}

# input_counts: from the state asked now, what the program has taken in so far (IN_EVENTS key and button events,
# IN_CHARS characters, IN_WHEEL wheel turns) and what has reached it (ARRIVED_EVENTS, ARRIVED_CHARS, ARRIVED_WHEEL),
# taken in or still waiting for the next frame.
input_counts() {
    state
    read -r IN_EVENTS _ IN_CHARS _ IN_WHEEL <<<"$(state_line input)"
    read -r ARRIVED_EVENTS _ ARRIVED_CHARS _ ARRIVED_WHEEL <<<"$(state_line arrived)"
}

# await_state MS CONDITION [LABEL]: waits, running no frame, until the condition holds (see cDriver.h: the input
# that has arrived, the pointer, the window's activation); fails naming the label (or the condition) when it does
# not within MS milliseconds, a limit for input that never comes. Input sent to the program is waited for this way
# before any frame runs, so that it lands in the frame the run names whatever the machine's load: the frames a run
# makes, and all the game draws from its random sequence in them, are the same in every run.
await_state() {
    send await "$1" "$2"
    expect "(frame|timeout) [0-9]+"
    [[ "$ANSWER" == frame* ]] || fail "${3:-$2}: not so after $1 ms"
}

# take_input COUNT_NAME COUNT: the input sent since input_counts has arrived (COUNT more of the arrived counter
# ARRIVED_EVENTS, ARRIVED_CHARS or ARRIVED_WHEEL), waited for without running a frame, and then taken in by the
# frames that follow.
take_input() {
    case $1 in
    events)
        await_state 300000 "^arrived $((ARRIVED_EVENTS + $2)) " "$2 input events arrived"
        wait_state 600 "^input $((IN_EVENTS + $2)) " >/dev/null
        ;;
    chars)
        await_state 300000 "^arrived [0-9]+ chars $((ARRIVED_CHARS + $2)) " "$2 characters arrived"
        wait_state 600 "^input [0-9]+ chars $((IN_CHARS + $2)) " >/dev/null
        ;;
    wheel)
        await_state 300000 "^arrived .* wheel $((ARRIVED_WHEEL + $2))\$" "$2 wheel turns arrived"
        wait_state 600 "^input .* wheel $((IN_WHEEL + $2))\$" >/dev/null
        ;;
    esac
}

# activate_window: the game's window activated through the window manager, waited for until the program has had
# the activation, running no frame meanwhile.
activate_window() {
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    await_state 300000 "^window active" "the window active"
}

# point X Y: the pointer onto the client point, waited for (running no frame) until the program has it there, then
# the frame that puts its cursor there and two more, so that what lies under it knows it before a press comes. The
# move is made from the window's place on the screen at that moment; a window manager still placing the window
# (just restored or raised) can move it afterwards and leave the pointer elsewhere on the client, so a move the
# program does not see arrive is made again.
point() {
    local try
    for try in 1 2 3 4 5; do
        xdotool mousemove --window "$window" "$1" "$2"
        send await 20000 "^pointer $1 $2\$"
        expect "(frame|timeout) [0-9]+"
        if [[ "$ANSWER" == frame* ]]; then
            wait_state 120 "^cursor $1 $2\$" "the cursor at $1 $2" >/dev/null
            frames 2
            return 0
        fi
    done
    fail "the pointer did not reach $1 $2 on the client after $try moves"
}

# click X Y: a left click at the client point: the pointer there first, then the press and release, waited for
# until both have arrived and then until the program has taken both in.
click() {
    point "$1" "$2"
    input_counts
    xdotool click 1
    take_input events 2
}

# press X Y and release: the left button held at the client point, and let go, each waited for until taken in.
press() {
    point "$1" "$2"
    input_counts
    xdotool mousedown 1
    take_input events 1
}
release() {
    input_counts
    xdotool mouseup 1
    take_input events 1
}

# mouse_click BUTTON: a press and release of the mouse button (1 left, 2 middle, 3 right) where the pointer is, or a
# wheel notch (4 away from the user, 5 towards), waited for until the program has taken it in.
mouse_click() {
    input_counts
    xdotool click "$1"
    if [ "$1" -ge 4 ]; then
        take_input wheel 1
    else
        take_input events 2
    fi
}

# key NAME ...: key strokes to the game's window, each a press and a release, waited for until taken in.
key() {
    input_counts
    xdotool key --window "$window" "$@"
    take_input events $((2 * $#))
}

# type_text TEXT: the text typed into the game's window, waited for until every character has come.
type_text() {
    input_counts
    xdotool type --window "$window" --delay 20 "$1"
    take_input chars ${#1}
}

# wait_event PATTERN [MAX]: runs frames (at most MAX, default 600) until a probe has recorded an event whose text
# matches the pattern whole (see cDriver::event).
wait_event() {
    wait_state "${2:-600}" "^event [0-9]+ ($1)\$" "event \"$1\"" >/dev/null
}

# wait_events PATTERN COUNT [MAX]: runs frames one at a time (at most MAX, default 600) until COUNT events match
# the pattern whole.
wait_events() {
    local n
    for _ in $(seq 0 "${3:-600}"); do
        n=$(events | grep -cxE -- "$1" || true)
        [ "$n" -ge "$2" ] && return 0
        frames 1
    done
    fail "only $n events \"$1\", not $2"
}

# events: the texts of the events recorded so far, one a line, in their order, from the state asked now.
events() {
    state
    sed -n 's/^event [0-9]* //p' <<<"$STATE"
}

# close_window: closes the window through the window manager, for a program that asks nothing first; it must end
# with code 0.
close_window() {
    wmctrl -c "Colour Cascade"
    stop_driver
}

# click_to_quit NAME: a click on the button that ends the program (the exit question's Yes): frames run until it
# quits, and it must end with code 0.
click_to_quit() {
    wait_state 1200 "^button $1 " >/dev/null
    button "$1"
    point "$BX" "$BY"
    input_counts
    xdotool click 1
    await_state 300000 "^arrived $((ARRIVED_EVENTS + 2)) " "the click arrived"
    send frames 6000
    expect "quit [0-9]+"
    stop_driver
}

# quit_by_window: closes the window through the window manager and answers the exit question it brings with Yes;
# the program must end with code 0.
quit_by_window() {
    wmctrl -c "Colour Cascade"
    wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
    click_to_quit yes
}

# stop_driver [SECONDS]: waits for the driver to end by itself (default 300 s) and fails unless with code 0.
stop_driver() {
    local code=0
    wait_exit "$DRIVER_PID" "${1:-300}" || code=$?
    GAME_PIDS=${GAME_PIDS//$DRIVER_PID/}
    DRIVER_PID=""
    exec {DRIVER_IN}>&- {DRIVER_OUT}<&-
    [ "$code" -eq 0 ] || fail "the program ended with code $code"
}
