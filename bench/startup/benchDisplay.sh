# Sourced by the start-up benchmarks: a private Xvfb display with openbox for the program under measure, its screen
# written to $work/Xvfb_screen0 where the screen sampler reads it. The caller sets $work (a fresh folder) and $build
# (the build folder, for its screen sampler) first and
# keeps the process it measures in $program; on exit that process and both servers are stopped and $work removed.
# A loaded machine may take its time to start the servers: each is waited for until it answers.
# need_tools TOOL...: fails naming the first tool missing from $build.
need_tools() {
    local tool
    for tool in "$@"; do
        [ -x "$build/$tool" ] || { echo "no $build/$tool: configure with -DKAV_BENCH=ON and build"; exit 1; }
    done
}

# stage_game FOLDER [menu]: the game and its data copied into $work/FOLDER; with "menu", its logo show left empty, so
# the first drawn frame is the main menu.
stage_game() {
    mkdir -p "$work/$1"
    cp "$build/kavorim" "$work/$1/"
    cp -rL "$build/Data" "$work/$1/Data"
    [ "${2:-}" = menu ] && echo '<ShowLogo Visible="1" Enable="1"/>' >"$work/$1/Data/Logo/ShowLogo.xml"
    # A page of a file just written stays dirty in the page cache until it reaches the disk, and the kernel counts a
    # dirty page that a program maps as that program's private dirty memory: the copied program would carry a
    # private dirty figure of its own size that an installed program never has.
    sync "$work/$1/kavorim"
    return 0
}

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

# run_to_first_frame TITLE COMMAND...: starts the program in a fresh user folder ($work/xdg), its output in
# $work/program.out and its process in $program, and returns once the middle of its window (titled TITLE) is drawn,
# no longer black. A program that ends first fails the benchmark with its output.
run_to_first_frame() {
    local title=$1 window colour
    shift
    export XDG_DATA_HOME="$work/xdg"
    rm -rf "$XDG_DATA_HOME"
    mkdir -p "$XDG_DATA_HOME"
    "$@" >"$work/program.out" 2>&1 &
    program=$!
    window=""
    until [ -n "$window" ]; do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
        kill -0 "$program" 2>/dev/null || { cat "$work/program.out" >&2; exit 1; }
        sleep 0.01
    done
    eval "$(xdotool getwindowgeometry --shell "$window")"
    while :; do
        colour=$("$build/screen_sample" "$work/Xvfb_screen0" "$((X + WIDTH / 2)),$((Y + HEIGHT / 2))" 2>/dev/null ||
            echo 000000)
        [ $((16#${colour:0:2} + 16#${colour:2:2} + 16#${colour:4:2})) -gt 24 ] && break
        kill -0 "$program" 2>/dev/null || { cat "$work/program.out" >&2; exit 1; }
        sleep 0.01
    done
}

stop_display() {
    [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
