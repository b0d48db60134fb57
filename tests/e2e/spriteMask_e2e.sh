#!/usr/bin/env bash
# The renderer on the GL device under Xvfb with Mesa: the board atlas's cells mark the stencil, sprites drawn with
# the stencil test show only inside the cell shapes; the presented frame is read back inside and outside the mask.
PROBE="$2/spriteMask_probe"
[ -x "$PROBE" ] || { echo "no spriteMask_probe in $2"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/board.atlas" ] || { echo "no generated board atlas in $E2E_DATA"; exit 1; }
cd "$E2E_DIR/cwd"
code=0
timeout 600 "$PROBE" "$E2E_DATA" "${SPRITE_MASK_FRAME:-$E2E_DIR/frame.png}" || code=$?
exit "$code"
