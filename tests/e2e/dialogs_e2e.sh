#!/usr/bin/env bash
# The game's dialogs, driven frame by frame, with the presented frames read back. Every dialog button the pointer
# rests on shows its caption in the hover colour inside the button, and nowhere else (not over the question, not
# below the panel) for as long as it rests there: the name dialog's OK, the quit question's Yes and No, the player
# list's Play, Delete, Cancel and Close, the delete question's Yes and No. A dialog over the menu dims it, and the
# menu's own colours come back when the dialog goes. Every wait is on the program's frames.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$DRIVER"
# No logos: the menu comes at once.
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"

channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
# The menu's backdrop, as it is and under a dialog's veil.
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
        $3 "$c" && { echo "frame: $4 at $1,$2 is $c"; return 0; }
    done
    fail "$4: the point $1,$2 is $c"
}
# count_yellow LEFT TOP RIGHT BOTTOM [list]: how many points of a 3-pixel grid over the window's rectangle are
# yellow, the captions' hover colour (FFFF00 in every dialog layout). With a fifth argument, the yellow points
# themselves are listed instead.
count_yellow() {
    local points=() x y
    for ((y = $2; y <= $4; y += 3)); do
        for ((x = $1; x <= $3; x += 3)); do points+=("$x" "$y"); done
    done
    pixels "${points[@]}" | tr ' ' '\n' | awk -v list="${5:-}" -v pts="${points[*]}" '
        function hex(s) { return 16 * (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
        BEGIN { split(pts, p, " ") }
        { r = hex(substr($1, 1, 2)); g = hex(substr($1, 3, 2)); b = hex(substr($1, 5, 2))
          if (r > 200 && g > 200 && b < 110) { n++; found = found " " p[2 * NR - 1] "," p[2 * NR] "=" $1 } }
        END { if (list != "") print found; else print n + 0 }'
}
# hover_check LABEL CX CY W H: the pointer rests on the button centred at (CX, CY), W x H; its caption turns yellow
# inside it, and after 0.8 s of the program's frames (past any spread of the letters, which takes 0.5 s at the
# default speed) it is still there and no yellow letter lies in the 100 pixels above or below the button, where the
# question and the rest of the panel are.
hover_check() {
    local label=$1 cx=$2 cy=$3 w=$4 h=$5
    local left=$((cx - w / 2 + 2)) right=$((cx + w / 2 - 2)) top=$((cy - h / 2 + 2)) bottom=$((cy + h / 2 - 2))
    # The screen's fade over: a button takes no hover while it runs, and its colours are not yet the button's.
    wait_state 600 "^fade 0.00 steady" >/dev/null
    point "$cx" "$cy"
    local n=0
    for _ in $(seq 1 300); do
        n=$(count_yellow "$left" "$top" "$right" "$bottom")
        [ "$n" -gt 0 ] && break
        frames 2
    done
    [ "$n" -gt 0 ] || { send frame "$E2E_BUILD/dialogs_e2e_failed.png"; expect "(un)?saved .*"; fail "$label: no hover caption inside the button"; }
    frames 48
    n=$(count_yellow "$left" "$top" "$right" "$bottom")
    [ "$n" -gt 0 ] || fail "$label: the hover caption left the button"
    local above below
    above=$(count_yellow "$((cx - w / 2))" "$((cy - h / 2 - 100))" "$((cx + w / 2))" "$((cy - h / 2 - 3))")
    below=$(count_yellow "$((cx - w / 2))" "$((cy + h / 2 + 3))" "$((cx + w / 2))" "$((cy + h / 2 + 100))")
    [ "$above" -eq 0 ] && [ "$below" -eq 0 ] || fail "$label: yellow letters above ($above) or below ($below) it:" \
        "$(count_yellow "$((cx - w / 2))" "$((cy - h / 2 - 100))" "$((cx + w / 2))" "$((cy + h / 2 + 100))" list)"
    echo "frame: $label keeps its hover caption inside ($n points)"
    # The pointer leaves for a spot where no button lies.
    point 20 20
}

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
# Keys go where a keyboard's go: to the window with the focus.
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1

# The first run: the name dialog over the dimmed menu. OK lights up once a name is typed.
# The name dialog takes keys once the screen's fade is over.
wait_state 600 "^views .*cNewProfile( |$) && ^fade 0.00 steady" "the name dialog"
wait_colour 100 300 dimmed "the menu under the name dialog"
type_text "Tess"
hover_check "the name dialog's OK" 400 370 160 56
send frame "$E2E_BUILD/dialogs_e2e_name.png"
expect "(un)?saved .*"
key Return
wait_colour 100 300 backdrop "the menu, undimmed"

# The quit question over the dimmed menu; No (Escape) brings the menu back.
wmctrl -c "Colour Cascade"
wait_colour 100 300 dimmed "the menu under the quit question"
hover_check "the quit question's Yes" 300 360 160 56
hover_check "the quit question's No" 500 360 160 56
send frame "$E2E_BUILD/dialogs_e2e_quit.png"
expect "(un)?saved .*"
key Escape
wait_colour 100 300 backdrop "the menu after No"

# The player list over the dimmed menu, with the known name in its field: Play, Delete, Cancel and Close.
click 150 568
wait_colour 100 300 dimmed "the menu under the player list"
hover_check "the player list's Play" 540 306 200 48
hover_check "the player list's Delete" 540 362 200 48
hover_check "the player list's Cancel" 540 418 200 48
hover_check "the player list's Close" 400 484 200 44
# Delete asks first; No keeps the player and brings the list back.
click 540 362
hover_check "the delete question's Yes" 300 360 140 56
hover_check "the delete question's No" 500 360 140 56
click 500 360
hover_check "the player list's Close, back" 400 484 200 44
key Escape
wait_colour 100 300 backdrop "the menu after the player list"

quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "dialogs e2e: passed"
