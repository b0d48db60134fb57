#!/usr/bin/env bash
# Real input under Xvfb, driven frame by frame: keys, typed text, clicks and wheel turns sent with xdotool reach the
# handlers that a small program binds to every input control, with the key codes, virtual-key codes, characters,
# mouse-button codes and wheel amounts the input layer promises; the wheel reaches the zoom listeners at the
# pointer. Each input is waited for until the program has taken it in.
GAME=$1
source "$(dirname "$0")/xsession.sh"
DRIVER="$E2E_BUILD/input_probe"
[ -x "$DRIVER" ] || { echo "no input_probe in $E2E_BUILD"; exit 77; }
cd "$E2E_DIR/cwd"

start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window"
frames 2

key a Escape Return
type_text "Hi"
point 200 150
mouse_click 1
mouse_click 3
mouse_click 4
mouse_click 5
frames 2
seen=$(events)
close_window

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
    grep -qx -- "$line" <<<"$seen" || { echo "missing: $line"; failed=1; }
done
# Pressed comes before released within the order of events.
first_press=$(grep -nx "control 286" <<<"$seen" | head -n 1 | cut -d: -f1)
first_release=$(grep -nx "control 30" <<<"$seen" | head -n 1 | cut -d: -f1)
[ -n "$first_press" ] && [ -n "$first_release" ] && [ "$first_press" -lt "$first_release" ] \
    || { echo "A released before pressed"; failed=1; }
if [ "$failed" -ne 0 ]; then
    echo "$seen"
    exit 1
fi
echo "input e2e: passed"
