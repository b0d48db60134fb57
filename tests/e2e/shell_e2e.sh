#!/usr/bin/env bash
# The real program from its logos to its menu and out through the exit question, with the screen read back: logo 1
# (gold) and then logo 2 (teal) show by themselves, a key during logo 1 skips nothing, a click moves logo 2 on to
# logo 3 (rose) and no further, a key during logo 3 brings the menu module's dark blue backdrop; minimising saves
# the settings; closing the window asks the exit question, No takes it away, and closing again and Yes end the
# program with code 0 after handing the example link of "play.url" to the first "xdg-open" on PATH.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$GAME"
# Logos 2 and 3 stay until they are skipped, so that the input decides what follows them.
python3 - "$E2E_DATA/Logo/ShowLogo.xml" <<'PY'
import sys
path = sys.argv[1]
parts = open(path).read().split('ShowTime="')
assert len(parts) == 4, len(parts)
text = parts[0] + 'ShowTime="' + parts[1] + ''.join('ShowTime="60' + p[p.index('"'):] for p in parts[2:])
open(path, 'w').write(text)
PY
grep -c 'ShowTime="60"' "$E2E_DATA/Logo/ShowLogo.xml" | grep -qx 2 || { echo "the logo layout was not prepared"; exit 1; }
# The desktop's handler, recording what it is given.
mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_DIR/opened.txt" >"$E2E_DIR/bin/xdg-open"
chmod +x "$E2E_DIR/bin/xdg-open"
export PATH="$E2E_DIR/bin:$PATH"

fail() {
    echo "FAIL: $*"
    cat "$E2E_DIR/game.out"
    exit 1
}
# colour X Y: the colour at a point of the game's client area ("none" while the window has no place on the screen).
colour() { window_pixel "$window" "$1" "$2" 2>/dev/null || echo none; }
# green COLOUR: the colour is clearly green (the Yes and No buttons).
green() {
    local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
    ((g > r + 40 && g > b + 40))
}
not_green() { [ "$1" != none ] && ! green "$1"; }
# near RRGGBB COLOUR: each channel within 12 of the wanted one.
near() { colour_near "$2" "$1" 12; }
# wait_colour X Y TEST LABEL [SECONDS]: waits until the point's colour passes the test (a command given the colour).
wait_colour() {
    local c=""
    for _ in $(seq 1 $((${5:-10} * 10))); do
        c=$(colour "$1" "$2")
        if $3 "$c"; then
            echo "frame: $4 at $1,$2 is $c"
            return 0
        fi
        sleep 0.1
    done
    fail "$4: the point $1,$2 is $c"
}
# click_at X Y: the cursor rests on the point for a few frames before the click, so a button under it is hovered
# when the press arrives.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
gold="near E8B030"
teal="near 21A8A1"
rose="near D94F7A"
menu="near 1F194A"

cd "$E2E_DIR/cwd"
start_game
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1

# Logo 1; a key stroke during it skips nothing.
wait_colour 400 300 "$gold" "logo 1" 15
xdotool key --window "$window" space
sleep 0.6
c=$(colour 400 300)
$gold "$c" || fail "a key during logo 1 changed it to $c"
# Logo 2 follows by itself.
wait_colour 400 300 "$teal" "logo 2" 10
# A click moves logo 2 on to logo 3, and no further.
xdotool mousemove --window "$window" 600 500 click 1
wait_colour 400 300 "$rose" "logo 3" 5
sleep 1
c=$(colour 400 300)
$rose "$c" || fail "one click went past logo 3 to $c"
# A key during logo 3 ends the show: the menu module comes with its backdrop (seen beside the first run's name
# dialog and the menu's buttons).
xdotool key --window "$window" space
wait_colour 100 300 "$menu" "menu backdrop" 10
wait_colour 100 100 "$menu" "menu backdrop" 2

# Minimising saves the settings.
saved="$XDG_DATA_HOME/ColourCascade/sys/settings.xml"
rm -f "$saved"
xdotool windowminimize "$window"
for _ in $(seq 1 50); do [ -f "$saved" ] && break; sleep 0.1; done
[ -f "$saved" ] || fail "minimising did not save the settings"
echo "settings saved on minimising"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_colour 100 300 "$menu" "restored menu backdrop" 5

# Closing asks; No takes the question away and the game goes on.
wmctrl -c "Colour Cascade"
wait_colour 235 360 green "exit question's Yes button" 5
click_at 500 360
wait_colour 235 360 not_green "no question after No" 5
kill -0 "$GAME_PID" || fail "No ended the game"
[ ! -f "$E2E_DIR/opened.txt" ] || fail "No opened $(cat "$E2E_DIR/opened.txt")"

# Closing again and Yes end it with code 0, after the link went to the handler.
wmctrl -c "Colour Cascade"
wait_colour 235 360 green "exit question's Yes button" 5
click_at 300 360
code=0
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
[ "$(cat "$E2E_DIR/opened.txt" 2>/dev/null)" = "https://example.com/colour-cascade/" ] \
    || fail "the handler was given: $(cat "$E2E_DIR/opened.txt" 2>/dev/null)"
if grep -q "Error" "$E2E_DIR/game.out"; then fail "an error was reported"; fi
grep -q "nknown\|not found" "$E2E_SYSLOG" && fail "the log names unknown keys or missing files: $(cat "$E2E_SYSLOG")"
echo "shell e2e: passed"
