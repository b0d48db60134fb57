#!/usr/bin/env bash
# The end of the story in the real program, on the GL device, its sound output recorded by OpenAL Soft's wave
# writer. The player's files are written before the start in the game's own format: a player in the last act
# with every stage of the calendar but the last one built, every colour in play and every tip seen. The data is the
# end-to-end data with one change: the last stage's level is won by one match. Every step waits for its frame and
# leaves it as a PNG in the build folder (ending_e2e_<step>.png):
# - the logos clicked away, the main menu without a name question, Play straight to the shop (the introduction was
#   seen), the hearts button, then moves read from the frame until the finish panel;
# - the finish panel's hearts button leads to the shop, where the last page lands, the neighbour leaves and the
#   ending comics comes: its first scene (the towers), Next to its caption, Next to its second scene (the feast),
#   Skip, and the main menu follows;
# - the program ends with code 0, and the player's file holds the story as finished (the ending seen, the last act
#   closed);
# - the recording holds the ending's music after the level, and never the introduction's music.
GAME=$1
source "$(dirname "$0")/xsession.sh"
command -v python3 >/dev/null && command -v sox >/dev/null || exit 77
HERE="$(cd "$(dirname "$0")" && pwd)/ending"
ART="$E2E_BUILD/ending_e2e"
rm -f "$ART"_*.png

fail() {
    echo "FAIL: $*"
    save_screen "$ART"_failed.png 2>/dev/null || true
    cat "$E2E_DIR/game.out"
    exit 1
}

# The last stage of the story pays its stage with one match.
stage_last_aim "$GAME" 30
# Each scene of the run's copy stays 40 s by itself, so a scene switch or an end that comes within seconds was made
# by Next or Skip, however slowly a loaded machine draws.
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
for tip in $(seq 0 42); do settings+=("tut_TutorialShowed_$tip=1"); done
PROFILES="$XDG_DATA_HOME/ColourCascade/profiles"
python3 "$HERE/profile.py" "$PROFILES" Tess "${settings[@]}" || fail "the player's files were not written"

colour() { window_pixel "$window" "$1" "$2" 2>/dev/null || echo none; }
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
green() { [ "$1" != none ] && channels "$1" && ((G > R + 30 && G > B + 30)); }
# The face of the green hearts button, right of its caption.
hearts_face() { [ "$1" != none ] && channels "$1" && ((G > R + 50 && G > B + 50)); }
backdrop() { [ "$1" != none ] && colour_near "$1" 1F194A 12; }
# The sky is read left of the enemy's speech box, which shows while the cursor rests on the cloud.
shop_up() { hearts_face "$(colour 744 520)" && colour_near "$(colour 300 100)" 644255 24; }
# wait_for TEST LABEL [SECONDS]: waits until the test (a command) passes.
wait_for() {
    local deadline=$((SECONDS + ${3:-10}))
    while ((SECONDS <= deadline)); do
        if $1; then
            echo "frame: $2"
            return 0
        fi
        sleep 0.05
    done
    fail "$2 never came"
}
shot() { save_screen "${ART}_$1.png" && echo "saved ${ART}_$1.png"; }
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
profile_value() {
    iconv -f UTF-16LE -t UTF-8 "$PROFILES/00000000.xml" | grep -o "Name=\"$1\" Val=\"[^\"]*\"" | sed 's/.*Val="//; s/"$//'
}
# counts: how many points of a 16-pixel grid over the comics' picture (client 130..670 x 30..440, 910 points) show
# the towers' warm morning light and stone, the feast's night sky and the neighbour's red cloak, read from one
# frame: prints "WARM NIGHT CLOAK". Quick enough to poll with on a busy machine.
counts() {
    local points=() x y hex r g b warm=0 night=0 cloak=0
    eval "$(xdotool getwindowgeometry --shell "$window")"
    for ((y = 30; y <= 440; y += 16)); do
        for ((x = 130; x <= 670; x += 16)); do points+=("$((X + x)),$((Y + y))"); done
    done
    for hex in $("$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" "${points[@]}"); do
        r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
        ((r > 150 && g > 100 && b < 130 && r > b + 50)) && warm=$((warm + 1))
        ((r < 50 && g < 50 && b < 90 && b > r + 10)) && night=$((night + 1))
        ((r > 170 && g < 70 && b < 70)) && cloak=$((cloak + 1))
    done
    echo "$warm $night $cloak"
}
seconds() { date +%s.%N; }

cd "$E2E_DIR/cwd"
started=$(seconds)
start_game
window=$(wait_window "Colour Cascade" || wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
for _ in $(seq 1 300); do
    backdrop "$(colour 100 300)" && backdrop "$(colour 100 100)" && break
    xdotool mousemove --window "$window" 600 500 click 1 2>/dev/null || true
    sleep 0.05
done
wait_for "eval backdrop \$(colour 100 300)" "the main menu" 5
sleep 1
backdrop "$(colour 400 370)" || fail "the main menu asked for a name"
shot 01_menu

# Play: the introduction was seen, so the shop comes, its calendar one page short.
click_at 620 200
wait_for shop_up "the shop" 15
sleep 1
shot 02_shop

# The hearts button starts the last level; moves until the finish panel.
click_at 660 540
for _ in $(seq 1 200); do
    shop_up || break
    sleep 0.05
done
sleep 2
shot 03_level
level_from=$(seconds)
eval "$(xdotool getwindowgeometry --shell "$window")"
sunlit() { [ "$1" != none ] && channels "$1" && ((R > 180 && G > 150)); }
finish_up() { sunlit "$(colour 480 208)" && channels "$(colour 300 420)" && ((G > R && G > B && G < 80)); }
tried=()
for _ in $(seq 1 20); do
    finish_up && break
    xdotool mousemove --window "$window" 30 30
    sleep 0.4
    read -r c1 r1 c2 r2 x1 y1 x2 y2 < <(python3 "$HERE/pickMove.py" "$SCREEN_SAMPLE" "$E2E_DIR/fb/Xvfb_screen0" \
        "$X" "$Y" "${tried[@]}" 2>"$E2E_DIR/grid.txt")
    if [ "$c1" = none ]; then
        tried=()
        sleep 1
        continue
    fi
    echo "move: ($c1,$r1) with ($c2,$r2)"
    tried+=("$c1,$r1,$c2,$r2")
    click_at "$x1" "$y1"
    sleep 0.2
    click_at "$x2" "$y2"
    xdotool mousemove --window "$window" 30 30
    for _ in $(seq 1 25); do
        finish_up && break
        sleep 0.1
    done
done
if ! finish_up; then
    echo "the board as last read ('#' a held piece, '.' no piece):"
    cat "$E2E_DIR/grid.txt"
    fail "no finish panel"
fi
echo "frame: the finish panel"
sleep 1.5
shot 04_finish

# The finish panel's hearts button: the shop lands the last page, the neighbour leaves and the ending begins with
# the towers. Each scene of this copy stays 40 s by itself.
# The shop's pyramids are warm too: the comics' green Next button, below the shop's hearts button, and the night
# and cloak counts tell the two apart.
towers_up() {
    green "$(colour 710 574)" && read -r warm night cloak < <(counts) && ((warm > 120 && night < 40 && cloak < 16))
}
feast_up() { read -r warm night cloak < <(counts) && ((night > 120 && cloak > 16)); }
click_at 660 540
ending_from=$(seconds)
wait_for towers_up "the ending's first scene, the towers" 40
towers_at=$(seconds)
echo "counts under the towers: warm $warm, night $night, cloak $cloak"
shot 05_towers
green "$(colour 710 574)" && green "$(colour 90 574)" || fail "no Next and Skip buttons under the towers"

# Next runs the scene to its caption, if it is still to come, and a second Next on to the feast, long before its
# time: a switch by itself comes 40 s after the scene started.
click_at 710 574
for _ in 1 2 3; do
    feast_up && break
done
feast_up || click_at 710 574
wait_for feast_up "the ending's second scene, the feast" 15
feast_at=$(seconds)
echo "counts under the feast: warm $warm, night $night, cloak $cloak"
shot 06_feast
awk "BEGIN { exit !($feast_at - $towers_at < 20) }" \
    || fail "the feast came only after $(awk "BEGIN { print $feast_at - $towers_at }") s, not by Next"

# Skip: the screen closes and the main menu follows, before the feast's own time is out.
green "$(colour 90 574)" || fail "no Skip button under the feast"
click_at 90 574
skip_at=$(seconds)
wait_for "eval backdrop \$(colour 100 300)" "the main menu after the ending" 15
menu_at=$(seconds)
echo "ending: the towers at $(awk "BEGIN { print $towers_at - $ending_from }") s after the hearts button," \
    "the feast $(awk "BEGIN { print $feast_at - $towers_at }") s later by Next," \
    "the main menu $(awk "BEGIN { print $menu_at - $skip_at }") s after Skip"
awk "BEGIN { exit !($menu_at - $skip_at < 15) }" || fail "the main menu took $(awk "BEGIN { print $menu_at - $skip_at }") s after Skip"
sleep 1
shot 07_menu
ending_to=$(seconds)

close_game "$GAME_PID"
code=0
wait_exit "$GAME_PID" 20 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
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
