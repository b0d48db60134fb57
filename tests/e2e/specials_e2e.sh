#!/usr/bin/env bash
# The special items under Xvfb: the probe makes the level screen and the board from the shipped files on a seeded
# level; at rest it sets off a lightning item in row 3, reads the presented frame a quarter of a second later and
# finds the bolt lying over that row (brighter and violet, another row unchanged); once the board has refilled and
# rests again, the score has risen.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/specials_probe"
[ -x "$PROBE" ] || { echo "no specials_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# The probe plays the first stage from a copy whose aim one move cannot reach, so the level never ends under it.
stage_first_aim "$PROBE" 900000
PROBE="$STAGED"
[ -f "$E2E_DATA/textures/effects/lightning_bolt.png" ] || { echo "no bolt picture in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export SPECIALS_PROBE_FRAME="${SPECIALS_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

cd "$E2E_DIR/cwd"
"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
for _ in $(seq 1 900); do
    grep -q "^result " "$OUT" && break
    kill -0 "$GAME_PIDS" 2>/dev/null || break
    sleep 0.1
done
wait "$GAME_PIDS" || true
grep -qx "struck" "$OUT" || fail "the lightning was never set off"
grep -q "^bolt " "$OUT" || fail "no frame read during the bolt"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
cat "$OUT"
echo "specials: passed"
