#!/usr/bin/env bash
# The level-screen widgets under Xvfb: the probe screen "UI/ListScreen.xml" (kept in the test tree and staged into
# this run's own data folder) drawn by the real engine on the GL device. The frames read back show the list's rows
# cut at the edges of its stencil window and its arrows switching as xdotool drags the rows and turns the wheel; a
# press that wiggles by 2 pixels still clicks a row, which opens a dialog that Escape closes in that frame. With a
# recording xdg-open first on PATH, a link button whose address holds a space (as no web address does) starts no
# opener; the other hands the opener exactly one argument, its address as the string table translates it into one
# full of shell syntax, and no shell ever runs it. Then the real program's player list: a player made, picked and
# deleted, after which Close, Cancel and Escape still leave the list.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/list_probe"
[ -x "$PROBE" ] || { echo "no list_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/textures/widgets/list_row.png" ] || { echo "no generated widget textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/UI/ListScreen.xml" ] || { echo "no list screen in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
export LIST_PROBE_FRAME="${LIST_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

# The probe reads the data folder beside itself: this run's copy of the end-to-end data, with a translation of the
# link's address into one that a shell would split and run.
stage_app "$PROBE"
# ${IFS} is a space to a shell, and a web address cannot hold a real one.
ADDRESS='https://example.com/a;b$(touch${IFS}x)'
sed -i "s|</Strings>|<s><text>https://example.com/more</text><translation>$ADDRESS</translation></s></Strings>|" \
    "$E2E_DATA/sys/strings.xml"
grep -qF "$ADDRESS" "$E2E_DATA/sys/strings.xml" || fail "strings not prepared"

# A recording opener first on PATH: it writes how many arguments it got and each of them, one a line.
FAKE="$E2E_DIR/bin"
mkdir -p "$FAKE"
OPENED="$E2E_DIR/opened"
cat >"$FAKE/xdg-open" <<SCRIPT
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do printf '%s\n' "\$a"; done; } >"$OPENED.part" && mv "$OPENED.part" "$OPENED"
SCRIPT
chmod +x "$FAKE/xdg-open"

# wait_line PATTERN [COUNT]: waits up to 10 s for COUNT lines (default 1) matching the pattern exactly.
wait_line() {
    local count=${2:-1}
    for _ in $(seq 1 100); do
        [ "$(grep -cx -- "$1" "$OUT")" -ge "$count" ] && return 0
        sleep 0.1
    done
    fail "no line \"$1\" (x$count)"
}
# events: how many events the probe has reported so far.
events() {
    grep -cE "^(scrolled -?[0-9]+|row [0-9]+|closed [0-9]+|url)$" "$OUT" || true
}
# settled: waits for the reading after the latest event and prints that event's number.
settled() {
    local n
    n=$(events)
    wait_line "sampled $n"
    echo "$n"
}
# expect EVENT POINT TEST: the colour read at the point after that event, as R G B in decimal, passes the test
# (an arithmetic expression over r, g and b).
expect() {
    local hex
    hex=$(grep "^sample $1 $2 " "$OUT" | tail -n 1 | awk '{print $4}' || true)
    [ -n "$hex" ] || fail "no sample of $2 after event $1"
    local r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
    (($3)) || fail "$2 after event $1 is $r $g $b, wanted $3"
}
ROW="g > 100 && b > 140"
NOROW="g < 80"
ARROW="r > 180 && g > 140 && b < 140"
NOARROW="!(r > 180 && g > 140 && b < 140)"
BADGE="r > 180 && g > 120 && b < 130"

cd "$E2E_DIR/cwd"
PATH="$FAKE:$PATH" "$STAGED" >"$OUT" 2>&1 &
GAME_PIDS=$!
window=$(wait_window "Colour Cascade") || fail "no window"
wait_line "ready"
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 700 80
wait_line "sampled 0"
# The counting text has counted to 12345 and shows it shortened.
wait_line "count 12K"

# At the top: the fifth row (y 438-502) crosses the window's bottom edge and shows only inside it; the first row
# starts at the top edge; only the down arrow shows.
expect 0 rowbottom_in "$ROW"
expect 0 rowbottom_out "$NOROW"
expect 0 rowtop_in "$ROW"
expect 0 rowtop_out "$NOROW"
expect 0 up "$NOARROW"
expect 0 down "$ARROW"

# A drag of the rows 150 pixels up: the third row (y 144-208) and the seventh (y 432-496) cross the edges and show only
# inside the window, both arrows show, and the release clicks no row.
xdotool mousemove --window "$window" 330 300
sleep 0.3
xdotool mousedown 1
# The press is taken where the cursor stands before it moves on.
sleep 0.2
for y in 280 250 220 190 160 150; do
    xdotool mousemove --window "$window" 330 "$y"
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
wait_line "scrolled 284"
n=$(settled)
expect "$n" up "$ARROW"
expect "$n" down "$ARROW"
expect "$n" rowtop_in "$ROW"
expect "$n" rowtop_out "$NOROW"
expect "$n" rowbottom_in "$ROW"
expect "$n" rowbottom_out "$NOROW"
grep -qE "^row " "$OUT" && fail "the drag clicked a row"

# Two wheel notches towards the user take the rows to their end: the up arrow alone; the fourth row (y 98-162)
# cut at the top edge.
xdotool mousemove --window "$window" 330 300
xdotool click 5
sleep 0.2
xdotool click 5
wait_line "scrolled 166"
n=$(settled)
expect "$n" up "$ARROW"
expect "$n" down "$NOARROW"
expect "$n" rowtop_in "$ROW"
expect "$n" rowtop_out "$NOROW"
expect "$n" dialog "!($BADGE)"

# A press on row 6 (y 314-378 now) that wiggles by 2 pixels before the release still clicks it; the dialog opens.
xdotool mousemove --window "$window" 330 346
sleep 0.3
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$window" 330 348
# The rows follow the 2 pixels.
wait_line "scrolled 168"
xdotool mouseup 1
wait_line "row 6"
wait_line "dialog shown"
n=$(settled)
expect "$n" dialog "$BADGE"

# Escape closes the dialog in the frame it arrives in; the next reading shows it gone.
xdotool key Escape
wait_line "closed [0-9]*"
escape=$(grep -m1 "^escape " "$OUT" | awk '{print $2}')
closed=$(grep -m1 "^closed " "$OUT" | awk '{print $2}')
[ -n "$escape" ] && [ "$closed" -le $((escape + 1)) ] || fail "Escape in frame $escape, closed in frame $closed"
n=$(settled)
expect "$n" dialog "!($BADGE)"

# The address with a space is refused with a log line and starts nothing.
xdotool mousemove --window "$window" 620 440
sleep 0.3
xdotool click 1
wait_line "url"
grep -qF 'Refused to open "https://example.com/a;b$(touch x)"' "$E2E_SYSLOG" || fail "no refusal in the log"
sleep 0.5
[ -e "$OPENED" ] && fail "the address with a space was handed to the opener"

# The other link button hands its translated address to the opener as one argument; no shell splits or runs it.
xdotool mousemove --window "$window" 620 520
sleep 0.3
xdotool click 1
wait_line "url" 2
for _ in $(seq 1 50); do
    [ -f "$OPENED" ] && break
    sleep 0.1
done
[ -f "$OPENED" ] || fail "the opener was not started"
[ "$(grep -c "Refused to open" "$E2E_SYSLOG")" -eq 1 ] || fail "the translated address was refused"
[ "$(sed -n 1p "$OPENED")" = "1" ] || fail "the opener got $(sed -n 1p "$OPENED") arguments: $(cat "$OPENED")"
[ "$(sed -n 2p "$OPENED")" = "$ADDRESS" ] || fail "the opener got \"$(sed -n 2p "$OPENED")\""
[ ! -e x ] && [ ! -e "$E2E_DIR/app/x" ] && [ ! -e "$E2E_DIR/x" ] || fail "a shell ran the address"

wmctrl -c "Colour Cascade"
code=0
wait_exit "$GAME_PIDS" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Error" "$OUT" && fail "the program reported an error"
grep -qF "Open url: $ADDRESS" "$E2E_SYSLOG" || fail "no \"Open url\" line in the log"

# ---- The player list of the real program. Change player, a new name, New player; Change player, that player
# picked, Delete, Yes: the list comes back, Close lights up under the pointer, and Close, Cancel and Escape each
# leave it (one round each), the player left being the current one. The game runs on this run's data, without
# logos; each wait is on a colour the program must show, and the rounds end on the menu's own colours. ----
cp "$GAME" "$E2E_DIR/app/"
GAME="$E2E_DIR/app/$(basename "$GAME")"
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
yellow() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R > 200 && G > 200 && B < 110)); }
backdrop() { colour_near "$1" 1F194A 12; }
dimmed() { [[ "$1" =~ ^[0-9A-F]{6}$ ]] && channels "$1" && ((R < 20 && G < 17 && B < 45 && B > G)); }
# origin: the window's client area on the screen, as "X Y" (xdotool's geometry counts the frame's title bar twice).
origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    END { print x, y }'; }
# wait_colour X Y TEST LABEL: waits up to 10 s until the window's point passes the test.
wait_colour() {
    local c="" ox oy
    read -r ox oy < <(origin)
    for _ in $(seq 1 100); do
        c=$(screen_pixel $((ox + $1)) $((oy + $2)) 2>/dev/null || echo none)
        $3 "$c" && return 0
        sleep 0.1
    done
    save_screen "$E2E_BUILD/list_e2e_failed.png" 2>/dev/null || true
    fail "$4: the point $1,$2 is $c"
}
# lit LABEL CX CY W H: the pointer rests on the button and its caption turns yellow inside it, which only an
# enabled button does; waits up to 10 s.
lit() {
    local X Y points=() x y
    xdotool mousemove --window "$window" "$2" "$3"
    read -r X Y < <(origin)
    for ((y = $3 - $5 / 2 + 2; y <= $3 + $5 / 2 - 2; y += 3)); do
        for ((x = $2 - $4 / 2 + 2; x <= $2 + $4 / 2 - 2; x += 3)); do points+=("$((X + x)),$((Y + y))"); done
    done
    for _ in $(seq 1 100); do
        while read -r c; do yellow "$c" && return 0; done < <("$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "${points[@]}")
        sleep 0.1
    done
    save_screen "$E2E_BUILD/list_e2e_failed.png" 2>/dev/null || true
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
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "the game's exit code $code"
echo "list e2e: passed"
