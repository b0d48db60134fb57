#!/usr/bin/env bash
# The whole game as a player meets it, driven frame by frame on the GL device with OpenAL Soft's null output and a
# fresh user folder, every step waiting for the game's state and leaving its frame as a PNG in the build folder
# (finale_e2e_<step>.png):
# - the logos, skipped by clicks, then the main menu, where a typed name makes the player;
# - Play: the introduction comics; Next moves it on, Skip ends it and the first level starts;
# - the level's start counter, then moves until the finish panel: each move is read from
#   the board's state, a swap that lines up three, and its two pieces are clicked;
# - the finish panel's hearts button leads to the shop, where the paid stage lands on the first building; a
#   cottage is bought; the menu button leads to the main menu; Exit asks, and Yes ends the program with code 0,
#   the recording "xdg-open" first on PATH having been called once, then, with the example address of "play.url";
# - a restart goes to the menu without asking for a name, Play goes straight to the shop with the stage and the
#   cottage as they were, and the player's stars, stage and cottage are saved as left.
# It also reports the frame figures of the driver's frame log: the start to the main menu against the start to the
# first presented frame, and the level's frame work, idle and while items fall, against the main menu's.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
command -v python3 >/dev/null || exit 77
ART="$E2E_BUILD/finale_e2e"
rm -f "$ART"_*.png

mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$E2E_DIR/opened.txt" >"$E2E_DIR/bin/xdg-open"
chmod +x "$E2E_DIR/bin/xdg-open"
export PATH="$E2E_DIR/bin:$PATH"

now() { date +%s.%N; }
# figures FROM TO: "<count> <median work ms>" of the drawn frames after frame FROM up to frame TO of the log.
figures() {
    python3 - "$E2E_DIR/frames-first.log" "$1" "$2" <<'PY'
import statistics, sys
path, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
work = []
for number, line in enumerate(open(path)):
    parts = line.split()
    if first < number <= last and len(parts) == 3 and parts[2] == "1":
        work.append(float(parts[1]))
print(len(work), round(statistics.median(work), 3) if work else "nan")
PY
}

cd "$E2E_DIR/cwd"

# ---- The first run ----
started=$(now)
start_driver --frame-log "$E2E_DIR/frames.log"
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
skip_logos
menu_seen=$(now)
first_frame=$(awk '$3 == "1" { print $1; exit }' "$E2E_DIR/frames.log")

# The first run asks for a name: a typed one makes the player.
wait_state 600 "^views .*cNewProfile( |$)" "the name dialog"
shot 01_name
type_text "Tess"
key Return
wait_state 600 "!cNewProfile && ^player Tess " "the player Tess"
named() { iconv -f UTF-16LE -t UTF-8 "$PROFILES/profiles.xml" 2>/dev/null | grep -q 'Name="Tess"'; }
named || fail "the typed name is not in the player list"
wait_state 600 "^views .*cMainMenu( |$)" "the main menu without the dialog"
menu_idle_from=$(frame_now)
frames 120
menu_idle_to=$(frame_now)
shot 02_menu

# Play: the introduction comics; Next moves it on, Skip ends it and the first level starts.
click_button play
wait_state 1200 "^module comics Running && ^button next " "the comics' Next button"
shot 03_intro
state
scene=$(state_line comics)
# The first Next runs the scene to its caption, the second turns the page.
click_button next
wait_state 600 "^comics 0 scene 0 .*caption shown 1\.00 && !^comics .* fast" "the caption come up by Next"
click_button next
wait_state 600 "^comics 0 .*target [1-9]" "the introduction moved on by Next"
state
echo "the introduction: $scene, then $(state_line comics)"
shot 04_intro_next
wait_state 600 "^button skip " "the comics' Skip button"
click_button skip

# The first level: the start counter over the board, then a board that plays.
wait_state 1200 "^module (game|shop) Running" "the module after the introduction"
state
[[ "$(state_line module)" == "game "* ]] || fail "the introduction led to $(state_line module), not the first level"
frames 60
shot 06_start_counter
wait_state 6000 "^board playing rest" "the board at rest"
dismiss_tips 120
level_idle_from=$(frame_now)
frames 120
level_idle_to=$(frame_now)
shot 07_board
state
echo "the board: $(state_line grid)"

# The first move, with the frames of the falling items kept for the figures; then moves until the finish panel.
play_move || fail "the first board offers no move"
fall_from=$(frame_now)
frames 72
fall_to=$(frame_now)
shot 08_falling
play_to_finish 40
state
echo "frame: the finish panel ($(state_line board))"
frames 90
shot 09_finish

# On to the shop: the paid stage lands on the first building.
click_button hearts
wait_state 1200 "^module shop Running && ^shop (.* )?pending 0 " "the shop, its paid stage landed"
dismiss_tips 180
shot 05_shop
state
stage_after=$(state_line shop | awk '{print $4}')
houses_before=$(state_line shop | awk '{print $8}')
[ "${stage_after%/*}" -ge 1 ] || fail "no stage landed on the first building ($stage_after)"
echo "the shop: $(state_line shop)"
shot 10_stage
stars_before_house=$(profile_value pi_Stars)

# A cottage bought: its build button opens the panel, the price button buys it and the cottage goes.
click_button house0
wait_state 600 "^views .*cHousePanel( |$)" "the house panel"
shot 11_house_panel
click_button yes
wait_state 600 "^shop .* houses 1" "the cottage bought"
dismiss_tips 180
state
houses_after=$(state_line shop | awk '{print $8}')
shot 12_house
# The menu button leads to the main menu.
click_button menu
wait_state 1200 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu again"
shot 13_menu
[ ! -f "$E2E_DIR/opened.txt" ] || fail "an address was opened before the exit: $(cat "$E2E_DIR/opened.txt")"

# Exit asks; Yes ends the program with code 0 and hands "play.url"'s address over once.
click_button exit
wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
shot 14_exit_question
click_to_quit yes
[ "$(cat "$E2E_DIR/opened.txt" 2>/dev/null)" = "https://example.com/colour-cascade/" ] \
    || fail "the handler was given: $(cat "$E2E_DIR/opened.txt" 2>/dev/null)"
stars=$(profile_value pi_Stars)
stage=$(profile_value gp_CurrentStage)
cottage=$(profile_value gp_HouseBuilded_0)
echo "saved: stars $stars (were $stars_before_house before the cottage), stage $stage, cottage $cottage"
[ "$stage" -ge 1 ] || fail "no stage saved"
[ "$cottage" = 1 ] || fail "the cottage was not saved"
[ "$stars" -lt "$stars_before_house" ] || fail "the cottage cost no stars"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"
cp "$E2E_DIR/frames.log" "$E2E_DIR/frames-first.log"

# ---- The restart ----
start_driver
window=$(wait_window "Colour Cascade") || fail "no window on the restart"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
skip_logos
frames 60
state
[[ "$(state_line views)" != *cNewProfile* ]] || fail "the restart asked for a name again"
shot 15_restart_menu
click_button play
wait_state 1200 "^module shop Running && ^shop " "the shop straight after Play"
dismiss_tips 180
shot 16_restart_shop
state
[ "$(state_line shop | awk '{print $4}')" = "$stage_after" ] ||
    fail "the stage is not there after the restart: $(state_line shop)"
[ "$(state_line shop | awk '{print $8}')" = "$houses_after" ] || fail "the houses changed over the restart: $(state_line shop)"
[ "$houses_after" != "$houses_before" ] || fail "no house was bought"
wmctrl -c "Colour Cascade"
wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question after the restart"
click_to_quit yes
[ "$(profile_value pi_Stars)" = "$stars" ] || fail "the stars changed over the restart: $(profile_value pi_Stars)"
[ "$(profile_value gp_CurrentStage)" = "$stage" ] || fail "the stage changed over the restart"
[ "$(profile_value gp_HouseBuilded_0)" = 1 ] || fail "the cottage was lost over the restart"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"

# ---- The frame figures (reported; the run does not depend on them) ----
to_first=$(awk "BEGIN { print $first_frame - $started }")
to_menu=$(awk "BEGIN { print $menu_seen - $started }")
read -r n_menu menu_ms < <(figures "$menu_idle_from" "$menu_idle_to")
read -r n_idle idle_ms < <(figures "$level_idle_from" "$level_idle_to")
read -r n_fall fall_ms < <(figures "$fall_from" "$fall_to")
printf 'figures: start to first presented frame %.2f s, start to main menu %.2f s (%.1fx)\n' \
    "$to_first" "$to_menu" "$(awk "BEGIN { print $to_menu / $to_first }")"
echo "figures: frame work, median of drawn frames: main menu $menu_ms ms ($n_menu frames)," \
    "level idle $idle_ms ms ($n_idle), items falling $fall_ms ms ($n_fall)"
echo "finale e2e: passed"
