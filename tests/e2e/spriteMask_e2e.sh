#!/bin/bash
# The renderer on the GL device under Xvfb with Mesa: the board atlas's cells mark the stencil, sprites drawn with
# the stencil test show only inside the cell shapes; the presented frame is read back inside and outside the mask.
# Arguments: the program, the build folder. Exit 77: no X server tools here.
set -u
check="$2/sprite_mask_check"
command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run missing"; exit 77; }
[ -x "$check" ] || { echo "missing $check"; exit 1; }
[ -f "$2/Data/textures/board.atlas" ] || { echo "missing the generated board atlas in $2/Data"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME="$work" XDG_DATA_HOME="$work/xdg" timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$check" "$2/Data" \
    "${SPRITE_MASK_FRAME:-$work/frame.png}"
