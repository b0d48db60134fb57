#!/bin/bash
# The GL device on a real window under Xvfb with Mesa: pixel centres, textures, addressing, alpha test, blending,
# stencil, depth, culling, lighting and skinning, read back from the presented frame.
# Arguments: the program, the build folder. Exit 77: no X server tools here.
set -u
check="$2/gl_device_check"
command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run missing"; exit 77; }
[ -x "$check" ] || { echo "missing $check"; exit 1; }
timeout 60 xvfb-run -a -s "-screen 0 640x480x24" "$check"
