#!/usr/bin/env bash
# Controls with meshes under Xvfb: the controls of the test layout "UI/MeshControls.xml" (kept in the test tree and
# staged into this run's own data folder, with light table 0 added to its constants) are drawn by the real engine
# on the GL device as units of the generated meshes. The probe reads the presented frame back twice and checks the
# lit cube's faces, the placement of the stretched block under a sprite, and the skinned strip straight at time 0
# and bent at time 0.5.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/meshControl_probe"
LAYOUT="$(cd "$(dirname "$0")" && pwd)/meshControl/MeshControls.xml"
[ -x "$PROBE" ] || { echo "no meshControl_probe in $BUILD"; exit 77; }
[ -f "$BUILD/Data/units/cube.mesh" ] || { echo "no generated meshes in $BUILD/Data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
OUT="$E2E_DIR/probe.out"
export MESHCONTROL_PROBE_FRAME0="${MESHCONTROL_PROBE_FRAME0:-$E2E_DIR/frame0.png}"
export MESHCONTROL_PROBE_FRAME1="${MESHCONTROL_PROBE_FRAME1:-$E2E_DIR/frame1.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    exit 1
}

# The probe reads the data folder beside itself: this run's copy of the staged data, the layout and the light.
RUN="$E2E_DIR/run"
mkdir -p "$RUN"
cp "$PROBE" "$RUN/"
cp -r "$BUILD/Data" "$RUN/Data"
mkdir -p "$RUN/Data/UI"
cp "$LAYOUT" "$RUN/Data/UI/MeshControls.xml"
# Light table 0: a grey ambient colour and one directional light, white at 70 %, coming from the upper right and
# the front.
sed -i 's|<graphics |<lightConfig count="1"/><lights0 count="1" ambient="FF333333" light_0_type="3" light_0_diffuse="FFB3B3B3" light_0_direction="-0.4,0.2,1"/><graphics |' \
    "$RUN/Data/sys/constants.xml"
grep -q '<lights0 ' "$RUN/Data/sys/constants.xml" || fail "constants not prepared"

cd "$E2E_DIR/cwd"
"$RUN/meshControl_probe" "$RUN/Data" >"$OUT" 2>&1 &
GAME_PIDS=$!
code=0
wait_exit "$GAME_PIDS" 60 || code=$?
GAME_PIDS=""

[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "meshControl e2e: passed"
