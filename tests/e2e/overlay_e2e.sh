#!/usr/bin/env bash
# The overlay and the screenshot on the real OpenGL device under Xvfb: a small program loads the generated meshes
# and animation (device buffers made), shows a line of overlay text with the background colour behind it, saves a
# screenshot into the user folder and decodes it back.
BUILD=$2
PROBE="$BUILD/overlay_probe"
[ -x "$PROBE" ] || { echo "no overlay_probe in $BUILD"; exit 77; }
[ -f "$BUILD/Data/units/cube.mesh" ] || { echo "no generated meshes in $BUILD/Data"; exit 77; }
source "$(dirname "$0")/xsession.sh"
# The probe runs from a copy of the build's data with a background colour of our own.
mkdir -p "$E2E_DIR/app"
cp "$PROBE" "$E2E_DIR/app/overlay_probe"
cp -r "$BUILD/Data" "$E2E_DIR/app/Data"
sed -i 's|<graphics |<graphics back_color="FF3366CC" |' "$E2E_DIR/app/Data/sys/constants.xml"
grep -q 'back_color="FF3366CC"' "$E2E_DIR/app/Data/sys/constants.xml" || { echo "constants not prepared"; exit 1; }
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"

"$E2E_DIR/app/overlay_probe" >"$OUT" 2>&1 &
GAME_PIDS=$!
code=0
wait_exit "$GAME_PIDS" 60 || code=$?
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
python3 - "$background" <<'PY' || failures=$((failures + 1))
import sys
value = sys.argv[1]
want = (0x33, 0x66, 0xCC)
got = tuple(int(value[i:i + 2], 16) for i in (0, 2, 4)) if len(value) == 6 else None
if got is None or any(abs(a - b) > 4 for a, b in zip(got, want)):
    print("FAIL: background %s, not near 3366CC" % value)
    sys.exit(1)
PY
text=$(sed -n 's/^text pixels //p' "$OUT")
# "OVERLAY 1" is eight glyphs of 5 x 7 pixels shown twice their size: a few hundred white pixels.
[ -n "$text" ] && [ "$text" -gt 150 ] || { echo "FAIL: only ${text:-no} text pixels"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || { cat "$OUT"; exit 1; }
echo "overlay and screenshot: passed"
