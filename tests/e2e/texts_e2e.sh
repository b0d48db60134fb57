#!/usr/bin/env bash
# The texts of the real program under Xvfb: the probe runs the program's own start and release and walks the screens
# a player reads (the main menu and its options, the shop with the enemy's speech box and a house panel short of
# stars, a level with a double combo rising beside each side of the board, and its finish panel), checking on every
# frame that no glyph of a shown text line lies outside the window. The script rests the cursor on the enemy, which
# fades its speech box in. While the combo texts rise, the presented frames show no text-coloured pixel in the
# window's outermost columns.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/texts_probe"
[ -x "$PROBE" ] || { echo "no texts_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
OUT="$E2E_DIR/probe.out"
export TEXTS_PROBE_FRAME="$BUILD/texts_e2e_finish.png"
export TEXTS_PROBE_SHOP_FRAME="$BUILD/texts_e2e_speech.png"

cd "$E2E_DIR/cwd"
run_probe "$PROBE"
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
wait_line "await enemy" 1 900
save_screen "$BUILD/texts_e2e_shop.png"
# The cursor rests on the cloud until its speech box has faded in.
xdotool mousemove --window "$window" 680 150
wait_line "done" 1 1200
for stage in menu options shop house combo finish; do
    grep -q "^checked $stage [1-9]" "$OUT" || fail "the $stage stage saw no text"
done
if grep -q "^outside " "$OUT"; then fail "text drawn outside the window: $(grep '^outside ' "$OUT" | head -n 5)"; fi
if grep -q "^edge " "$OUT"; then fail "text at the window's edge: $(grep '^edge ' "$OUT" | head -n 5)"; fi
grep "^checked " "$OUT"
close_game "$PROBE_PID"
code=0
wait_exit "$PROBE_PID" 120 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "texts e2e: passed"
