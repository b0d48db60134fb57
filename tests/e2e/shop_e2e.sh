#!/usr/bin/env bash
# The shop screen under Xvfb: the real engine on the GL device shows the shipped "Shop/Shop.xml" for a fresh
# player with one stage of the first pyramid paid. The frame read back shows the stage landed where the meadow was;
# an xdotool click on the idol of colour 1 flies its medal to the scroll, which unrolls (the parchment read back);
# Escape closes it and the idol stands again; a click on the menu button reaches its handler.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/shop_probe"
[ -x "$PROBE" ] || { echo "no shop_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/shop/block.png" ] || { echo "no generated shop screen textures in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"

source "$(dirname "$0")/support/probeSteps.sh"

cd "$E2E_DIR/cwd"
SHOP_PROBE_FRAME="$BUILD/shop_e2e_last.png" "$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
wait_line "await idol"
grep -qx "landed 1" "$OUT" || fail "the paid stage was not raised"
save_screen "$BUILD/shop_e2e_landed.png"
differs before landed block
read -r r g b <<<"$(colour landed block)"
((r > 150 && g > 110)) || fail "no sand block where the stage lands: $r $g $b"
click 250 548
wait_line "await escape"
grep -qx "scroll 1" "$OUT" || fail "the scroll did not open for colour 1"
save_screen "$BUILD/shop_e2e_scroll.png"
read -r r g b <<<"$(colour scroll parchment)"
((r > 150 && g > 130 && b > 80)) || fail "no parchment: $r $g $b"
xdotool key Escape
wait_line "await menu"
save_screen "$BUILD/shop_e2e_idol.png"
differs scroll idol parchment
click 76 556
wait_line "done"

close_probe shop
