#!/usr/bin/env bash
# A level in the real program under Xvfb: the probe runs the program's own start and release and starts the level
# module for the current player. At each rest of the board the probe logs the grid, the score, the moves left and a
# possible move; xdotool plays the move, and at the next rest the score has risen and one move is gone. The first run
# plays one move of the last stage of the story, whose aim lies far: Escape opens the pause menu and its Resume button brings the
# level back; closing the window mid-level (the exit question answered Yes) saves the level, and the program started
# again continues it on the same board with the same score and moves. The third run, with the save gone, plays the
# first stage on to the win: the finish panel counts the result and lights its suns (the screen shows the first sun's
# bright fill, the gold ring of its rays and the dark panel past their points where the probe says they stand), and
# the player's file afterwards holds the raised score, stars and completed levels.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/level_probe"
[ -x "$PROBE" ] || { echo "no level_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/Game/Game.xml" ] || { echo "no level layout in $E2E_DATA"; exit 1; }
# The first two runs need a level that one move cannot win: a cascade of combos and long matches on the last
# stage can reach its shipped win score in one move. The probe runs from a copy whose last stage aims far higher.
stage_last_aim "$PROBE" 900000
PROBE="$STAGED"
export LEVEL_PROBE_FRAME="${LEVEL_PROBE_FRAME:-$E2E_DIR/frame.png}"

fail() {
    echo "FAIL: $*"
    for out in "$E2E_DIR"/probe*.out; do
        echo "---- $out"
        cat "$out" 2>/dev/null
    done
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

# wait_line PATTERN: waits up to 90 s for a line of the current run matching the pattern exactly.
wait_line() {
    for _ in $(seq 1 900); do
        grep -qx -- "$1" "$OUT" && return 0
        grep -qx "released" "$OUT" && fail "the probe ended before \"$1\""
        sleep 0.1
    done
    fail "no line \"$1\""
}

# value KIND N: the number the probe logged on its line "KIND N value".
value() { awk -v k="$1" -v n="$2" '$1 == k && $2 == n {print $3}' "$OUT"; }

# grid N: the grid the probe logged at rest N.
grid() { sed -n "/^grid $1\$/,+8p" "$OUT" | tail -n 8; }

client_origin() {
    local X Y SCREEN WINDOW
    xdotool mousemove --window "$window" 0 0
    eval "$(xdotool getmouselocation --shell)"
    OX=$X
    OY=$Y
}

click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 0.4
}

# play N: plays the move logged at rest N; the pointer then leaves the board.
play() {
    local x1 y1 x2 y2
    read -r _ _ x1 y1 x2 y2 < <(grep "^move $1 " "$OUT")
    [ -n "${y2:-}" ] || fail "no move logged at rest $1"
    click "$x1" "$y1"
    click "$x2" "$y2"
    xdotool mousemove --window "$window" 5 5
}

# start_probe NAME: starts the probe with its output in $E2E_DIR/NAME.out and waits for its window.
start_probe() {
    OUT="$E2E_DIR/$1.out"
    "$PROBE" >"$OUT" 2>&1 &
    PROBE_PID=$!
    GAME_PIDS="${GAME_PIDS:-} $PROBE_PID"
    window=$(wait_window "Colour Cascade") || fail "no window"
    wait_line "idle 1"
    xdotool windowactivate --sync "$window"
    client_origin
}

cd "$E2E_DIR/cwd"

# The first run: one move, a pause and its resume, then the window is closed mid-level.
export LEVEL_PROBE_STAGE="3 11"
start_probe probe1
play 1
wait_line "idle 2"
s0=$(value score 1); s1=$(value score 2)
m0=$(value moves 1); m1=$(value moves 2)
echo "move 1: score $s0 -> $s1, moves $m0 -> $m1"
[ "$s1" -gt "$s0" ] || fail "the score did not rise after the move"
[ "$m1" -eq $((m0 - 1)) ] || fail "the move took $((m0 - m1)) moves"
xdotool key Escape
wait_line "paused"
# The pause menu's Resume button.
click 400 220
wait_line "resumed"
wait_line "idle 3"
[ "$(value moves 3)" -eq "$m1" ] || fail "the pause changed the moves"
last=$(grid 3)
score=$(value score 3)
moves=$(value moves 3)
close_game "$PROBE_PID"
code=0
wait_exit "$PROBE_PID" 30 || code=$?
[ "$code" -eq 0 ] || fail "the first run ended with $code"
grep -qx "released" "$OUT" || fail "the first run did not release"
save=$(find "$XDG_DATA_HOME" -name "*.save" | head -n 1)
[ -n "$save" ] || fail "no level saved on closing"
echo "saved: $save ($(stat -c %s "$save") bytes)"

# The second run continues the same board with the same score and moves.
start_probe probe2
[ "$(grid 1)" = "$last" ] || fail "the continued board differs: $(grid 1) instead of $last"
[ "$(value score 1)" -eq "$score" ] || fail "the continued score is $(value score 1), not $score"
[ "$(value moves 1)" -eq "$moves" ] || fail "the continued moves are $(value moves 1), not $moves"
echo "continued: score $score, moves $moves"
close_game "$PROBE_PID"
code=0
wait_exit "$PROBE_PID" 30 || code=$?
[ "$code" -eq 0 ] || fail "the second run ended with $code"

# The third run: a new level of the first stage, played on to the win.
rm -f "$save"
export LEVEL_PROBE_STAGE="0 0"
start_probe probe3
n=1
while ! grep -q "^finished " "$OUT"; do
    [ "$n" -le 40 ] || fail "no win in 40 moves"
    play "$n"
    for _ in $(seq 1 600); do
        grep -qx "idle $((n + 1))" "$OUT" && break
        grep -q "^finished " "$OUT" && break
        grep -qx "released" "$OUT" && fail "the probe ended during play"
        sleep 0.1
    done
    n=$((n + 1))
done
echo "won after $((n - 1)) more moves: $(grep '^finished ' "$OUT")"
read -r _ sx sy < <(grep "^sun " "$OUT" | head -n 1)
read -r _ rx ry < <(grep "^sunring " "$OUT" | head -n 1)
read -r _ bx by < <(grep "^sunbeyond " "$OUT" | head -n 1)
[ -n "${sy:-}" ] && [ -n "${ry:-}" ] && [ -n "${by:-}" ] || fail "no sun lit"
# rgb RRGGBB: the colour's channels as "R G B".
rgb() { echo "$((16#${1:0:2})) $((16#${1:2:2})) $((16#${1:4:2}))"; }
fill=$(screen_pixel $((OX + sx)) $((OY + sy)))
ring=$(screen_pixel $((OX + rx)) $((OY + ry)))
beyond=$(screen_pixel $((OX + bx)) $((OY + by)))
echo "sun: fill at $sx,$sy shows $fill, ring at $rx,$ry shows $ring, beyond it at $bx,$by $beyond"
read -r fr fg fb < <(rgb "$fill")
read -r rr rg rb < <(rgb "$ring")
read -r br bg bb < <(rgb "$beyond")
# The fill: the sun's gold, brightened to white at its heart by its glow.
[ "$fr" -ge 220 ] && [ "$fg" -ge 180 ] || fail "the sun's fill at $sx,$sy shows $fill, not a lit sun"
# The ring of rays round it: gold, which the pulsing glow brightens toward a pale yellow but never to white, and no
# brighter than the fill.
[ "$rr" -ge 220 ] && [ "$rg" -ge 170 ] && [ $((rg - rb)) -ge 60 ] ||
    fail "the sun's ring at $rx,$ry shows $ring, not its gold"
[ $((fr + fg + fb)) -ge $((rr + rg + rb)) ] || fail "the sun's fill ($fill) is darker than its ring ($ring)"
# Past the rays' points the panel shows, much darker: the sun stands where the probe says, at its size.
[ $((br + bg + bb)) -le 300 ] || fail "past the sun's rays at $bx,$by the screen shows $beyond, not the panel"
close_game "$PROBE_PID"
code=0
wait_exit "$PROBE_PID" 30 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "the third run ended with $code"
grep -q "Error" "$E2E_DIR"/probe*.out && fail "the program reported an error"

# The player's file: the finished level raised the score, the stars and the count of completed levels.
player=$(find "$XDG_DATA_HOME" -path '*profiles*' -type f ! -name '*.save' ! -name 'profiles.xml' | head -n 1)
[ -n "$player" ] || fail "no player's file"
for key in pi_Scores pi_Stars gp_LevelsComplete; do
    # The file is wide text: its zero bytes are dropped before it is read.
    line=$(tr -d '\000' <"$player" | LC_ALL=C grep -ao -- "Name=\"$key\" Val=\"[0-9]*\"" | head -n 1 || true)
    number=$(echo "$line" | LC_ALL=C sed -E 's/.*Val="([0-9]*)"/\1/')
    echo "$key: $number"
    [ -n "$number" ] && [ "$number" -gt 0 ] || fail "the player's $key was not raised in $player ($line)"
done
echo "level e2e: passed"
