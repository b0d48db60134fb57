#!/usr/bin/env bash
# The game's player list, driven frame by frame: a player made, picked and deleted, after which Close, Cancel and
# Escape still leave the list. Change player, a new name, New player; Change player, that player picked, Delete, Yes:
# the list comes back, Close lights up under the pointer, and Close, Cancel and Escape each leave it (one round
# each), the player left being the current one. The game runs on this run's data, without logos; each wait is on the
# program's frames, and a button's caption lit under the pointer is read from the presented frame, where the picture
# is what is tested.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$DRIVER"
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
yellow() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R > 200 && G > 200 && B < 110)); }
backdrop() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && colour_near "$1" 1F194A 12; }
dimmed() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R < 20 && G < 17 && B < 45 && B > G)); }
# pixels X Y ...: the colours of the last presented frame at the window's points, one RRGGBB a point.
pixels() {
    send pixel "$@"
    expect "pixel .*"
    echo "${ANSWER#pixel }"
}
# wait_colour X Y TEST LABEL: runs frames until the window's point passes the test (at most 600 frames).
wait_colour() {
    local c=""
    for _ in $(seq 1 300); do
        frames 2
        c=$(pixels "$1" "$2")
        $3 "$c" && return 0
    done
    fail "$4: the point $1,$2 is $c"
}
# lit LABEL CX CY W H: the pointer rests on the button (once the screen's fade is over) and its caption turns yellow
# inside it, which only an enabled button does; runs at most 600 frames.
lit() {
    local points=() x y
    wait_state 600 "^fade 0.00 steady" >/dev/null
    point "$2" "$3"
    for ((y = $3 - $5 / 2 + 2; y <= $3 + $5 / 2 - 2; y += 3)); do
        for ((x = $2 - $4 / 2 + 2; x <= $2 + $4 / 2 - 2; x += 3)); do points+=("$x" "$y"); done
    done
    for _ in $(seq 1 300); do
        for c in $(pixels "${points[@]}"); do yellow "$c" && return 0; done
        frames 2
    done
    fail "$1 does not light up under the pointer"
}
# press_here: a left click where the pointer rests, taken in by the program.
press_here() { mouse_click 1; }
profiles_hold() { iconv -f UTF-16LE -t UTF-8 "$XDG_DATA_HOME/ColourCascade/profiles/profiles.xml" 2>/dev/null | grep -q "Name=\"$1\""; }

# player_round WAY: one round of the path, leaving the list by Close, Cancel or Escape.
player_round() {
    click 150 568
    wait_colour 100 300 dimmed "the player list over the menu ($1)"
    wait_state 600 "^fade 0.00 steady" >/dev/null
    # The field holds "Ann": three backspaces, then the new name; OK reads "New player".
    key BackSpace BackSpace BackSpace
    type_text "Newbie"
    lit "New player ($1)" 540 306 200 48
    press_here
    wait_colour 100 300 backdrop "the menu after New player ($1)"
    profiles_hold Newbie || fail "no Newbie in the profiles ($1)"

    click 150 568
    wait_colour 100 300 dimmed "the player list again ($1)"
    # The rows are in name order: Ann, then Newbie.
    lit "Newbie's row ($1)" 280 258 232 36
    press_here
    lit "Delete ($1)" 540 362 200 48
    press_here
    lit "the delete question's Yes ($1)" 300 360 140 56
    press_here
    # The list is back: Close lights up, and the chosen way leaves it.
    lit "Close after the deletion ($1)" 400 484 200 44
    case $1 in
    Close) press_here ;;
    Cancel)
        lit "Cancel after the deletion" 540 418 200 48
        press_here
        ;;
    Escape) key Escape ;;
    esac
    wait_colour 100 300 backdrop "the menu after leaving by $1"
    profiles_hold Newbie && fail "Newbie was not deleted ($1)"
    profiles_hold Ann || fail "Ann is gone ($1)"
    echo "player list: after a deletion, $1 leaves it"
}

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window of the game"
# Keys go where a keyboard's go: to the window with the focus.
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1
# The first run asks for a name; the dialog takes keys once the screen's fade is over.
wait_state 600 "^views .*cNewProfile( |$) && ^fade 0.00 steady" "the name dialog"
wait_colour 100 300 dimmed "the name dialog over the menu"
type_text "Ann"
lit "the name dialog's OK" 400 370 160 56
key Return
wait_colour 100 300 backdrop "the menu"
for way in Close Cancel Escape; do player_round "$way"; done
quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "player list e2e: passed"
