#!/usr/bin/env bash
# A start in full screen, as the player last left the game: the window manager maps the game's window in full screen
# at once. Its record of the window's frame shows the frame mapped at the screen's size, never at the window's own
# framed size first (a black window that turns full screen a moment later), and the first logo then shows in the
# full-screen window.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
cd "$E2E_DIR/cwd"

mkdir -p "$XDG_DATA_HOME/ColourCascade/sys"
{
    printf '\xff\xfe'
    printf '%s' '<?xml version="1.0" encoding="UTF-16"?><main><Sound Music="1" Sound="1" />' \
        '<graphics fullscreen="1" height="600" width="800" /></main>' | iconv -f UTF-8 -t UTF-16LE
} >"$XDG_DATA_HOME/ColourCascade/sys/settings.xml"

# The window manager's work on the screen's top-level windows, from before the program starts: a mark set on the
# root window shows in the record once the recorder listens.
xev -root -event substructure -event property >"$E2E_DIR/xev.log" 2>&1 &
GAME_PIDS="${GAME_PIDS:-} $!"
for _ in $(seq 1 1200); do
    xprop -root -f _E2E_RECORDING 32c -set _E2E_RECORDING 1
    grep -q "_E2E_RECORDING" "$E2E_DIR/xev.log" && break
    sleep 0.1
done
grep -q "_E2E_RECORDING" "$E2E_DIR/xev.log" || fail "the window record did not start"

start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
wait_state 600 "^logo 0 showing" "the first logo"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# The frame the window manager put the game's window in, and the frame's size each time the manager placed it
# before it first mapped it.
python3 - "$E2E_DIR/xev.log" "$(printf '0x%x' "$window")" "$screen_w" "$screen_h" <<'PY' || fail "see above"
import re, sys
log, client, width, height = sys.argv[1], int(sys.argv[2], 16), int(sys.argv[3]), int(sys.argv[4])
events = open(log).read().split('\n\n')
frame = None
for event in events:
    m = re.search(r'ReparentNotify event.*?window (0x[0-9a-f]+), parent (0x[0-9a-f]+)', event, re.S)
    if m and int(m.group(1), 16) == client:
        frame = int(m.group(2), 16)
        break
if frame is None:
    print("FAIL: the game's window was never framed by the window manager")
    sys.exit(1)
sizes, mapped = [], False
for event in events:
    m = re.search(r'ConfigureNotify event.*?event 0x[0-9a-f]+, window (0x[0-9a-f]+), \((-?\d+),(-?\d+)\), '
                  r'width (\d+), height (\d+)', event, re.S)
    if m and int(m.group(1), 16) == frame:
        sizes.append((int(m.group(4)), int(m.group(5))))
    m = re.search(r'MapNotify event.*?event 0x[0-9a-f]+, window (0x[0-9a-f]+)', event, re.S)
    if m and int(m.group(1), 16) == frame:
        mapped = True
        break
print("frame sizes before the map:", sizes)
if not mapped:
    print("FAIL: the game's frame was never mapped")
    sys.exit(1)
if not sizes or sizes[-1] != (width, height):
    print("FAIL: the game's window was first shown at %s, not in full screen (%dx%d)" %
          ("x".join(map(str, sizes[-1])) if sizes else "no size", width, height))
    sys.exit(1)
PY
echo "the window came up in full screen at once"

echo "fullscreenStart e2e: passed"
