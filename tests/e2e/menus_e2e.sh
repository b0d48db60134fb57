#!/usr/bin/env bash
# The real program's menus, with the frames read back: the first run asks for a player's name, and the typed name
# is written to the player list; the main menu then shows its title emblem (a gold rim, a red first item) and the
# player's name; the options dialog's sound slider, dragged to the left, and OK leave the lower volume in the
# user's "sys/settings.xml"; the credits open and Escape leads back; closing and Yes end the program with code 0.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$GAME"
# No logos: the menu comes at once.
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"

fail() {
    echo "FAIL: $*"
    cat "$E2E_DIR/game.out"
    exit 1
}
colour() { window_pixel "$window" "$1" "$2" 2>/dev/null || echo none; }
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
red() { [ "$1" != none ] && channels "$1" && ((R > G + 60 && R > B + 60)); }
not_red() { [ "$1" != none ] && ! red "$1"; }
goldish() { [ "$1" != none ] && channels "$1" && ((R > 180 && G > 140 && B < 140)); }
backdrop() { [ "$1" != none ] && colour_near "$1" 1F194A 12; }
not_backdrop() { [ "$1" != none ] && ! colour_near "$1" 1F194A 12; }
# The backdrop under the veil of a dialog over the menu.
dimmed() { [ "$1" != none ] && channels "$1" && ((R < 20 && G < 17 && B < 45 && B > G)); }
# wait_colour X Y TEST LABEL [SECONDS]: waits until the point's colour passes the test.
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
    save_screen "$E2E_BUILD/menus_e2e_failed.png" || true
    fail "$4: the point $1,$2 is $c"
}
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
user="$XDG_DATA_HOME/ColourCascade"
utf16_has() { iconv -f UTF-16LE -t UTF-8 "$1" 2>/dev/null | grep -qE "$2"; }

cd "$E2E_DIR/cwd"
start_game
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1

# The first run: the name dialog over the dimmed menu; a typed name and Enter make the player.
wait_colour 100 300 dimmed "menu backdrop under the name dialog" 15
wait_colour 400 370 not_backdrop "the name dialog's OK button" 5
sleep 0.5
xdotool type --window "$window" --delay 80 "Tess"
sleep 0.3
xdotool key --window "$window" Return
profiles=""
for _ in $(seq 1 50); do
    profiles=$(find "$user" -name profiles.xml 2>/dev/null | head -n 1)
    [ -n "$profiles" ] && utf16_has "$profiles" 'Name="Tess"' && break
    sleep 0.1
done
[ -n "$profiles" ] && utf16_has "$profiles" 'Name="Tess"' || fail "the typed name is not in profiles.xml"
echo "profiles.xml holds the typed name"

# The main menu: the emblem's first item, red, under the gold rim of its plate.
wait_colour 219 96 red "the emblem's first item" 5
# The flare sweeps over the plate now and then, so the rim is looked for at two places along its top.
rim=""
seen=""
for x in 200 290; do
    for y in $(seq 24 64); do
        c=$(colour "$x" "$y")
        seen="$seen $c"
        goldish "$c" && rim="$x,$y" && break 2
    done
done
[ -n "$rim" ] || { save_screen "$E2E_BUILD/menus_e2e_failed.png"; fail "no gold rim above the emblem's first plate:$seen"; }
echo "frame: the emblem's gold rim at $rim"
save_screen "$E2E_BUILD/menus_e2e_main_menu.png"

# Options: the dialog opens over the menu; the sound knob (at the right end, volume 1) dragged to a quarter.
click_at 620 266
wait_colour 400 456 not_backdrop "the options dialog's OK button" 5
sleep 0.6
xdotool mousemove --window "$window" 570 244
sleep 0.3
xdotool mousedown 1
for x in 540 500 460 420 390; do
    xdotool mousemove --window "$window" "$x" 244
    sleep 0.1
done
sleep 0.2
xdotool mouseup 1
sleep 0.3
save_screen "$E2E_BUILD/menus_e2e_options.png"
click_at 400 456
settings="$user/sys/settings.xml"
for _ in $(seq 1 50); do
    [ -f "$settings" ] && utf16_has "$settings" '<Sound [^>]*Sound="0\.[1-3]' && break
    sleep 0.1
done
utf16_has "$settings" '<Sound [^>]*Sound="0\.[1-3]' \
    || fail "the dragged volume is not in the settings: $(iconv -f UTF-16LE -t UTF-8 "$settings" 2>/dev/null)"
echo "the settings hold the dragged sound volume"

# Credits: the menu hides; Escape brings it back.
sleep 0.6
click_at 620 458
wait_colour 219 96 not_red "the credits over the menu" 5
sleep 0.3
xdotool key --window "$window" Escape
wait_colour 219 96 red "the main menu again" 5

close_game "$GAME_PID"
code=0
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
if grep -q "nknown\|not found" "$E2E_SYSLOG"; then fail "the log names unknown keys or missing files: $(cat "$E2E_SYSLOG")"; fi
echo "menus e2e: passed"
