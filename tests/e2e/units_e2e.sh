#!/usr/bin/env bash
# Units on the GL device under Xvfb with Mesa: the generated cube lit by a light table of the constants and the
# skinned strip, textured, at two animation times, drawn between sprites; the presented frames are read back.
PROBE="$2/units_probe"
[ -x "$PROBE" ] || { echo "no units_probe in $2"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/units/cube.mesh" ] || { echo "no generated meshes in $E2E_DATA"; exit 1; }
stage_app "$PROBE"
# Light table 0: a grey ambient colour and one directional light, white at 70 %, which meets the three faces of
# the cube that show at three different angles.
sed -i 's|<graphics |<lightConfig count="1"/><lights0 count="1" ambient="FF333333" light_0_type="3" light_0_diffuse="FFB3B3B3" light_0_direction="-0.4,0.2,1"/><graphics |' \
    "$E2E_DATA/sys/constants.xml"
grep -q '<lights0 ' "$E2E_DATA/sys/constants.xml" || { echo "constants not prepared"; exit 1; }
cd "$E2E_DIR/cwd"
code=0
timeout 600 "$STAGED" "$E2E_DATA" "${UNITS_FRAMES:-$E2E_DIR/frame}" || code=$?
exit "$code"
