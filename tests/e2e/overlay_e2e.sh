#!/usr/bin/env bash
# The overlay and the screenshot on the real OpenGL device under Xvfb: a small program loads the generated meshes
# and animation (device buffers made), shows a line of overlay text with the background colour behind it, saves a
# screenshot into the user folder and decodes it back.
BUILD=$2
PROBE="$BUILD/overlay_probe"
[ -x "$PROBE" ] || { echo "no overlay_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/units/cube.mesh" ] || { echo "no generated meshes in $E2E_DATA"; exit 77; }
# The probe runs from a copy of the end-to-end data with a background colour of our own.
stage_app "$PROBE"
sed -i 's|<graphics |<graphics back_color="FF3366CC" |' "$E2E_DATA/sys/constants.xml"
grep -q 'back_color="FF3366CC"' "$E2E_DATA/sys/constants.xml" || { echo "constants not prepared"; exit 1; }
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"

run_probe "$STAGED"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$OUT"; exit 1; }

failures=0
expect() { grep -qx "$1" "$OUT" || { echo "FAIL: no line \"$1\""; failures=$((failures + 1)); }; }
expect "loaded units/cube.mesh 12 triangles buffers"
expect "loaded units/strip.mesh 8 triangles buffers"
expect "loaded units/bend.anim 2 tracks"
expect "screenshot 800x600"
# The JPEG may move each channel by a little.
background=$(sed -n 's/^background //p' "$OUT")
colour_near "$background" 3366CC 4 || { echo "FAIL: background ${background:-missing}, not near 3366CC"; failures=$((failures + 1)); }
text=$(sed -n 's/^text pixels //p' "$OUT")
# "OVERLAY 1" is eight glyphs of 5 x 7 pixels shown twice their size: a few hundred white pixels.
[ -n "$text" ] && [ "$text" -gt 150 ] || { echo "FAIL: only ${text:-no} text pixels"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || { cat "$OUT"; exit 1; }
echo "overlay and screenshot: passed"
