#!/usr/bin/env bash
# Captioned buttons and the text box under Xvfb: the screen of "UI/TextButtonsScreen.xml" drawn by the real
# engine on the GL device. The caption is yellow until the cursor comes onto the button, red while it is there and
# yellow again after it leaves; a name typed with xdotool reaches the text box, is cut at the box's width limit,
# loses its last character to a backspace and is drawn in the box's strip.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/textbuttons_probe"
[ -x "$PROBE" ] || { echo "no textbuttons_probe in $BUILD"; exit 77; }
[ -f "$BUILD/e2e-data/UI/TextButtonsScreen.xml" ] || { echo "no text buttons screen in the end-to-end data folder $BUILD/e2e-data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"

# wait_sampled N: waits up to 300 s for a sample taken at event N or later and prints that sample's event number
# (another event may have come in between the count and the sample).
wait_sampled() {
    for _ in $(seq 1 3000); do
        latest=$(grep -E "^sampled [0-9]+$" "$OUT" | awk '{print $2}' | sort -n | tail -n 1)
        if [ -n "$latest" ] && [ "$latest" -ge "$1" ]; then
            echo "$latest"
            return 0
        fi
        sleep 0.1
    done
    fail "no sample at or after event $1"
}
events() {
    grep -cE "^(hover button|unhover button|text .*)$" "$OUT" || true
}
# value EVENT KIND FIELD: a number of the sample line of that kind after that event.
value() {
    grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk -v f="$3" '{print $f}'
}

run_probe "$PROBE"
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 700 550
wait_line "sampled 0"
yellow=$(value 0 caption 4)
red=$(value 0 caption 5)
empty=$(value 0 box 4)
[ "$yellow" -gt 40 ] && [ "$red" -lt 5 ] || fail "caption at rest: yellow $yellow red $red"

xdotool mousemove --window "$window" 400 200
wait_line "hover button"
n=$(wait_sampled "$(events)")
yellow=$(value "$n" caption 4)
red=$(value "$n" caption 5)
[ "$red" -gt 40 ] && [ "$yellow" -lt 5 ] || fail "caption hovered: yellow $yellow red $red"

xdotool mousemove --window "$window" 700 550
wait_line "unhover button"
n=$(wait_sampled "$(events)")
yellow=$(value "$n" caption 4)
red=$(value "$n" caption 5)
[ "$yellow" -gt 40 ] && [ "$red" -lt 5 ] || fail "caption after the hover: yellow $yellow red $red"

# 120 pixels of the 24-pixel font hold far fewer than these letters.
xdotool type --window "$window" --delay 60 "Annabelle Smithson"
# Every typed character is reported, taken or not.
for _ in $(seq 1 3000); do
    [ "$(grep -c "^text " "$OUT")" -ge 18 ] && break
    sleep 0.1
done
[ "$(grep -c "^text " "$OUT")" -eq 18 ] || fail "not one report per typed character"
typed=$(grep "^text " "$OUT" | tail -n 1 | cut -c6-)
[ -n "$typed" ] || fail "nothing typed reached the box"
[ "$typed" != "Annabelle Smithson" ] || fail "the width limit let the whole name in"
case "Annabelle Smithson" in "$typed"*) ;; *) fail "typed text \"$typed\" is not a start of the name" ;; esac
xdotool key --window "$window" BackSpace
wait_line "text ${typed%?}"
n=$(wait_sampled "$(events)")
ink=$(value "$n" box 4)
[ "$ink" -gt $((empty + 100)) ] || fail "the typed text is not drawn: $ink light pixels, $empty before"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
echo "textbuttons e2e: passed: typed \"$typed\", caption yellow $yellow red $red, box $empty then $ink light pixels"
