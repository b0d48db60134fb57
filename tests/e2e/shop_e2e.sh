#!/usr/bin/env bash
# The shop screen under Xvfb: the real engine on the GL device shows the shipped "Shop/Shop.xml" for a fresh
# player with one stage of the first pyramid paid. The frame read back shows the stage landed where the meadow was;
# an xdotool click on the idol of colour 1 flies its medal to the scroll, which unrolls (the parchment read back);
# Escape closes it and the idol stands again; a click on the menu button reaches its handler.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/shop_probe"
[ -x "$PROBE" ] || { echo "no shop_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/shop/block.png" ] || { echo "no generated shop screen textures in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_DIR/cwd/syslog.log" 2>/dev/null
    exit 1
}
wait_line() {
    for _ in $(seq 1 300); do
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
differs() {
    local a b
    a=($(colour "$1" "$3"))
    b=($(colour "$2" "$3"))
    local d=$(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2))
    [ "$d" -gt 900 ] || fail "$3 did not change from $1 (${a[*]}) to $2 (${b[*]})"
}
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}

cd "$E2E_DIR/cwd"
SHOP_PROBE_FRAME="$BUILD/shop_e2e_last.png" "$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
wait_line "await idol"
grep -qx "landed 1" "$OUT" || fail "the paid stage was not raised"
save_screen "$BUILD/shop_e2e_landed.png"
differs before landed block
read -r r g b <<<"$(colour landed block)"
((r > 150 && g > 110)) || fail "no sand block where the stage lands: $r $g $b"
click 250 548
wait_line "await escape"
grep -qx "scroll 1" "$OUT" || fail "the scroll did not open for colour 1"
save_screen "$BUILD/shop_e2e_scroll.png"
read -r r g b <<<"$(colour scroll parchment)"
((r > 150 && g > 130 && b > 80)) || fail "no parchment: $r $g $b"
xdotool key Escape
wait_line "await menu"
save_screen "$BUILD/shop_e2e_idol.png"
differs scroll idol parchment
click 76 556
wait_line "done"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "shop e2e: passed"
