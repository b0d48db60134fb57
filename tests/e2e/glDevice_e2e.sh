#!/usr/bin/env bash
# The GL device on a real window under Xvfb with Mesa: pixel centres, textures, addressing, alpha test, blending,
# stencil, depth, culling, lighting and skinning, read back from the presented frame.
PROBE="$2/glDevice_probe"
[ -x "$PROBE" ] || { echo "no glDevice_probe in $2"; exit 77; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
code=0
timeout 600 "$PROBE" || code=$?
exit "$code"
