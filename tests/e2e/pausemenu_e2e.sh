#!/usr/bin/env bash
# The pause menu and the achievements screen under Xvfb, drawn by the real engine on the GL device from the shipped
# layouts. A player who took achievements 0 and 2 sees their rows lit with their pictures and the others dim, a
# padlock in their icon socket; the wheel moves the rows, and the row crossing the list window's bottom edge shows
# only inside it; Escape returns to the main menu. Minimising the window over the stand-in level opens the pause menu; Options hides it behind the options
# dialog, which Escape closes and the menu comes back; Exit asks the question, Escape answers No and the menu comes
# back; Resume closes it and the level plays again.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/pausemenu_probe"
[ -x "$PROBE" ] || { echo "no pausemenu_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/menus/achievement_row.png" ] || { echo "no generated menu textures in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export PAUSEMENU_PROBE_FRAME="${PAUSEMENU_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

stage_app "$PROBE"

# wait_line PATTERN: waits up to 15 s for a line matching the extended pattern; prints the last such line.
wait_line() {
    for _ in $(seq 1 150); do
        if grep -qE -- "^$1\$" "$OUT"; then
            grep -E -- "^$1\$" "$OUT" | tail -n 1
            return 0
        fi
        sleep 0.1
    done
    fail "no line \"$1\""
}
# wait_state PATTERN: waits for a state line matching the pattern and for its reading; prints the event's number.
wait_state() {
    local line n
    line=$(wait_line "state [0-9]+ .*$1.*") || exit 1
    n=$(echo "$line" | awk '{print $2}')
    wait_line "sampled $n" >/dev/null || exit 1
    echo "$n"
}
# expect EVENT POINT TEST: the colour read at the point after that event, as r g b in decimal, passes the test.
expect() {
    local hex
    hex=$(grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no sample of $2 after event $1"
    local r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
    (($3)) || fail "$2 after event $1 is $r $g $b, wanted $3"
}
# The taken row is warm (red above blue), the open row a dim slate (blue above red, dark).
TAKEN="r > b + 30 && r > 80"
OPEN="b >= r && r < 80"
# An open row's icon socket holds a pale grey-blue padlock.
LOCK="b >= r && r > 110 && g > 110"
# The buttons are green.
BUTTON="g > 150 && g > r && g > b"
NOBUTTON="!($BUTTON)"

cd "$E2E_DIR/cwd"
"$STAGED" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready" >/dev/null
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool mousemove --window "$window" 780 20

# The achievements screen: rows 0 and 2 taken, row 1 open; row 0 shows its picture, row 1 the padlock.
n=$(wait_state "ach=1 main=0 pause=0") || exit 1
expect "$n" row0 "$TAKEN"
expect "$n" row1 "$OPEN"
expect "$n" row2 "$TAKEN"
icon0=$(grep "^sample $n icon0 " "$OUT" | awk '{print $4}')
icon1=$(grep "^sample $n icon1 " "$OUT" | awk '{print $4}')
expect "$n" icon1 "$LOCK"
[ "$icon0" != "$icon1" ] || fail "row 0 shows no picture"
top=$(grep "^state $n " "$OUT" | sed 's/.*list=//')
# At the top the rows stop short of the window's bottom edge: the gap between two rows lies just inside it, the
# screen's background just outside.
gap=$(grep "^sample $n edge_in " "$OUT" | awk '{print $4}')
outside=$(grep "^sample $n edge_out " "$OUT" | awk '{print $4}')

# A wheel notch towards the user moves the rows up; an open row then crosses the window's bottom edge and shows only
# inside it.
xdotool mousemove --window "$window" 400 300
sleep 0.2
xdotool click 5
n=$(wait_state "ach=1 .*list=[0-9-]+") || exit 1
moved=$(grep "^state $n " "$OUT" | sed 's/.*list=//')
[ "$moved" -lt "$top" ] || fail "the wheel did not move the rows ($top -> $moved)"
expect "$n" edge_in "$OPEN"
[ "$(grep "^sample $n edge_in " "$OUT" | awk '{print $4}')" != "$gap" ] || fail "no row inside the bottom edge"
[ "$(grep "^sample $n edge_out " "$OUT" | awk '{print $4}')" = "$outside" ] || fail "a row shows below the window"

# Escape: back to the main menu.
xdotool mousemove --window "$window" 780 20
xdotool key Escape
n=$(wait_state "ach=0 main=1") || exit 1
expect "$n" main_button "$BUTTON"

# The window loses focus over the playing level: the pause menu opens and the level is paused.
xdotool windowminimize --sync "$window" >/dev/null 2>&1 || xdotool windowminimize "$window"
sleep 0.5
xdotool windowactivate --sync "$window" >/dev/null 2>&1
n=$(wait_state "pause=1 options=0 question=0 level=off") || exit 1
expect "$n" pause "$BUTTON"

# Options: the menu fades away behind the options dialog; Escape closes the dialog and the menu is back.
xdotool mousemove --window "$window" 400 300
sleep 0.3
xdotool click 1
n=$(wait_state "pause=0 options=1 question=0 level=off") || exit 1
expect "$n" options_ok "$BUTTON"
expect "$n" pause "$NOBUTTON"
xdotool mousemove --window "$window" 780 20
xdotool key Escape
wait_state "pause=1 options=0 question=0 level=off" >/dev/null || exit 1

# Exit asks the question; Escape answers No and the menu is back at once, the level still paused.
xdotool mousemove --window "$window" 400 380
sleep 0.3
xdotool click 1
n=$(wait_state "pause=0 options=0 question=1 level=off") || exit 1
expect "$n" question "$BUTTON"
expect "$n" pause "$NOBUTTON"
xdotool mousemove --window "$window" 780 20
xdotool key Escape
wait_state "pause=1 options=0 question=0 level=off" >/dev/null || exit 1

# Resume: the menu closes and the level plays again.
xdotool mousemove --window "$window" 400 220
sleep 0.3
xdotool click 1
n=$(wait_state "pause=0 options=0 question=0 level=on") || exit 1
expect "$n" pause "$NOBUTTON"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "pausemenu e2e: passed"
