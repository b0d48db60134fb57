#!/usr/bin/env bash
# The real program's player list: a player made, picked and deleted, after which Close, Cancel and Escape still
# leave the list. Change player, a new name, New player; Change player, that player picked, Delete, Yes: the list
# comes back, Close lights up under the pointer, and Close, Cancel and Escape each leave it (one round each), the
# player left being the current one. The game runs on this run's data, without logos; each wait is on a colour the
# program must show (the caption lit under the pointer is the picture under test), and the rounds end on the menu's
# own colours.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$GAME"
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
yellow() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R > 200 && G > 200 && B < 110)); }
backdrop() { colour_near "$1" 1F194A 12; }
dimmed() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R < 20 && G < 17 && B < 45 && B > G)); }
# origin: the window's client area on the screen, as "X Y" (xdotool's geometry counts the frame's title bar twice).
origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }'; }
# wait_colour X Y TEST LABEL: waits up to 2 minutes until the window's point passes the test.
wait_colour() {
    local c="" ox oy
    read -r ox oy < <(origin)
    for _ in $(seq 1 1200); do
        c=$(screen_pixel $((ox + $1)) $((oy + $2)) 2>/dev/null || echo none)
        $3 "$c" && return 0
        sleep 0.1
    done
    save_screen "$E2E_BUILD/playerlist_e2e_failed.png" 2>/dev/null || true
    fail "$4: the point $1,$2 is $c"
}
# lit LABEL CX CY W H: the pointer rests on the button and its caption turns yellow inside it, which only an
# enabled button does; waits up to 2 minutes.
lit() {
    local X Y points=() x y
    xdotool mousemove --window "$window" "$2" "$3"
    read -r X Y < <(origin)
    for ((y = $3 - $5 / 2 + 2; y <= $3 + $5 / 2 - 2; y += 3)); do
        for ((x = $2 - $4 / 2 + 2; x <= $2 + $4 / 2 - 2; x += 3)); do points+=("$((X + x)),$((Y + y))"); done
    done
    for _ in $(seq 1 1200); do
        while read -r c; do yellow "$c" && return 0; done < <("$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "${points[@]}")
        sleep 0.1
    done
    save_screen "$E2E_BUILD/playerlist_e2e_failed.png" 2>/dev/null || true
    fail "$1 does not light up under the pointer"
}
profiles_hold() { iconv -f UTF-16LE -t UTF-8 "$XDG_DATA_HOME/ColourCascade/profiles/profiles.xml" 2>/dev/null | grep -q "Name=\"$1\""; }

# player_round WAY: one round of the path, leaving the list by Close, Cancel or Escape.
player_round() {
    xdotool mousemove --window "$window" 150 568 click 1
    wait_colour 100 300 dimmed "the player list over the menu ($1)"
    # The field holds "Ann": three backspaces, then the new name; OK reads "New player".
    xdotool key BackSpace BackSpace BackSpace
    xdotool type --delay 40 "Newbie"
    lit "New player ($1)" 540 306 200 48
    xdotool click 1
    wait_colour 100 300 backdrop "the menu after New player ($1)"
    profiles_hold Newbie || fail "no Newbie in the profiles ($1)"

    xdotool mousemove --window "$window" 150 568 click 1
    wait_colour 100 300 dimmed "the player list again ($1)"
    # The rows are in name order: Ann, then Newbie.
    lit "Newbie's row ($1)" 280 258 232 36
    xdotool click 1
    lit "Delete ($1)" 540 362 200 48
    xdotool click 1
    lit "the delete question's Yes ($1)" 300 360 140 56
    xdotool click 1
    # The list is back: Close lights up, and the chosen way leaves it.
    lit "Close after the deletion ($1)" 400 484 200 44
    case $1 in
    Close) xdotool click 1 ;;
    Cancel)
        lit "Cancel after the deletion" 540 418 200 48
        xdotool click 1
        ;;
    Escape) xdotool key Escape ;;
    esac
    wait_colour 100 300 backdrop "the menu after leaving by $1"
    profiles_hold Newbie && fail "Newbie was not deleted ($1)"
    profiles_hold Ann || fail "Ann is gone ($1)"
    echo "player list: after a deletion, $1 leaves it"
}

start_game
window=$(wait_window "Colour Cascade") || fail "no window of the game"
# Keys go where a keyboard's go: to the window with the focus.
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1
# The first run asks for a name.
wait_colour 100 300 dimmed "the name dialog over the menu"
xdotool type --delay 40 "Ann"
lit "the name dialog's OK" 400 370 160 56
xdotool key Return
wait_colour 100 300 backdrop "the menu"
for way in Close Cancel Escape; do player_round "$way"; done
close_game "$GAME_PID"
code=0
wait_exit "$GAME_PID" 120 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "the game's exit code $code"
echo "player list e2e: passed"
