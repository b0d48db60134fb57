#!/usr/bin/env bash
# The whole game as a player meets it, in the real program on the GL device with OpenAL Soft's null output and a
# fresh user folder, every step waiting for its frame (read back from the X server) and leaving it as a PNG in the
# build folder (finale_e2e_<step>.png):
# - the logos, skipped by clicks from the first frame on, then the main menu, where a typed name makes the player;
# - Play: the introduction comics; Next moves it on, Skip ends it and the first level starts;
# - the level's start counter, then moves until the finish panel: each move reads the board from the frame (the
#   item colour at each cell), picks a swap that lines up three and clicks it;
# - the finish panel's hearts button leads to the shop, where the paid stage drops on the first building (the
#   profile holds it raised); a cottage is bought; the menu button leads to the main menu; Exit asks, and Yes ends the program
#   with code 0, the recording "xdg-open" first on PATH having been called once, then, with the example address of
#   "play.url";
# - a restart goes to the menu without asking for a name, Play goes straight to the shop with the stage and the
#   cottage as they were, and the player's stars, stage and cottage are saved as left.
# It also reports the engine's frame figures (KAVORIM_FRAME_LOG): the start to the main menu against the start to
# the first presented frame, and the level's frame work, idle and while items fall, against the main menu's.
GAME=$1
source "$(dirname "$0")/xsession.sh"
MOVE="$(cd "$(dirname "$0")" && pwd)/finale/boardMove.py"
command -v python3 >/dev/null || exit 77
ART="$E2E_BUILD/finale_e2e"
rm -f "$ART"_*.png

mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_DIR/opened.txt" >"$E2E_DIR/bin/xdg-open"
chmod +x "$E2E_DIR/bin/xdg-open"
export PATH="$E2E_DIR/bin:$PATH"
export KAVORIM_FRAME_LOG="$E2E_DIR/frames.log"

fail() {
    echo "FAIL: $*"
    save_screen "$ART"_failed.png 2>/dev/null || true
    cat "$E2E_DIR/game.out"
    exit 1
}
now() { date +%s.%N; }
colour() { window_pixel "$window" "$1" "$2" 2>/dev/null || echo none; }
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
green() { [ "$1" != none ] && channels "$1" && ((G > R + 30 && G > B + 30)); }
golden() { [ "$1" != none ] && channels "$1" && ((R > 180 && G > 150 && B < 140)); }
# The face of the green hearts button, right of its caption.
hearts_face() { [ "$1" != none ] && channels "$1" && ((G > R + 50 && G > B + 50)); }
backdrop() { [ "$1" != none ] && colour_near "$1" 1F194A 12; }
# The backdrop as it is, or dimmed under the veil of a dialog over the menu (the first run's name dialog).
menu_backdrop() {
    backdrop "$1" && return 0
    [[ "$1" =~ ^[0-9A-F]{6}$ ]] || return 1
    local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
    ((r < 20 && g < 17 && b < 45 && b > g))
}
# The shop: its green hearts button under its evening sky.
# The sky is read left of the enemy's speech box, which shows while the cursor rests on the cloud.
shop_up() { hearts_face "$(colour 744 520)" && colour_near "$(colour 300 100)" 644255 24; }
# wait_shop LABEL: waits up to 15 s for the shop.
wait_shop() {
    for _ in $(seq 1 300); do
        shop_up && { echo "frame: $1"; return 0; }
        sleep 0.05
    done
    fail "$1: no shop (sky $(colour 300 100), button $(colour 744 520))"
}
not_backdrop() { [ "$1" != none ] && ! colour_near "$1" 1F194A 12; }
# wait_colour X Y TEST LABEL [SECONDS]: waits until the point's colour passes the test.
wait_colour() {
    local c=""
    for _ in $(seq 1 $((${5:-10} * 20))); do
        c=$(colour "$1" "$2")
        if $3 "$c"; then
            echo "frame: $4 at $1,$2 is $c"
            return 0
        fi
        sleep 0.05
    done
    fail "$4: the point $1,$2 is $c"
}
# shot NAME: the frame on screen now, kept as a build artefact.
shot() { save_screen "${ART}_$1.png" && echo "saved ${ART}_$1.png"; }
# click_at X Y: the cursor rests on the point before the click, so the button under it is hovered.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
# The tips of the shop and the level come as a navy window with a green OK button at the middle of the screen.
tip_up() { green "$(colour 400 323)" && channels "$(colour 400 270)" && ((B > R + 40 && B > G + 20)); }
# dismiss_tips SECONDS: answers the tips that show up within the time.
dismiss_tips() {
    for _ in $(seq 1 $((${1:-2} * 5))); do
        if tip_up; then
            echo "frame: a tip, closed with its OK button"
            click_at 400 323
            sleep 0.8
        fi
        sleep 0.2
    done
}
# profile_value NAME: the value the player's profile holds for the name.
profile_value() {
    local file
    file=$(find "$XDG_DATA_HOME/ColourCascade/profiles" -name '0*.xml' | head -n 1)
    iconv -f UTF-16LE -t UTF-8 "$file" | grep -o "Name=\"$1\" Val=\"[^\"]*\"" | sed 's/.*Val="//; s/"$//'
}
# frames FROM TO: "<count> <median work ms>" of the drawn frames in the time span.
frames() {
    python3 - "$E2E_DIR/frames.log" "$1" "$2" <<'PY'
import statistics, sys
path, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
work = []
for line in open(path):
    parts = line.split()
    if len(parts) == 3 and start <= float(parts[0]) <= end and parts[2] == "1":
        work.append(float(parts[1]))
print(len(work), round(statistics.median(work), 3) if work else "nan")
PY
}

cd "$E2E_DIR/cwd"

# ---- The first run ----
started=$(now)
start_game
# A loaded machine may take its time to show the window.
window=$(wait_window "Colour Cascade" || wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
# The logos, clicked away from the first frame on (the first logo stays its time whatever comes).
menu_seen=""
for _ in $(seq 1 300); do
    if menu_backdrop "$(colour 100 300)" && menu_backdrop "$(colour 100 100)"; then
        menu_seen=$(now)
        break
    fi
    xdotool mousemove --window "$window" 600 500 click 1 2>/dev/null || true
    sleep 0.05
done
[ -n "$menu_seen" ] || fail "the logos never gave way to the main menu"
echo "frame: the main menu's backdrop"
first_frame=$(awk '$3 == "1" { print $1; exit }' "$E2E_DIR/frames.log")

# The first run asks for a name: a typed one makes the player.
wait_colour 400 370 not_backdrop "the name dialog's OK button" 5
shot 01_name
sleep 0.3
xdotool type --window "$window" --delay 80 "Tess"
sleep 0.3
xdotool key --window "$window" Return
named() { iconv -f UTF-16LE -t UTF-8 "$XDG_DATA_HOME/ColourCascade/profiles/profiles.xml" 2>/dev/null | grep -q 'Name="Tess"'; }
for _ in $(seq 1 50); do
    named && break
    sleep 0.1
done
named || fail "the typed name is not in the player list"
wait_colour 400 370 backdrop "the main menu without the dialog" 5
menu_idle_from=$(now)
sleep 2
menu_idle_to=$(now)
shot 02_menu

# Play: the introduction comics, its Next button green at the bottom right. Each scene lasts seconds, so the
# clicks follow the frames at once.
click_at 620 200
wait_colour 710 574 green "the comics' Next button" 20
shot 03_intro
click_at 710 574
sleep 0.3
shot 04_intro_next
# Skip ends the comics; the first level comes.
if green "$(colour 90 574)"; then
    echo "frame: the introduction after Next"
    click_at 90 574
else
    # On a loaded machine the click can land as the first scene ends by itself: the scene's end and Next then
    # both move the target on, past the last scene, and the comics ends (as Next during a switch does).
    echo "NOTE: Next came as the first scene ended, and the introduction ended with it"
fi
# The level: the start counter over the board, then a board that plays.
for _ in $(seq 1 200); do
    green "$(colour 90 574)" || break
    sleep 0.05
done
shop_up && fail "the shop came after the introduction, not the first level"
sleep 1
shot 06_start_counter
eval "$(xdotool getwindowgeometry --shell "$window")"
# The board is ready when every cell reads as an item or an empty cell two reads in a row.
board=""
for _ in $(seq 1 80); do
    a=$(python3 "$MOVE" "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "$X" "$Y" 2>&1 >/dev/null)
    sleep 0.4
    b=$(python3 "$MOVE" "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "$X" "$Y" 2>&1 >/dev/null)
    if [ "$a" = "$b" ] && [ "$(echo "$a" | tr -cd '.' | wc -c)" -le 8 ]; then
        board=$a
        break
    fi
done
[ -n "$board" ] || fail "the board never settled"
dismiss_tips 2
level_idle_from=$(now)
sleep 2
level_idle_to=$(now)
shot 07_board
echo "the board:"
echo "$board"

# Moves until the finish panel: its middle sun (gold, or white where its glow lies) over its dark green inside.
sunlit() { [ "$1" != none ] && channels "$1" && ((R > 180 && G > 150)); }
finish_up() { sunlit "$(colour 480 208)" && channels "$(colour 300 420)" && ((G > R && G > B && G < 80)); }
fall_from=""
fall_to=""
moves=0
for _ in $(seq 1 30); do
    finish_up && break
    dismiss_tips 1
    finish_up && break
    xdotool mousemove --window "$window" 30 30
    sleep 0.4
    read -r c1 r1 c2 r2 x1 y1 x2 y2 < <(python3 "$MOVE" "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "$X" "$Y" 2>/dev/null)
    if [ "$c1" = none ]; then
        sleep 1
        continue
    fi
    echo "move: ($c1,$r1) with ($c2,$r2)"
    click_at "$x1" "$y1"
    sleep 0.2
    click_at "$x2" "$y2"
    # The pointer leaves the board, as a player's hand does, so no help cloud opens over the next move's pieces.
    xdotool mousemove --window "$window" 30 30
    moves=$((moves + 1))
    if [ -z "$fall_from" ]; then
        fall_from=$(now)
        sleep 1.2
        fall_to=$(now)
        shot 08_falling
    fi
    for _ in $(seq 1 25); do
        finish_up && break
        sleep 0.1
    done
done
finish_up || fail "no finish panel after $moves moves"
echo "frame: the finish panel after $moves moves"
sleep 1.5
shot 09_finish

# On to the shop: the paid stage drops on the first building.
click_at 660 540
wait_shop "the shop"
sleep 2
dismiss_tips 3
stage_after=$(colour 108 346)
house_before=$(colour 120 415)
echo "frame: the first building's stage $stage_after"
shot 10_stage
stars_before_house=$(profile_value pi_Stars)

# A cottage bought: its build button opens the panel, the price button buys it and the cottage goes.
click_at 120 452
wait_colour 319 320 green "the house panel's price button" 5
shot 11_house_panel
click_at 319 320
for _ in $(seq 1 60); do
    [ "$(colour 120 415)" != "$house_before" ] && break
    sleep 0.1
done
sleep 1.5
dismiss_tips 3
house_after=$(colour 120 415)
[ "$house_after" != "$house_before" ] || fail "the cottage was not bought"
shot 12_house
# The menu button leads to the main menu.
click_at 76 556
wait_colour 100 300 backdrop "the main menu again" 10
sleep 0.5
shot 13_menu
[ ! -f "$E2E_DIR/opened.txt" ] || fail "an address was opened before the exit: $(cat "$E2E_DIR/opened.txt")"

# Exit asks; Yes ends the program with code 0 and hands "play.url"'s address over once.
click_at 690 568
wait_colour 240 352 green "the exit question's Yes button" 5
shot 14_exit_question
click_at 298 340
code=0
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
[ "$(cat "$E2E_DIR/opened.txt" 2>/dev/null)" = "https://example.com/colour-cascade/" ] \
    || fail "the handler was given: $(cat "$E2E_DIR/opened.txt" 2>/dev/null)"
stars=$(profile_value pi_Stars)
stage=$(profile_value gp_CurrentStage)
cottage=$(profile_value gp_HouseBuilded_0)
echo "saved: stars $stars (were $stars_before_house before the cottage), stage $stage, cottage $cottage"
[ "$stage" -ge 1 ] || fail "no stage saved"
[ "$(profile_value gp_LastPyramidStage)" -ge 1 ] || fail "no stage raised on the first building"
[ "$cottage" = 1 ] || fail "the cottage was not saved"
[ "$stars" -lt "$stars_before_house" ] || fail "the cottage cost no stars"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"

# ---- The restart ----
cp "$E2E_DIR/frames.log" "$E2E_DIR/frames-first.log"
start_game
window=$(wait_window "Colour Cascade" || wait_window "Colour Cascade") || fail "no window on the restart"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
for _ in $(seq 1 300); do
    backdrop "$(colour 100 300)" && backdrop "$(colour 100 100)" && break
    xdotool mousemove --window "$window" 600 500 click 1 2>/dev/null || true
    sleep 0.05
done
wait_colour 100 300 backdrop "the main menu on the restart" 5
sleep 1
backdrop "$(colour 400 370)" || fail "the restart asked for a name again"
shot 15_restart_menu
click_at 620 200
wait_shop "the shop straight after Play"
sleep 2
dismiss_tips 3
shot 16_restart_shop
[ "$(colour 108 346)" = "$stage_after" ] || fail "the stage is not there after the restart ($(colour 108 346))"
[ "$(colour 120 415)" = "$house_after" ] || fail "the cottage stands again after the restart"
close_game "$GAME_PID"
code=0
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code after the restart"
[ "$(profile_value pi_Stars)" = "$stars" ] || fail "the stars changed over the restart: $(profile_value pi_Stars)"
[ "$(profile_value gp_CurrentStage)" = "$stage" ] || fail "the stage changed over the restart"
[ "$(profile_value gp_HouseBuilded_0)" = 1 ] || fail "the cottage was lost over the restart"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"

# ---- The frame figures (reported; the run does not depend on them) ----
cp "$E2E_DIR/frames-first.log" "$E2E_DIR/frames.log"
to_first=$(awk "BEGIN { print $first_frame - $started }")
to_menu=$(awk "BEGIN { print $menu_seen - $started }")
read -r n_menu menu_ms < <(frames "$menu_idle_from" "$menu_idle_to")
read -r n_idle idle_ms < <(frames "$level_idle_from" "$level_idle_to")
read -r n_fall fall_ms < <(frames "$fall_from" "$fall_to")
printf 'figures: start to first presented frame %.2f s, start to main menu %.2f s (%.1fx)\n' \
    "$to_first" "$to_menu" "$(awk "BEGIN { print $to_menu / $to_first }")"
echo "figures: frame work, median of drawn frames: main menu $menu_ms ms ($n_menu frames)," \
    "level idle $idle_ms ms ($n_idle), items falling $fall_ms ms ($n_fall)"
echo "finale e2e: passed"
