#!/usr/bin/env bash
# Controls with meshes under Xvfb: the controls of the test layout "UI/MeshControls.xml" (test data of tests/e2e/data,
# in a copy of the end-to-end data folder with light table 0 added to its constants) are drawn by the real engine
# on the GL device as units of the generated meshes. The probe reads the presented frame back twice and checks the
# lit cube's faces, the placement of the stretched block under a sprite, and the skinned strip straight at time 0
# and bent at time 0.5.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/meshControl_probe"
[ -x "$PROBE" ] || { echo "no meshControl_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/units/cube.mesh" ] || { echo "no generated meshes in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/UI/MeshControls.xml" ] || { echo "no mesh control layout in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export MESHCONTROL_PROBE_FRAME0="${MESHCONTROL_PROBE_FRAME0:-$E2E_DIR/frame0.png}"
export MESHCONTROL_PROBE_FRAME1="${MESHCONTROL_PROBE_FRAME1:-$E2E_DIR/frame1.png}"


# The probe reads the data folder beside itself: this run's copy of the end-to-end data, with the light.
stage_app "$PROBE"
# Light table 0: a grey ambient colour and one directional light, white at 70 %, coming from the upper right and
# the front.
sed -i 's|<graphics |<lightConfig count="1"/><lights0 count="1" ambient="FF333333" light_0_type="3" light_0_diffuse="FFB3B3B3" light_0_direction="-0.4,0.2,1"/><graphics |' \
    "$E2E_DATA/sys/constants.xml"
grep -q '<lights0 ' "$E2E_DATA/sys/constants.xml" || fail "constants not prepared"

cd "$E2E_DIR/cwd"
run_probe "$STAGED" "$E2E_DATA"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""

[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "meshControl e2e: passed"
