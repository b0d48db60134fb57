#!/usr/bin/env bash
# The shop's houses, house panel and upgrade scroll under Xvfb: the real engine on the GL device shows the shipped
# "Shop/Shop.xml" houses for a player with 100 stars; xdotool clicks the first cottage's build button and the
# panel's Yes. The frame read back shows the cottage, then the panel, then the cottage gone; the program is killed
# with SIGKILL right after. A second run finds the house built and the 10 stars spent in the profile, unrolls the
# scroll of colour 1 (the parchment read back) and buys its next upgrade: the second gem of the first medal shows.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/shopparts_probe"
[ -x "$PROBE" ] || { echo "no shopparts_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/shop/house0.png" ] || { echo "no generated shop textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/Shop/Scroll.xml" ] || { echo "no scroll file in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"

source "$(dirname "$0")/support/probeSteps.sh"

cd "$E2E_DIR/cwd"
SHOPPARTS_PROBE_MODE=buy SHOPPARTS_PROBE_FRAME="$BUILD/shopparts_e2e_bought.png" "$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
grep -qx "player 100" "$OUT" || fail "the player did not start with 100 stars"
xdotool windowactivate --sync "$window"
wait_line "await build"
save_screen "$BUILD/shopparts_e2e_houses.png"
click 120 452
wait_line "await yes"
differs houses panel panel
save_screen "$BUILD/shopparts_e2e_panel.png"
click 320 340
wait_line "bought 90"
grep -qx "stars 90" "$OUT" || fail "the counter did not drop to 90"
differs panel bought cottage
save_screen "$BUILD/shopparts_e2e_bought.png"
# A crash right after the purchase.
kill -9 "$GAME_PIDS"
wait "$GAME_PIDS" 2>/dev/null || true
GAME_PIDS=""

SHOPPARTS_PROBE_MODE=check "$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window after the restart"
wait_line "ready"
grep -qx "player 90 1" "$OUT" || fail "after the crash: $(grep '^player' "$OUT"), wanted 90 stars and the house built"
xdotool windowactivate --sync "$window"
wait_line "await buy"
save_screen "$BUILD/shopparts_e2e_scroll.png"
read -r r g b <<<"$(colour scroll parchment)"
((r > 150 && g > 130 && b > 80)) || fail "no parchment: $r $g $b"
click 530 425
wait_line "done"
grep -qx "stars 70" "$OUT" || fail "the upgrade did not cost 20 stars"
differs scroll gem socket1
save_screen "$BUILD/shopparts_e2e_gem.png"

close_probe shopparts
