#!/usr/bin/env bash
# A full disk under the real program, without root: the preloaded full_disk_shim fails every write below the user
# folder while a mark file exists. A player with stars opens the shop; the disk fills; a cottage is bought. The
# game says the disk is full (its notice up, the log naming the failed save), keeps running, and leaves every file
# of the user folder byte for byte as it was. The disk frees, the notice's OK closes it, and the exit through the
# menu saves again: the player's file then holds the cottage and the stars it cost. The exit code is 0.
GAME=$1
source "$(dirname "$0")/xsession.sh"
SHIM="$E2E_BUILD/libfull_disk_shim.so"
[ -f "$SHIM" ] || { echo "no full_disk_shim in $E2E_BUILD"; exit 77; }
stage_app "$GAME"
# No logos: the menu comes at once.
echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
ART="$E2E_BUILD/diskfull_e2e"
rm -f "$ART"_*.png

fail() {
    echo "FAIL: $*"
    save_screen "$ART"_failed.png 2>/dev/null || true
    cat "$E2E_DIR/game.out"
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}
colour() { window_pixel "$window" "$1" "$2" 2>/dev/null || echo none; }
channels() { R=$((16#${1:0:2})) G=$((16#${1:2:2})) B=$((16#${1:4:2})); }
green() { [ "$1" != none ] && channels "$1" && ((G > R + 30 && G > B + 30)); }
# The face of the green hearts button, right of its caption.
hearts_face() { [ "$1" != none ] && channels "$1" && ((G > R + 50 && G > B + 50)); }
backdrop() { [ "$1" != none ] && colour_near "$1" 1F194A 12; }
# The sky is read left of the enemy's speech box, which shows while the cursor rests on the cloud.
shop_up() { hearts_face "$(colour 744 520)" && colour_near "$(colour 300 100)" 644255 24; }
# wait_for TEST LABEL [SECONDS]: waits until the test passes.
wait_for() {
    for _ in $(seq 1 $((${3:-10} * 20))); do
        "$1" && { echo "state: $2"; return 0; }
        sleep 0.05
    done
    fail "$2"
}
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
log_has() { grep -q "$1" "$E2E_SYSLOG" 2>/dev/null; }

user="$XDG_DATA_HOME/ColourCascade"
profiles="$user/profiles"
# profile_value NAME: the value the player's file holds for the name.
profile_value() {
    iconv -f UTF-16LE -t UTF-8 "$profiles/00000001.xml" | grep -o "Name=\"$1\" Val=\"[^\"]*\"" | sed 's/.*Val="//; s/"$//'
}

# A player of a run before: the story begun (Play leads to the shop), stars to spend, every tip seen.
mkdir -p "$profiles"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles NextID="2" CurrentUser="Tess" NowPlaying="0" >\n<Profile Name="Tess" ID="1" />\n</Profiles>' \
    >"$profiles/profiles.xml"
{
    printf '<?xml version="1.0" encoding="UTF-8"?><Props Name="Tess">'
    printf '<prop Name="pi_Stars" Val="900" Type="ULong" />'
    printf '<prop Name="gp_ComicsState" Val="1" Type="UInt" />'
    for tip in $(seq 0 42); do printf '<prop Name="tut_TutorialShowed_%d" Val="1" Type="Bool" />' "$tip"; done
    printf '</Props>'
} >"$profiles/00000001.xml"

export KAVORIM_FULL_DISK_DIR="$user"
export KAVORIM_FULL_DISK_MARK="$E2E_DIR/disk-full"

cd "$E2E_DIR/cwd"
LD_PRELOAD="$SHIM" start_game
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
menu_up() { backdrop "$(colour 100 300)"; }
wait_for menu_up "the main menu" 20
# The player is read and the list saved with NowPlaying 1 while the disk has room.
saved_once() { iconv -f UTF-16LE -t UTF-8 "$profiles/profiles.xml" 2>/dev/null | grep -q 'NowPlaying="1"'; }
wait_for saved_once "the player list written at the start" 10

# Play: the shop, its build button of the first cottage.
click_at 620 200
wait_for shop_up "the shop" 20
stars_before=$(profile_value pi_Stars)
[ "$stars_before" = 900 ] || fail "the seeded stars are not in the player's file: $stars_before"

# The disk fills; the snapshot of the user folder is what must stay.
touch "$KAVORIM_FULL_DISK_MARK"
cp -a "$user" "$E2E_DIR/before"
house_before=$(colour 120 415)
click_at 120 452
panel_up() { green "$(colour 319 320)"; }
wait_for panel_up "the house panel's price button" 10
save_screen "$ART"_panel.png
click_at 319 320

# The game says so: the log names the failed save and the notice's OK button shows; the game runs on.
not_saved() { log_has "The progress was not saved: .*was not saved"; }
wait_for not_saved "the failed save in the log" 10
# The notice: its navy panel left of its text, and its green OK button.
navy() { [ "$1" != none ] && channels "$1" && ((B > R + 40 && B > G + 20)); }
notice_up() { navy "$(colour 90 300)" && green "$(colour 400 410)"; }
wait_for notice_up "the disk-full notice" 10
save_screen "$ART"_notice.png
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after the failed save"
diff -r -x "*.log" -x "*.trace" "$E2E_DIR/before" "$user" >"$E2E_DIR/diff.txt" 2>&1 || fail "the user folder changed: $(cat "$E2E_DIR/diff.txt")"
echo "state: every file of the user folder as it was"
[ "$(colour 120 415)" != "$house_before" ] || fail "the cottage was not bought in the game"

# Room again: OK closes the notice, the menu button leads to the menu, Exit and Yes end the game, which saves.
rm -f "$KAVORIM_FULL_DISK_MARK"
click_at 400 410
notice_gone() { ! navy "$(colour 90 300)"; }
wait_for notice_gone "the notice closed" 10
click_at 76 556
wait_for menu_up "the main menu again" 10
click_at 690 568
exit_question() { green "$(colour 240 352)"; }
wait_for exit_question "the exit question's Yes button" 5
click_at 298 340
code=0
wait_exit "$GAME_PID" 30 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "exit code $code"
cottage=$(profile_value gp_HouseBuilded_0)
stars=$(profile_value pi_Stars)
echo "saved after the disk had room again: cottage $cottage, stars $stars (were $stars_before)"
[ "$cottage" = 1 ] || fail "the cottage was not saved once the disk had room"
[ "$stars" -lt "$stars_before" ] || fail "the cottage's price was not saved"
grep -q "Error" "$E2E_DIR/game.out" && fail "an error was reported"
echo "PASS"
