# Sourced by the start-up benchmarks: a private Xvfb display with openbox for the program under measure, its screen
# written to $work/Xvfb_screen0 where the screen sampler reads it. The caller sets $work (a fresh folder) first and
# calls stop_display from its exit trap, which stops both servers and removes $work.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$work" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
        sleep 0.1
    done
    export DISPLAY=":$(cat "$work/display")"
    openbox >"$work/openbox.log" 2>&1 &
    wm=$!
}

stop_display() {
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
