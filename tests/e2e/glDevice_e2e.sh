#!/usr/bin/env bash
# The GL device on a real window under Xvfb with Mesa: pixel centres, textures, addressing, alpha test, blending,
# stencil, depth, culling, lighting and skinning, read back from the presented frame; frames drawn in part also read
# back from the X screen.
PROBE="$2/glDevice_probe"
[ -x "$PROBE" ] || { echo "no glDevice_probe in $2"; exit 77; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
code=0
E2E_SCREEN_FILE="$E2E_DIR/fb/Xvfb_screen0" timeout 600 "$PROBE" || code=$?
exit "$code"
