#!/usr/bin/env bash
# The level-screen widgets under Xvfb, driven frame by frame: the probe screen "UI/ListScreen.xml" (kept in the test
# tree and staged into this run's own data folder) drawn by the real engine on the GL device. The frames read back
# show the list's rows cut at the edges of its stencil window and its arrows switching as xdotool drags the rows and
# turns the wheel; a press that wiggles by 2 pixels still clicks a row, which opens a dialog that Escape closes in
# that frame. With a recording xdg-open first on PATH, a link button whose address holds a space (as no web address
# does) starts no opener; the other hands the opener exactly one argument, its address as the string table
# translates it into one full of shell syntax, and no shell ever runs it.
GAME=$1
source "$(dirname "$0")/xsession.sh"
DRIVER="$E2E_BUILD/list_probe"
[ -x "$DRIVER" ] || { echo "no list_probe in $E2E_BUILD"; exit 77; }
[ -f "$E2E_DATA/textures/widgets/list_row.png" ] || { echo "no generated widget textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/UI/ListScreen.xml" ] || { echo "no list screen in $E2E_DATA"; exit 1; }

# The probe reads the data folder beside itself: this run's copy of the end-to-end data, with a translation of the
# link's address into one that a shell would split and run.
stage_app "$DRIVER"
# ${IFS} is a space to a shell, and a web address cannot hold a real one.
ADDRESS='https://example.com/a;b$(touch${IFS}x)'
sed -i "s|</Strings>|<s><text>https://example.com/more</text><translation>$ADDRESS</translation></s></Strings>|" \
    "$E2E_DATA/sys/strings.xml"
grep -qF "$ADDRESS" "$E2E_DATA/sys/strings.xml" || fail "strings not prepared"

# A recording opener first on PATH: it writes how many arguments it got and each of them, one a line, and counts its
# calls.
FAKE="$E2E_DIR/bin"
mkdir -p "$FAKE"
OPENED="$E2E_DIR/opened"
cat >"$FAKE/xdg-open" <<SCRIPT
#!/bin/sh
echo call >>"$OPENED.calls"
{ echo "\$#"; for a in "\$@"; do printf '%s\n' "\$a"; done; } >"$OPENED.part" && mv "$OPENED.part" "$OPENED"
SCRIPT
chmod +x "$FAKE/xdg-open"

# happenings: how many events of the list's own kinds the probe has recorded so far.
happenings() {
    events | grep -cE "^(scrolled -?[0-9]+|row [0-9]+|closed [0-9]+|url)$" || true
}
# settled: waits for the reading after the latest happening and prints that happening's number.
settled() {
    local n
    n=$(happenings)
    wait_event "sampled $n"
    echo "$n"
}
# check EVENT POINT TEST: the colour read at the point after that happening, as R G B in decimal, passes the test
# (an arithmetic expression over r, g and b).
check() {
    local hex
    hex=$(events | grep "^sample $1 $2 " | tail -n 1 | awk '{print $4}' || true)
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
PATH="$FAKE:$PATH" start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window"
point 700 80
wait_event "sampled 0"
# The counting text has counted to 12345 and shows it shortened.
wait_event "count 12K"

# At the top: the fifth row (y 438-502) crosses the window's bottom edge and shows only inside it; the first row
# starts at the top edge; only the down arrow shows.
check 0 rowbottom_in "$ROW"
check 0 rowbottom_out "$NOROW"
check 0 rowtop_in "$ROW"
check 0 rowtop_out "$NOROW"
check 0 up "$NOARROW"
check 0 down "$ARROW"

# A drag of the rows 150 pixels up: the third row (y 144-208) and the seventh (y 432-496) cross the edges and show only
# inside the window, both arrows show, and the release clicks no row. Each move is taken in before the next.
press 330 300
for y in 280 250 220 190 160 150; do point 330 "$y"; done
release
wait_event "scrolled 284"
n=$(settled)
check "$n" up "$ARROW"
check "$n" down "$ARROW"
check "$n" rowtop_in "$ROW"
check "$n" rowtop_out "$NOROW"
check "$n" rowbottom_in "$ROW"
check "$n" rowbottom_out "$NOROW"
events | grep -qE "^row " && fail "the drag clicked a row"

# Two wheel notches towards the user take the rows to their end: the up arrow alone; the fourth row (y 98-162)
# cut at the top edge.
point 330 300
mouse_click 5
mouse_click 5
wait_event "scrolled 166"
n=$(settled)
check "$n" up "$ARROW"
check "$n" down "$NOARROW"
check "$n" rowtop_in "$ROW"
check "$n" rowtop_out "$NOROW"
check "$n" dialog "!($BADGE)"

# A press on row 6 (y 314-378 now) that wiggles by 2 pixels before the release still clicks it; the dialog opens.
press 330 346
point 330 348
# The rows follow the 2 pixels.
wait_event "scrolled 168"
release
wait_event "row 6"
wait_event "dialog shown"
n=$(settled)
check "$n" dialog "$BADGE"

# Escape closes the dialog in the frame it arrives in; the next reading shows it gone.
key Escape
wait_event "closed [0-9]*"
escape=$(events | grep -m1 "^escape " | awk '{print $2}')
closed=$(events | grep -m1 "^closed " | awk '{print $2}')
[ -n "$escape" ] && [ "$closed" -le $((escape + 1)) ] || fail "Escape in frame $escape, closed in frame $closed"
n=$(settled)
check "$n" dialog "!($BADGE)"

# The address with a space is refused with a log line and starts nothing.
point 620 440
mouse_click 1
wait_event "url"
grep -qF 'Refused to open "https://example.com/a;b$(touch x)"' "$E2E_SYSLOG" || fail "no refusal in the log"
frames 30

# The other link button hands its translated address to the opener as one argument; no shell splits or runs it.
point 620 520
mouse_click 1
wait_events "url" 2
for _ in $(seq 1 1200); do
    [ -f "$OPENED" ] && break
    sleep 0.1
done
[ -f "$OPENED" ] || fail "the opener was not started"
close_window
[ "$(grep -c "Refused to open" "$E2E_SYSLOG")" -eq 1 ] || fail "the translated address was refused"
[ "$(sed -n 1p "$OPENED")" = "1" ] || fail "the opener got $(sed -n 1p "$OPENED") arguments: $(cat "$OPENED")"
[ "$(sed -n 2p "$OPENED")" = "$ADDRESS" ] || fail "the opener got \"$(sed -n 2p "$OPENED")\""
# Only the second address ever reached the opener: the one with a space was handed to it at no time.
[ "$(wc -l <"$OPENED.calls")" -eq 1 ] || fail "the opener was called $(wc -l <"$OPENED.calls") times"
[ ! -e x ] && [ ! -e "$E2E_DIR/app/x" ] && [ ! -e "$E2E_DIR/x" ] || fail "a shell ran the address"
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
grep -qF "Open url: $ADDRESS" "$E2E_SYSLOG" || fail "no \"Open url\" line in the log"
echo "list e2e: passed"
