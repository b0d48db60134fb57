#!/usr/bin/env bash
# The real program's dialogs under Xvfb, with the frames read back. Every dialog button the pointer rests on shows
# its caption in the hover colour inside the button, and nowhere else (not over the question, not below the panel)
# for as long as it rests there: the name dialog's OK, the quit question's Yes and No, the player list's Play,
# Delete, Cancel and Close, the delete question's Yes and No. A dialog over the menu dims it, and the menu's own
# colours come back when the dialog goes. Waits are on the program's state: a colour that must appear, or a count
# of the program's own frame time (its frame log), never a bare sleep before a check.
GAME=$1
source "$(dirname "$0")/xsession.sh"
stage_app "$GAME"
# No logos: the menu comes at once.
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
export KAVORIM_FRAME_LOG="$E2E_DIR/frames.log"

fail() {
    echo "FAIL: $*"
    save_screen "$E2E_BUILD/dialogs_e2e_failed.png" 2>/dev/null || true
    cat "$E2E_DIR/game.out"
    exit 1
}
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
# The menu's backdrop, as it is and under a dialog's veil.
backdrop() { colour_near "$1" 1F194A 12; }
dimmed() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R < 20 && G < 17 && B < 45 && B > G)); }

# origin: the window's client area on the screen, as "X Y" (xdotool's geometry counts the frame's title bar twice).
origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }'; }
# pixel X Y: the colour at a point of the window's client area.
pixel() {
    local ox oy
    read -r ox oy < <(origin)
    screen_pixel $((ox + $1)) $((oy + $2))
}
# frames: how many lines the program's frame log holds (one a frame: its wall clock, its work, whether it drew).
frames() { wc -l <"$E2E_DIR/frames.log" 2>/dev/null || echo 0; }
# wait_program SECONDS: waits until the program's own clock has advanced that far (up to 30 s). The clock steps by
# each frame's time, at most 0.1 s a frame (the shipped MinFps), so it is summed from the log frame by frame.
wait_program() {
    local from
    from=$(frames)
    for _ in $(seq 1 600); do
        awk -v from="$from" -v want="$1" 'NF == 3 && NR >= from {
                if (seen) { d = $1 - last; run += d < 0.1 ? d : 0.1 }
                seen = 1; last = $1 }
            END { exit !(run >= want) }' "$E2E_DIR/frames.log" && return 0
        sleep 0.05
    done
    fail "the program's clock did not advance $1 s"
}
# wait_colour X Y TEST LABEL: waits up to 10 s until the window's point passes the test.
wait_colour() {
    local c=""
    for _ in $(seq 1 100); do
        c=$(pixel "$1" "$2" 2>/dev/null || echo none)
        $3 "$c" && { echo "[${SECONDS}s] frame: $4 at $1,$2 is $c"; return 0; }
        sleep 0.1
    done
    fail "$4: the point $1,$2 is $c"
}
# count_yellow LEFT TOP RIGHT BOTTOM: how many points of a 3-pixel grid over the window's rectangle are yellow.
# Yellow is the captions' hover colour (FFFF00 in every dialog layout). With a fifth argument, the yellow points
# themselves are listed (window coordinates) instead.
count_yellow() {
    local X Y points=() x y
    read -r X Y < <(origin)
    for ((y = $2; y <= $4; y += 3)); do
        for ((x = $1; x <= $3; x += 3)); do points+=("$((X + x)),$((Y + y))"); done
    done
    screen_pixel_list "${points[@]}" | awk -v list="${5:-}" -v ox="$X" -v oy="$Y" -v pts="${points[*]}" '
        function hex(s) { return 16 * (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
        BEGIN { split(pts, p, " ") }
        { r = hex(substr($1, 1, 2)); g = hex(substr($1, 3, 2)); b = hex(substr($1, 5, 2))
          if (r > 200 && g > 200 && b < 110) { n++; split(p[NR], xy, ","); found = found " " xy[1] - ox "," xy[2] - oy "=" $1 } }
        END { if (list != "") print found; else print n + 0 }'
}
screen_pixel_list() { "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "$@"; }
# hover_check LABEL CX CY W H: the pointer rests on the button centred at (CX, CY), W x H; its caption turns yellow
# inside it, and after 0.8 s of the program's frames (past any spread of the letters, which takes 0.5 s at the
# default speed) it is still there and no yellow letter lies in the 100 pixels above or below the button, where the
# question and the rest of the panel are.
hover_check() {
    local label=$1 cx=$2 cy=$3 w=$4 h=$5
    local left=$((cx - w / 2 + 2)) right=$((cx + w / 2 - 2)) top=$((cy - h / 2 + 2)) bottom=$((cy + h / 2 - 2))
    xdotool mousemove --window "$window" "$cx" "$cy"
    local n=0
    for _ in $(seq 1 100); do
        n=$(count_yellow "$left" "$top" "$right" "$bottom")
        [ "$n" -gt 0 ] && break
        sleep 0.1
    done
    [ "$n" -gt 0 ] || fail "$label: no hover caption inside the button"
    wait_program 0.8
    n=$(count_yellow "$left" "$top" "$right" "$bottom")
    [ "$n" -gt 0 ] || fail "$label: the hover caption left the button"
    local above below
    above=$(count_yellow "$((cx - w / 2))" "$((cy - h / 2 - 100))" "$((cx + w / 2))" "$((cy - h / 2 - 3))")
    below=$(count_yellow "$((cx - w / 2))" "$((cy + h / 2 + 3))" "$((cx + w / 2))" "$((cy + h / 2 + 100))")
    [ "$above" -eq 0 ] && [ "$below" -eq 0 ] || fail "$label: yellow letters above ($above) or below ($below) it:" \
        "$(count_yellow "$((cx - w / 2))" "$((cy - h / 2 - 100))" "$((cx + w / 2))" "$((cy + h / 2 + 100))" list)"
    echo "[${SECONDS}s] frame: $label keeps its hover caption inside ($n points)"
    # The pointer leaves for a spot where no button lies.
    xdotool mousemove --window "$window" 20 20
}

cd "$E2E_DIR/cwd"
start_game
window=$(wait_window "Colour Cascade") || fail "no window"
# Keys go where a keyboard's go: to the window with the focus.
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool windowfocus --sync "$window" >/dev/null 2>&1

# The first run: the name dialog over the dimmed menu. OK lights up once a name is typed.
wait_colour 100 300 dimmed "the menu under the name dialog"
xdotool type --delay 40 "Tess"
hover_check "the name dialog's OK" 400 370 160 56
save_screen "$E2E_BUILD/dialogs_e2e_name.png"
xdotool key Return
wait_colour 100 300 backdrop "the menu, undimmed"

# The quit question over the dimmed menu; No (Escape) brings the menu back.
wmctrl -c "Colour Cascade"
wait_colour 100 300 dimmed "the menu under the quit question"
hover_check "the quit question's Yes" 300 360 160 56
hover_check "the quit question's No" 500 360 160 56
save_screen "$E2E_BUILD/dialogs_e2e_quit.png"
xdotool key Escape
wait_colour 100 300 backdrop "the menu after No"

# The player list over the dimmed menu, with the known name in its field: Play, Delete, Cancel and Close.
xdotool mousemove --window "$window" 150 568 click 1
wait_colour 100 300 dimmed "the menu under the player list"
hover_check "the player list's Play" 540 306 200 48
hover_check "the player list's Delete" 540 362 200 48
hover_check "the player list's Cancel" 540 418 200 48
hover_check "the player list's Close" 400 484 200 44
# Delete asks first; No keeps the player and brings the list back.
xdotool mousemove --window "$window" 540 362 click 1
hover_check "the delete question's Yes" 300 360 140 56
hover_check "the delete question's No" 500 360 140 56
xdotool mousemove --window "$window" 500 360 click 1
hover_check "the player list's Close, back" 400 484 200 44
xdotool key Escape
wait_colour 100 300 backdrop "the menu after the player list"

close_game "$GAME_PID"
code=0
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "dialogs e2e: passed"
