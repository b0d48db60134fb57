#!/usr/bin/env bash
# A bordered panel under Xvfb: the screen of "UI/BorderScreen.xml" builds its background, one nine-slice panel of
# the generated panel texture, and the real engine draws it on the GL device. The probe reads the presented frame
# back: the rim keeps its width on every side, the inside shows the fill, the rounded corners stay open.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/border_probe"
[ -x "$PROBE" ] || { echo "no border_probe in $BUILD"; exit 77; }
[ -f "$BUILD/e2e-data/UI/BorderScreen.xml" ] || { echo "no border screen in the end-to-end data folder $BUILD/e2e-data"; exit 1; }
[ -f "$BUILD/e2e-data/textures/panel.png" ] || { echo "no generated panel texture in $BUILD/e2e-data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export BORDER_PROBE_FRAME="${BORDER_PROBE_FRAME:-$E2E_DIR/frame.png}"

run_probe "$PROBE"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""

[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
grep -qx "background views 2 borders 1" "$OUT" || fail "the background was not built"
echo "border e2e: passed"
