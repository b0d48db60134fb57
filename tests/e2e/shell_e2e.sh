#!/usr/bin/env bash
# The game from its logos to its menu and out through the exit question, driven frame by frame: logo 1 and then
# logo 2 show by themselves, a key during logo 1 skips nothing, a click moves logo 2 on to logo 3 and no further, a
# key during logo 3 brings the menu module; minimising saves the settings; closing the window asks the exit
# question, No takes it away, and closing again and Yes end the program with code 0 after handing the example link
# of "play.url" to the first "xdg-open" on PATH.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$DRIVER"
# Logos 2 and 3 stay a minute of program time, so that the input decides what follows them.
python3 - "$E2E_DATA/Logo/ShowLogo.xml" <<'PY'
import sys
path = sys.argv[1]
parts = open(path).read().split('ShowTime="')
assert len(parts) == 4, len(parts)
text = parts[0] + 'ShowTime="' + parts[1] + ''.join('ShowTime="60' + p[p.index('"'):] for p in parts[2:])
open(path, 'w').write(text)
PY
grep -c 'ShowTime="60"' "$E2E_DATA/Logo/ShowLogo.xml" | grep -qx 2 || fail "the logo layout was not prepared"
# The desktop's handler, recording what it is given.
mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_DIR/opened.txt" >"$E2E_DIR/bin/xdg-open"
chmod +x "$E2E_DIR/bin/xdg-open"
export PATH="$E2E_DIR/bin:$PATH"

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1

# Logo 1; a key stroke during it skips nothing over half a second of program time.
wait_state 600 "^logo 0 showing" "logo 1"
key space
frames 30
state
[ "$(state_line logo)" = "0 showing" ] || fail "a key during logo 1 changed the show to: $(state_line logo)"
# Logo 2 follows by itself.
wait_state 600 "^logo 1 showing" "logo 2"
# A click moves logo 2 on to logo 3, and no further in a second of program time.
click 600 500
wait_state 120 "^logo 2 " "logo 3"
frames 60
state
[[ "$(state_line logo)" == "2 "* ]] || fail "one click went past logo 3 to: $(state_line logo)"
# A key during logo 3 ends the show: the menu module comes with its main menu.
key space
wait_state 600 "^module menu Running && ^views .*cMainMenu" "the main menu"

# Minimising saves the settings.
saved="$XDG_DATA_HOME/ColourCascade/sys/settings.xml"
rm -f "$saved"
xdotool windowminimize "$window"
wait_state 600 "^logic minimized" "the minimised window"
for _ in $(seq 1 100); do
    [ -f "$saved" ] && break
    frames 1
done
[ -f "$saved" ] || fail "minimising did not save the settings"
echo "settings saved on minimising"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^logic running && ^module menu Running" "the restored menu"

# Closing asks; No takes the question away and the game goes on.
wmctrl -c "Colour Cascade"
wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
click_button no
wait_state 600 "!cYesNo:EXIT_QUESTION" "no question after No"
frames 30
kill -0 "$DRIVER_PID" || fail "No ended the game"
[ ! -f "$E2E_DIR/opened.txt" ] || fail "No opened $(cat "$E2E_DIR/opened.txt")"

# Closing again and Yes end it with code 0, after the link went to the handler.
wmctrl -c "Colour Cascade"
wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question again"
click_to_quit yes
[ "$(cat "$E2E_DIR/opened.txt" 2>/dev/null)" = "https://example.com/colour-cascade/" ] \
    || fail "the handler was given: $(cat "$E2E_DIR/opened.txt" 2>/dev/null)"
if grep -q "Error" "$E2E_DIR/game.out"; then fail "an error was reported"; fi
if grep -q "nknown\|not found" "$E2E_SYSLOG"; then fail "the log names unknown keys or missing files: $(cat "$E2E_SYSLOG")"; fi
echo "shell e2e: passed"
