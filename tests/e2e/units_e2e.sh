#!/bin/bash
# Units on the GL device under Xvfb with Mesa: the generated cube lit by a light table of the constants and the
# skinned strip, textured, at two animation times, drawn between sprites; the presented frames are read back.
# Arguments: the program, the build folder. Exit 77: no X server tools here.
set -u
check="$2/units_check"
command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run missing"; exit 77; }
[ -x "$check" ] || { echo "missing $check"; exit 1; }
[ -f "$2/Data/units/cube.mesh" ] || { echo "missing the generated meshes in $2/Data"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$2/Data" "$work/Data"
# Light table 0: a grey ambient colour and one directional light, white at 70 %, which meets the three faces of
# the cube that show at three different angles.
sed -i 's|<graphics |<lightConfig count="1"/><lights0 count="1" ambient="FF333333" light_0_type="3" light_0_diffuse="FFB3B3B3" light_0_direction="-0.4,0.2,1"/><graphics |' \
    "$work/Data/sys/constants.xml"
grep -q '<lights0 ' "$work/Data/sys/constants.xml" || { echo "constants not prepared"; exit 1; }
HOME="$work" XDG_DATA_HOME="$work/xdg" timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$check" "$work/Data" \
    "${UNITS_FRAMES:-$work/frame}"
