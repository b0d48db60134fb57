# Shared by the end-to-end scripts: a private Xvfb display with the openbox window manager, a private user
# data folder and current folder, torn down on exit. Sourcing scripts exit 77 (skipped) without Xvfb.
set -euo pipefail

command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null || exit 77

E2E_DIR=$(mktemp -d)
export XDG_DATA_HOME="$E2E_DIR/xdg"
export KAVORIM_REPORT_TO_STDERR=1
export ALSOFT_DRIVERS=null
mkdir -p "$XDG_DATA_HOME" "$E2E_DIR/cwd"

display=""
for n in $(seq 70 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || exit 77
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$E2E_DIR/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY="$display"
for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
openbox >"$E2E_DIR/openbox.log" 2>&1 &
WM_PID=$!
sleep 0.5

cleanup() {
    # The game takes a TERM signal for a close request and asks its exit question: it is ended outright.
    for pid in ${GAME_PIDS:-}; do kill -KILL "$pid" 2>/dev/null || true; done
    kill "$WM_PID" "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$E2E_DIR"
}
trap cleanup EXIT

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

# close_game PID: closes the game's window through the window manager and answers its exit question with Enter
# (Yes), activating the window first since the game reads keys only while it has the focus; gives up after 10 s.
close_game() {
    local pid=$1 window=""
    wmctrl -c "Colour Cascade"
    for _ in $(seq 1 20); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 0
        window=$(xdotool search --onlyvisible --name "Colour Cascade" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] || continue
        xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
        xdotool key --window "$window" Return >/dev/null 2>&1 || true
    done
}
