# Sourced by the start-up benchmarks: a private Xvfb display with openbox for the program under measure, its screen
# written to $work/Xvfb_screen0 where the screen sampler reads it. The caller sets $work (a fresh folder) first and
# keeps the process it measures in $program; on exit that process and both servers are stopped and $work removed.
# A loaded machine may take its time to start the servers: each is waited for until it answers.
start_display() {
    program=""
    trap stop_display EXIT
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$work" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 1200); do
        grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null || { cat "$work/xvfb.log"; echo "no X display"; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    openbox >"$work/openbox.log" 2>&1 &
    wm=$!
    # The window manager is up once it names itself on the display.
    for _ in $(seq 1 1200); do
        wmctrl -m >/dev/null 2>&1 && return 0
        kill -0 "$wm" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/openbox.log"
    echo "the window manager did not come up"
    exit 1
}

stop_display() {
    [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
