#!/usr/bin/env bash
# The game's menus, driven frame by frame: the first run asks for a player's name, and the typed name is written to
# the player list; the main menu then shows its title emblem (a gold rim, a red first item, read from the presented
# frame); the options dialog's sound slider, dragged to the left, and OK leave the lower volume in the user's
# "sys/settings.xml"; the credits open over the hidden menu and Escape leads back; closing and Yes end the program
# with code 0.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$DRIVER"
# No logos: the menu comes at once.
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"

channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
red() { [ "$1" != - ] && channels "$1" && ((R > G + 60 && R > B + 60)); }
goldish() { [ "$1" != - ] && channels "$1" && ((R > 180 && G > 140 && B < 140)); }
user="$XDG_DATA_HOME/ColourCascade"
utf16_has() { iconv -f UTF-16LE -t UTF-8 "$1" 2>/dev/null | grep -qE "$2"; }

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1

# The first run: the name dialog over the menu; a typed name and Enter make the player.
wait_state 600 "^module menu Running && ^views .*cNewProfile( |$)" "the name dialog over the menu"
type_text "Tess"
key Return
wait_state 600 "!cNewProfile && ^player Tess " "the player Tess"
profiles=$(find "$user" -name profiles.xml 2>/dev/null | head -n 1)
[ -n "$profiles" ] && utf16_has "$profiles" 'Name="Tess"' || fail "the typed name is not in profiles.xml"
echo "profiles.xml holds the typed name"

# The main menu: the emblem's first item, red, under the gold rim of its plate. The flare sweeps over the plate now
# and then, so the rim is looked for at two places along its top.
wait_state 600 "^views .*cMainMenu( |$)" "the main menu"
send pixel 219 96
expect "pixel .*"
red "${ANSWER#pixel }" || fail "the emblem's first item is not red: ${ANSWER#pixel }"
rim=""
for x in 200 290; do
    points=()
    for y in $(seq 24 64); do points+=("$x" "$y"); done
    send pixel "${points[@]}"
    expect "pixel .*"
    y=24
    for c in ${ANSWER#pixel }; do
        goldish "$c" && { rim="$x,$y"; break 2; }
        y=$((y + 1))
    done
done
[ -n "$rim" ] || { send frame "$E2E_BUILD/menus_e2e_failed.png"; fail "no gold rim above the emblem's first plate"; }
echo "frame: the emblem's gold rim at $rim"
send frame "$E2E_BUILD/menus_e2e_main_menu.png"
expect "(un)?saved .*"

# Options: the dialog opens over the menu; the sound knob (at the right end, volume 1) dragged to a quarter.
click_button options
wait_state 600 "^views .*cOptions( |$)" "the options dialog"
state
read -r value x y _ <<<"$(state_line "slider sound")"
[ "$value" = "1.00" ] || fail "the sound volume starts at $value"
press "$x" "$y"
for to in 540 500 460 420 390; do
    xdotool mousemove --window "$window" "$to" "$y"
    wait_state 600 "^cursor $to $y\$" >/dev/null
done
release
state
read -r value _ <<<"$(state_line "slider sound")"
echo "the sound volume dragged to $value"
send frame "$E2E_BUILD/menus_e2e_options.png"
expect "(un)?saved .*"
click_button ok
settings="$user/sys/settings.xml"
wait_state 600 "!cOptions" "the options dialog closed"
for _ in $(seq 1 60); do
    [ -f "$settings" ] && utf16_has "$settings" '<Sound [^>]*Sound="0\.[1-3]' && break
    frames 1
done
utf16_has "$settings" '<Sound [^>]*Sound="0\.[1-3]' \
    || fail "the dragged volume is not in the settings: $(iconv -f UTF-16LE -t UTF-8 "$settings" 2>/dev/null)"
echo "the settings hold the dragged sound volume"

# Credits: the menu hides; Escape brings it back.
wait_state 600 "^views .*cMainMenu( |$)" "the main menu after the options"
click_button credits
wait_state 600 "^views .*cCredits && !cMainMenu" "the credits over the hidden menu"
key Escape
wait_state 600 "^views .*cMainMenu( |$) && !cCredits" "the main menu again"

quit_by_window
if grep -q "nknown\|not found" "$E2E_SYSLOG"; then fail "the log names unknown keys or missing files: $(cat "$E2E_SYSLOG")"; fi
echo "menus e2e: passed"
