#!/usr/bin/env bash
# Timed animation under Xvfb: the real engine on the GL device shows a marker moved by a move task, a marker flown
# by a dynamic move and a full-screen fade, with a frame clock that steps a fixed 0.125 s. The frames read back
# show both markers at their start, half way and exactly on their targets (edge pixels in and out), then the fade's
# blend over the screen at alpha 0, one half and 1. The screen's layout is test data of tests/e2e/data, in the
# end-to-end data folder.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/effects_probe"
[ -x "$PROBE" ] || { echo "no effects_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/UI/AnimationScreen.xml" ] || { echo "no animation screen in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/textures/effects/marker.png" ] || { echo "no generated effect textures in $E2E_DATA"; exit 1; }
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export EFFECTS_PROBE_FRAME="${EFFECTS_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT"
    exit 1
}
# wait_line PATTERN: waits up to 20 s for a line matching the pattern exactly.
wait_line() {
    for _ in $(seq 1 200); do
        grep -qx -- "$1" "$OUT" && return 0
        sleep 0.1
    done
    fail "no line \"$1\""
}
# rgb STAGE POINT: the colour read at the point in that stage, as "R G B" in decimal.
rgb() {
    local hex
    hex=$(grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no sample of $2 in stage $1"
    echo "$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))"
}
# expect STAGE POINT TEST: the colour passes the test, an arithmetic expression over r, g and b.
expect() {
    local r g b
    read -r r g b <<<"$(rgb "$1" "$2")"
    (($3)) || fail "$2 in stage $1 is $r $g $b, wanted $3"
}
MARKER="r > b + 100 && g > 90"
SCREEN="b > r && r < 120"
# markers STAGE CENTRE: on both rows the marker covers x from CENTRE-16 to CENTRE+15, and not the pixels beside.
markers() {
    for row in a b; do
        expect "$1" "$row$(($2 - 17))" "$SCREEN"
        expect "$1" "$row$(($2 - 16))" "$MARKER"
        expect "$1" "$row$(($2 + 15))" "$MARKER"
        expect "$1" "$row$(($2 + 16))" "$SCREEN"
    done
}
# near STAGE POINT R G B TOLERANCE: each channel within the tolerance of the given value.
near() {
    local r g b
    read -r r g b <<<"$(rgb "$1" "$2")"
    local dr=$((r - $3)) dg=$((g - $4)) db=$((b - $5))
    ((${dr#-} <= $6 && ${dg#-} <= $6 && ${db#-} <= $6)) || fail "$2 in stage $1 is $r $g $b, wanted $3 $4 $5 +-$6"
}

"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
wait_window "Colour Cascade" >/dev/null || fail "no window"
wait_line "ready"
wait_line "done"

markers start 200
for row in a b; do expect start "${row}384" "$SCREEN"; expect start "${row}584" "$SCREEN"; done
markers mid 400
for row in a b; do expect mid "${row}184" "$SCREEN"; expect mid "${row}584" "$SCREEN"; done
markers end 600
for row in a b; do expect end "${row}384" "$SCREEN"; done
[ "$(grep -cx "moved 600.000000 300.000000" "$OUT")" -eq 1 ] || fail "the move task did not end once on its target"
[ "$(grep -cx "arrived 600.000000 400.000000" "$OUT")" -eq 1 ] || fail "the dynamic move did not end once on its target"

# The fade over the marker and over the background: nothing at alpha 0, half of each channel, then black.
read -r gr gg gb <<<"$(rgb end gold)"
read -r br bg bb <<<"$(rgb end back)"
expect end gold "$MARKER"
near half gold $((gr / 2)) $((gg / 2)) $((gb / 2)) 4
near half back $((br / 2)) $((bg / 2)) $((bb / 2)) 4
near full gold 0 0 0 2
near full back 0 0 0 2
[ "$(grep -cx "faded" "$OUT")" -eq 1 ] || fail "the fade did not call back once"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
# Every key of the screen's layout is one its controls read.
[ -f "$E2E_SYSLOG" ] || fail "no syslog written"
grep -q "unknown key" "$E2E_SYSLOG" && fail "the layout has keys nobody reads: $(grep "unknown key" "$E2E_SYSLOG")"
echo "effects e2e: passed"
