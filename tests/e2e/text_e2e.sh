#!/usr/bin/env bash
# Text under Xvfb: the text test screen (a title line, a line of letter controls, a paragraph wrapped to its box)
# drawn by the real engine on the GL device with the baked fonts. The probe reads the presented frame back and
# reports glyph pixels in every glyph cell the layout places, shaped like the glyphs of the font image, and none
# outside the cells.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/text_probe"
[ -x "$PROBE" ] || { echo "no text_probe in $BUILD"; exit 77; }
[ -f "$BUILD/e2e-data/UI/TextScreen.xml" ] || { echo "no text screen in the end-to-end data folder $BUILD/e2e-data"; exit 1; }
[ -f "$BUILD/e2e-data/fonts/sans24.fnt" ] || { echo "no baked fonts in $BUILD/e2e-data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export TEXT_PROBE_FRAME="${TEXT_PROBE_FRAME:-$E2E_DIR/frame.png}"
export TEXT_PROBE_FONT_IMAGE="$BUILD/e2e-data/fonts/fonts.png"

run_probe "$PROBE"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""

[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
for group in title letters paragraph; do
    grep -q "^$group cells [1-9][0-9]* empty 0 ink [1-9]" "$OUT" || fail "no glyph pixels for $group"
done
grep -qx "stray pixels 0" "$OUT" || fail "glyph pixels outside the layout"
echo "text e2e: passed"
