# Shared by the scripts that drive a shop probe: sourced after xsession.sh, with OUT set to the file the probe
# writes. The probe prints one line per step ("ready", "await <next>", "done") and "sample <stage> <point> RRGGBB"
# for each point of the frames it reads back.
# Helpers: fail, wait_line, colour, differs, click, close_probe.

# fail MESSAGE: the message, the probe's output and the program's log, then exit 1.
fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}
# wait_line LINE [TENTHS]: waits until the probe printed the line (at most TENTHS tenths of a second, default 300).
wait_line() {
    for _ in $(seq 1 "${2:-300}"); do
        grep -qx -- "$1" "$OUT" && return 0
        sleep 0.1
    done
    fail "no line \"$1\""
}
# colour STAGE POINT: the colour read at the point in that stage as "r g b".
colour() {
    local hex
    hex=$(grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no sample of $2 in stage $1"
    echo "$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))"
}
# differs STAGE1 STAGE2 POINT: fails unless the point's colour changed clearly between the two stages.
differs() {
    local a b
    a=($(colour "$1" "$3"))
    b=($(colour "$2" "$3"))
    local d=$(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2))
    [ "$d" -gt 900 ] || fail "$3 did not change from $1 (${a[*]}) to $2 (${b[*]})"
}
# click X Y: a left click at the point of $window.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
# close_probe NAME: closes the window, waits for exit code 0 and no reported error, and says NAME passed.
close_probe() {
    end_probe
    echo "$1 e2e: passed"
}

# end_probe: closes the probe's window and fails unless it ends with code 0 and reported no error.
end_probe() {
    wmctrl -c "Colour Cascade"
    local code=0
    wait_exit "$GAME_PIDS" 20 || code=$?
    GAME_PIDS=""
    [ "$code" -eq 0 ] || fail "exit code $code"
    if grep -q "Error" "$OUT"; then fail "the program reported an error"; fi
}
