#!/bin/bash
# The real program on Xvfb with Mesa's OpenGL: frames are cleared to the background colour and presented, Alt+Enter
# switches to full screen and back, resizing, minimising and restoring keep the device, and a device that cannot
# be made ends in the fatal report. Arguments: the program, the build folder. Exit 77: no X server tools here.
set -u
program="$1"
for tool in xvfb-run openbox xdotool python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/fb" "$work/home"
cp "$program" "$work/app/kavorim"
cp -r "$(dirname "$program")/Data" "$work/app/Data"
# A background colour of our own, so that the cleared frame stands out from the black desktop.
sed -i 's|<graphics |<graphics back_color="FF3366CC" |' "$work/app/Data/sys/constants.xml"
grep -q 'back_color="FF3366CC"' "$work/app/Data/sys/constants.xml" || { echo "constants not prepared"; exit 1; }
# Nothing is drawn over the cleared frame: no backdrop, no logos, no module screens.
rm -f "$work/app/Data/Application.xml" "$work/app/Data/Modules/"*.xml
echo '<ShowLogo Visible="1" Enable="1"/>' >"$work/app/Data/Logo/ShowLogo.xml"

cat > "$work/pixel.py" <<'EOF'
# Prints the colour of screen pixels (x,y arguments) of an Xvfb frame-buffer file as RRGGBB.
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
offset = h[0] + h[19] * 12
width, height, order, bpp, bpl = h[4], h[5], h[7], h[11], h[12]
for xy in sys.argv[2:]:
    x, y = map(int, xy.split(','))
    p = offset + y * bpl + x * (bpp // 8)
    v = int.from_bytes(data[p:p + 4], 'little' if order == 0 else 'big')
    print('%06X' % (v & 0xFFFFFF))
EOF

cat > "$work/session.sh" <<'EOF'
#!/bin/bash
set -u
work="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pixel() { python3 "$work/pixel.py" "$work/fb/Xvfb_screen0" "$@"; }
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
# Waits up to 5 s for the window to reach a size.
wait_geometry() {
    for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
    return 1
}
# The pixel at (x, y) shows the background colour within 3 s.
expect_clear() {
    for _ in $(seq 30); do [ "$(pixel "$1,$2")" = "3366CC" ] && return 0; sleep 0.1; done
    fail "$3: pixel $1,$2 is $(pixel "$1,$2"), not the background colour"
}
alive() { kill -0 "$game" 2>/dev/null || fail "$1: the program has ended"; }

openbox >/dev/null 2>&1 &
manager=$!
sleep 1
cd "$work/app"
HOME="$work/home" KAVORIM_REPORT_TO_STDERR=1 ./kavorim >"$work/out.txt" 2>&1 &
game=$!
window=$(timeout 10 xdotool search --sync --pid "$game" 2>/dev/null | head -1)
if [ -z "$window" ]; then
    fail "no window"; cat "$work/out.txt"; kill "$game" "$manager" 2>/dev/null; exit 1
fi
xdotool windowactivate --sync "$window" >/dev/null 2>&1

wait_geometry 800x600 || fail "window is $(geometry), not 800x600"
eval "$(xdotool getwindowgeometry --shell "$window")"
expect_clear $((X + 400)) $((Y + 300)) "window"
[ "$(pixel 2,2)" != "3366CC" ] || fail "the desktop outside the window shows the background colour"

xdotool key --window "$window" alt+Return
wait_geometry 1024x768 || fail "full screen is $(geometry), not 1024x768"
expect_clear 2 2 "full screen, top left"
expect_clear 1021 765 "full screen, bottom right"

xdotool key --window "$window" alt+Return
wait_geometry 800x600 || fail "back in a window at $(geometry), not 800x600"
sleep 0.5
[ "$(pixel 2,2)" != "3366CC" ] || fail "after full screen the desktop still shows the background colour"
eval "$(xdotool getwindowgeometry --shell "$window")"
expect_clear $((X + 400)) $((Y + 300)) "back in a window"

xdotool windowsize "$window" 640 480
wait_geometry 640x480 || fail "resized window is $(geometry)"
eval "$(xdotool getwindowgeometry --shell "$window")"
expect_clear $((X + 320)) $((Y + 240)) "resized window"
alive "after resizing"

xdotool windowminimize --sync "$window"
sleep 0.5
alive "while minimised"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
expect_clear $((X + 20)) $((Y + 20)) "restored window"
alive "after restoring"

# A TERM signal reaches the game as a close request, which asks the exit question: the run is ended outright.
kill -KILL "$game" 2>/dev/null
wait "$game" 2>/dev/null
if grep -q "Error" "$work/out.txt"; then fail "the program reported an error"; cat "$work/out.txt"; fi

# A device that cannot be made is reported with its reason, not a crash.
HOME="$work/home" KAVORIM_REPORT_TO_STDERR=1 MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 \
    timeout 20 ./kavorim >"$work/bad.txt" 2>&1
status=$?
[ $status -lt 124 ] || fail "without a usable device the program did not end ($status)"
grep -q "CreateDevice(...)" "$work/bad.txt" || fail "no device report"
cat "$work/bad.txt"

kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
echo "$failures failed"
[ $failures -eq 0 ]
EOF
chmod +x "$work/session.sh"

timeout 100 xvfb-run -a -s "-screen 0 1024x768x24 -fbdir $work/fb" "$work/session.sh" "$work"
status=$?

exit $status
