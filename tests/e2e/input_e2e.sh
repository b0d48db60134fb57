#!/usr/bin/env bash
# Real input under Xvfb: keys, typed text, clicks and wheel turns sent with xdotool reach the handlers that a
# small program binds to every input control, with the key codes, virtual-key codes, characters, mouse-button
# codes and wheel amounts the input layer promises; the wheel reaches the zoom listeners at the pointer.
BUILD=$2
PROBE="$BUILD/input_probe"
[ -x "$PROBE" ] || { echo "no input_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"

"$PROBE" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || { echo "no window"; cat "$OUT"; exit 1; }
for _ in $(seq 1 100); do grep -q '^ready$' "$OUT" && break; sleep 0.1; done
xdotool windowactivate --sync "$window"
sleep 0.5

xdotool key --window "$window" a Escape Return
sleep 0.3
xdotool type --window "$window" --delay 50 "Hi"
sleep 0.3
xdotool mousemove --window "$window" 200 150
sleep 0.2
xdotool click 1
sleep 0.2
xdotool click 3
sleep 0.2
xdotool click 4
sleep 0.2
xdotool click 5
sleep 0.5

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$OUT"; exit 1; }

# Lines that must appear, each with the meaning of its code.
expected=(
    "control 286"   # A pressed (256 + 30)
    "control 30"    # A released
    "key 65"        # A key-down, virtual-key code
    "char 97"       # a typed
    "control 1"     # Escape released
    "key 27"
    "char 27"       # Escape reaches the character handlers too
    "control 284"   # Enter pressed
    "control 28"    # Enter released
    "key 13"
    "char 13"
    "char 72"       # H
    "char 105"      # i
    "control 42"    # left Shift released (typing the capital)
    "control 520"   # primary button pressed
    "control 512"   # primary button released
    "control 521"   # secondary button pressed
    "control 513"
    "control 1100"  # any key or button event
    "mouse 530 120" # one notch away from the user
    "mouse 530 -120"
    "zoom 1 at 200,150"  # at the pointer, in the window's own pixels
    "zoom -1 at 200,150"
)
failed=0
for line in "${expected[@]}"; do
    grep -qx -- "$line" "$OUT" || { echo "missing: $line"; failed=1; }
done
# Pressed comes before released within the order of events.
first_press=$(grep -nx "control 286" "$OUT" | head -n 1 | cut -d: -f1)
first_release=$(grep -nx "control 30" "$OUT" | head -n 1 | cut -d: -f1)
[ -n "$first_press" ] && [ -n "$first_release" ] && [ "$first_press" -lt "$first_release" ] \
    || { echo "A released before pressed"; failed=1; }
if [ "$failed" -ne 0 ]; then
    cat "$OUT"
    exit 1
fi
echo "input e2e: passed"
