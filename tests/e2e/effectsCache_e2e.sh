#!/usr/bin/env bash
# Named effects under Xvfb: the real engine on the GL device loads the shipped "Effects/Effects.xml" through the
# effect cache and shows an item glow fading in over a red item, a crystal flying and zooming, and an arc move
# carrying a crystal and a dust particle copy, with a frame clock that steps fixed times. The frames read back
# show the glow's ring at half its alpha and then whole (the blend of each channel half-way between the frames
# without and with the glow), nothing beyond the glow, the flying crystal at its middle size half-way through its
# flight, the arc's crystal displaced by 70.7 from the straight line at a quarter of its time; the callbacks come
# once, on their targets, and once all is over the view tree holds as many views as before it began. The
# screen's layout is test data from this folder, staged into the end-to-end data folder.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/effectsCache_probe"
HERE=$(cd "$(dirname "$0")" && pwd)
[ -x "$PROBE" ] || { echo "no effectsCache_probe in $BUILD"; exit 77; }
source "$HERE/xsession.sh"
[ -f "$E2E_DATA/textures/effects/glow0.png" ] || { echo "no generated effect textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/Effects/Effects.xml" ] || { echo "no staged Effects/Effects.xml in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/UI/EffectsScreen.xml" ] || { echo "no effects screen in $E2E_DATA"; exit 1; }
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export EFFECTS_CACHE_PROBE_FRAME="${EFFECTS_CACHE_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT"
    exit 1
}
# wait_line PATTERN: waits up to 30 s for a line matching the pattern exactly.
wait_line() {
    for _ in $(seq 1 300); do
        grep -qx -- "$1" "$OUT" && return 0
        sleep 0.1
    done
    fail "no line \"$1\""
}
# value KIND STAGE [POINT]: the last word of the probe's line for it.
value() {
    local line
    line=$(grep "^$1 $2 ${3:+$3 }" "$OUT" | tail -n 1 || true)
    [ -n "$line" ] || fail "no $1 of ${3:-it} in stage $2"
    echo "${line##* }"
}
# rgb STAGE POINT: the colour read at the point in that stage, as "R G B" in decimal.
rgb() {
    local hex
    hex=$(value sample "$1" "$2")
    echo "$((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2}))"
}
# expect STAGE POINT TEST: the colour passes the test, an arithmetic expression over r, g and b.
expect() {
    local r g b
    read -r r g b <<<"$(rgb "$1" "$2")"
    (($3)) || fail "$2 in stage $1 is $r $g $b, wanted $3"
}
# between STAGE POINT A B TOLERANCE: each channel half-way between the point's colours in stages A and B.
between() {
    local r g b ar ag ab br bg bb
    read -r r g b <<<"$(rgb "$1" "$2")"
    read -r ar ag ab <<<"$(rgb "$3" "$2")"
    read -r br bg bb <<<"$(rgb "$4" "$2")"
    local dr=$((2 * r - ar - br)) dg=$((2 * g - ag - bg)) db=$((2 * b - ab - bb))
    ((${dr#-} <= 2 * $5 && ${dg#-} <= 2 * $5 && ${db#-} <= 2 * $5)) ||
        fail "$2 in stage $1 is $r $g $b, wanted half-way between $ar $ag $ab and $br $bg $bb"
}
# width STAGE LOW HIGH: the measured width along the flight's row lies within the bounds.
width() {
    local w
    w=$(value width "$1")
    ((w >= $2 && w <= $3)) || fail "width in stage $1 is $w, wanted $2 to $3"
}

"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
wait_window "Colour Cascade" >/dev/null || fail "no window"
wait_line "ready"
wait_line "done"
grep -q "^no " "$OUT" && fail "an effect is missing from Effects.xml: $(grep "^no " "$OUT")"

# The glow: its ring in the item's colour, drawn at alpha 0.5 and then 1, and nothing of it further out.
read -r r0 g0 b0 <<<"$(rgb before ring)"
read -r r1 g1 b1 <<<"$(rgb glowFull ring)"
((r1 > r0 + 60 && r1 > b1)) || fail "no red glow at the ring: $r0 $g0 $b0 before, $r1 $g1 $b1 with it"
between glowHalf ring before glowFull 4
[ "$(value sample glowFull beyond)" = "$(value sample before beyond)" ] || fail "the glow reaches beyond its ring"
[ "$(value sample glowFull itemCentre)" = "$(value sample before itemCentre)" ] || fail "the glow covers its item"

# The flying crystal (64 of the texture's 64 columns hold 62 of body): 40 wide at the start, 64 half-way.
width zoomStart 37 41
width zoomHalf 60 64
width zoomEnd 0 0
[ "$(grep -c "^flown " "$OUT")" -eq 1 ] || fail "the flight did not end once"
grep -qx "flown 700.000000 450.000000" "$OUT" || fail "the flight did not end on its target: $(grep "^flown" "$OUT")"

# The arc at a quarter of its time: the crystal 70.7 below the straight line, nothing on the line itself.
CRYSTAL="r > 100 && g > 160 && b > 180"
expect arcQuarter arc "$CRYSTAL"
expect arcQuarter line "!($CRYSTAL)"
expect before arc "!($CRYSTAL)"
[ "$(grep -c "^arrived " "$OUT")" -eq 1 ] || fail "the arc did not arrive once"
grep -qx "arrived 750.000000 120.000000" "$OUT" || fail "the arc did not arrive on its target: $(grep "^arrived" "$OUT")"

# Nothing piles up: the flight, the arc, its particles and what was handed to it are gone again.
[ "$(value views after)" -eq "$(value views before)" ] ||
    fail "the view tree held $(value views before) views before and $(value views after) after"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
[ -f "$E2E_SYSLOG" ] || fail "no syslog written"
grep -q "unknown key" "$E2E_SYSLOG" && fail "keys nobody reads: $(grep "unknown key" "$E2E_SYSLOG")"
grep -q "not found" "$E2E_SYSLOG" && fail "missing pictures: $(grep "not found" "$E2E_SYSLOG")"
echo "effectsCache e2e: passed"
