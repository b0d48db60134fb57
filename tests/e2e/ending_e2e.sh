#!/usr/bin/env bash
# The end of the story, driven frame by frame on the GL device, its sound output recorded by OpenAL Soft's wave
# writer. The player's files are written before the start in the game's own format: a player in the last act
# with every stage of the calendar but the last one built, every colour in play and every tip seen. The data is the
# end-to-end data with one change: the last stage's level is won by one match. Every step waits for the game's
# state and leaves its frame as a PNG in the build folder (ending_e2e_<step>.png):
# - the logos clicked away, the main menu without a name question, Play straight to the shop (the introduction was
#   seen), the hearts button, then moves read from the board's state until the finish panel;
# - the finish panel's hearts button leads to the shop, where the last page lands, the neighbour leaves and the
#   ending comics comes: its first scene (the towers), Next to its caption, Next to its second scene (the feast)
#   long before the scene would end by itself, Skip, and the main menu follows soon after;
# - the program ends with code 0, and the player's file holds the story as finished (the ending seen, the last act
#   closed);
# - the recording holds the ending's music after the level started, and never the introduction's music.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
command -v python3 >/dev/null && command -v sox >/dev/null || exit 77
HERE="$(cd "$(dirname "$0")" && pwd)/ending"
ART="$E2E_BUILD/ending_e2e"
rm -f "$ART"_*.png

# The last stage of the story pays its stage with one match.
stage_last_aim "$DRIVER" 30
# Each scene of the run's copy stays 40 s of program time by itself, so a scene switch or an end that comes within
# seconds of program time was made by Next or Skip.
sed -i 's/TimeShowing="[0-9.]*"/TimeShowing="40"/g' "$E2E_DATA/Comics/Comics.xml"
grep -q 'TimeShowing="40"' "$E2E_DATA/Comics/Comics.xml" || fail "no scene times in Comics.xml"

# The sound output goes to a file, as the device mixes it, in real time.
cat >"$E2E_DIR/alsoft.conf" <<EOF
[general]
drivers=wave
sample-type=int16
channels=stereo
frequency=44100
[wave]
file=$E2E_DIR/sound.wav
EOF
export ALSOFT_CONF="$E2E_DIR/alsoft.conf" ALSOFT_DRIVERS=wave

# The player: the story past its introduction, in the last act (the calendar) with 11 of its 12 pages built.
settings=(gp_ComicsState=1 gp_CurrentAct=3 gp_CurrentStage=11 gp_LastPyramidStage=11
    pi_Difficulty=3 pi_MinDifficulty=3 pi_Stars=40 pi_LastStars=40 gp_LevelsComplete=29)
for act in 0 1 2; do settings+=("gp_ActComplete_$act=1"); done
for colour in 0 1 2 3 4 5; do settings+=("iu_ItemAvailable_${colour}_0=1" "iu_ItemUpgraded_${colour}_0=1"); done
tips_seen settings
PROFILES="$XDG_DATA_HOME/ColourCascade/profiles"
write_player "$PROFILES" Tess "${settings[@]}"

seconds() { date +%s.%N; }

cd "$E2E_DIR/cwd"
started=$(seconds)
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
skip_logos
frames 60
state
[[ "$(state_line views)" != *cNewProfile* ]] || fail "the main menu asked for a name"
shot 01_menu

# Play: the introduction was seen, so the shop comes, its calendar one page short.
click_button play
wait_state 1200 "^module shop Running && ^shop " "the shop"
frames 60
shot 02_shop

# The hearts button starts the last level; moves until the finish panel.
click_button hearts
wait_state 1200 "^module game Running" "the level"
level_from=$(seconds)
wait_state 6000 "^board playing rest" "the board at rest"
shot 03_level
play_to_finish 20
frames 90
shot 04_finish

# The finish panel's hearts button: the shop lands the last page, the neighbour leaves and the ending begins with
# the towers. The sound device plays in real time: the towers stay on screen for five seconds of it at least, so
# the recording holds the start of the ending's music.
click_button hearts
ending_from=$(seconds)
wait_state 12000 "^module comics Running && ^comics 1 scene 0 target 0 && ^button next && ^button skip" \
    "the ending's first scene, the towers"
towers_frame=$(frame_now)
send play 300
expect "frame [0-9]+"
shot 05_towers

# Next runs the scene to its caption, if it is still to come, and a second Next on to the feast, long before its
# time: a switch by itself comes 40 s of program time after the scene started.
click_button next
state
[[ "$(state_line comics)" == *"target 1"* ]] || click_button next
wait_state 1200 "^comics 1 scene 1 " "the ending's second scene, the feast"
feast_frame=$(frame_now)
shot 06_feast
((feast_frame - towers_frame < 20 * 60)) ||
    fail "the feast came only after $((feast_frame - towers_frame)) frames, not by Next"

# Skip: the screen closes and the main menu follows, before the feast's own time is out.
click_button skip
skip_frame=$(frame_now)
wait_state 1800 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu after the ending"
menu_frame=$(frame_now)
echo "ending: the feast $((feast_frame - towers_frame)) frames after the towers, by Next;" \
    "the main menu $((menu_frame - skip_frame)) frames after Skip"
((menu_frame - skip_frame < 15 * 60)) || fail "the main menu took $((menu_frame - skip_frame)) frames after Skip"
frames 60
shot 07_menu
ending_to=$(seconds)

quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"

# The story is saved as finished.
for pair in gp_ComicsState=2 gp_StoryComplete=1 gp_CurrentAct=4 gp_ActComplete_3=1; do
    value=$(profile_value "${pair%%=*}")
    echo "saved: ${pair%%=*} $value"
    [ "$value" = "${pair#*=}" ] || fail "${pair%%=*} is \"$value\", wanted ${pair#*=}"
done
# The music. The recording starts with the sound device, a moment after the program; clicks and the main menu's
# waterfall mix in. A piece is placed where the envelopes of three of its seconds, band by band, agree best with
# the recording's. The first seconds of the ending's music agree with the recording after the level started far
# better than any three seconds of the introduction's music do. (Skip cuts the ending's music after a few seconds,
# and the scenes' clicks fall into it, so only its start is looked for.)
[ -s "$E2E_DIR/sound.wav" ] || fail "no sound recording"
# Kept for a person to listen to when the run fails.
sound_fail() {
    cp "$E2E_DIR/sound.wav" "${ART}_sound.wav"
    fail "$* (the recording is kept as ${ART}_sound.wav)"
}
rm -f "${ART}_sound.wav"
SOUNDS="$E2E_DATA/Sounds"
from=$(awk "BEGIN { print $level_from - $started - 1 }")
{
    read -r _ comics_at comics_r
    read -r _ intro_at intro_r
    read -r _ intro3_at intro3_r
    read -r _ intro8_at intro8_r
} < <(python3 "$HERE/musicTrace.py" "$E2E_DIR/sound.wav" --from "$from" "Comics2=$SOUNDS/Comics2.wav" \
    "Comics1=$SOUNDS/Comics1.wav" "Comics1=$SOUNDS/Comics1.wav@3" "Comics1=$SOUNDS/Comics1.wav@8")
echo "music: the ending's at $comics_at s (r $comics_r); the introduction's best r $intro_r, $intro3_r and" \
    "$intro8_r (from its seconds 0, 3 and 8); the ending ran from" \
    "$(awk "BEGIN { print $ending_from - $started }") to $(awk "BEGIN { print $ending_to - $started }") s"
awk "BEGIN { exit !($comics_r >= 0.8) }" || sound_fail "the ending's music is not in the recording"
awk "BEGIN { exit !($intro_r < $comics_r - 0.25 && $intro3_r < $comics_r - 0.25 && $intro8_r < $comics_r - 0.25) }" \
    || sound_fail "the introduction's music matches as well (r $intro_r, $intro3_r, $intro8_r)"
echo "ending e2e: passed"
