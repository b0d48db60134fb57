#!/usr/bin/env bash
# The introduction comics under Xvfb: the real engine on the GL device plays the shipped "Comics/Comics.xml" with
# its generated pictures and the string table's texts, and xdotool clicks its buttons. The frames read back show
# the first scene's picture (the moon), title and no caption yet; after Next the caption has come up (a hundred
# times faster to it, then faded in); after the second Next the second scene's picture (the neighbour's red cloak)
# with no caption yet; after Skip the screen closed to black over the buttons and the application's turn came once.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/comics_probe"
[ -x "$PROBE" ] || { echo "no comics_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/comics/village.png" ] || { echo "no generated comics textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/Comics/Comics.xml" ] || { echo "no comics file in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export COMICS_PROBE_FRAME="${COMICS_PROBE_FRAME:-$BUILD/comics_e2e_last.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}
# wait_line PATTERN [COUNT]: waits up to 20 s for COUNT lines (default 1) matching the pattern exactly.
wait_line() {
    local count=${2:-1}
    for _ in $(seq 1 200); do
        [ "$(grep -cx -- "$1" "$OUT")" -ge "$count" ] && return 0
        sleep 0.1
    done
    fail "no line \"$1\" (x$count)"
}
# expect STAGE POINT TEST: the colour read at the point in that stage, as R G B in decimal, passes the test (an
# arithmetic expression over r, g and b).
expect() {
    local hex
    hex=$(grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no sample of $2 in stage $1"
    local r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
    (($3)) || fail "$2 in stage $1 is $r $g $b, wanted $3"
}
# pixels KIND STAGE: how many caption-white or title-gold pixels that stage showed.
pixels() {
    grep "^$1 $2 " "$OUT" | awk '{print $3}'
}
# click X Y: a click of the left button at a point of the window.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
MOON="r > 230 && g > 220 && b > 180"
CLOAK="r > 160 && g < 80 && b < 80"
BLACK="r < 8 && g < 8 && b < 8"

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"

# The first scene: its picture with the moon, its gold title, no caption until 1 s.
wait_line "await next"
expect first moon "$MOON"
expect first cloak "!($CLOAK)"
[ "$(pixels gold first)" -gt 100 ] || fail "no title in the first scene: $(pixels gold first) gold pixels"
[ "$(pixels white first)" -lt 20 ] || fail "a caption before its time: $(pixels white first) white pixels"
save_screen "$BUILD/comics_e2e_first.png"

# Next while the caption is still to come: the scene runs to it and the caption fades in.
click 710 574
wait_line "clicked next"
wait_line "await next" 2
expect caption moon "$MOON"
[ "$(pixels white caption)" -gt 300 ] || fail "no caption after Next: $(pixels white caption) white pixels"
save_screen "$BUILD/comics_e2e_caption.png"

# Next with no caption to come: the second scene, behind the fade.
click 710 574
wait_line "clicked next" 2
wait_line "await skip"
expect second cloak "$CLOAK"
expect second moon "!($MOON)"
[ "$(pixels white second)" -lt 20 ] || fail "the old caption stayed: $(pixels white second) white pixels"
[ "$(pixels gold second)" -gt 100 ] || fail "no title in the second scene: $(pixels gold second) gold pixels"
save_screen "$BUILD/comics_e2e_second.png"

# Skip: the screen closes to black, the buttons too, and the application's turn comes once.
click 90 574
wait_line "clicked skip"
wait_line "done"
for point in moon cloak middle next; do expect end "$point" "$BLACK"; done
[ "$(grep -cx "finished" "$OUT")" -eq 1 ] || fail "the application's turn came $(grep -cx "finished" "$OUT") times"
save_screen "$BUILD/comics_e2e_end.png"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
[ "$(grep -cx "finished" "$OUT")" -eq 1 ] || fail "the application's turn came again"
grep -q "unknown key\|not found\|\[cComics\]" "$E2E_SYSLOG" && fail "the comics file has faults: $(grep "unknown key\|not found\|\[cComics\]" "$E2E_SYSLOG")"
echo "comics e2e: passed"
