#!/usr/bin/env bash
# An act's end on the shop screen, driven frame by frame, for a player who has seen every tip and whose first
# pyramid lacks only its last block, which is paid. Each moment is read from the presented frame while the game
# stands still between the run's commands: three frames into the shop the block is still high above its place;
# the bolt over the top block (bright pixels where the dusk sky was, the top block landed), the enemy in its
# reaction (its pixels changed), the reveal, then the idol of colour 0 standing where its soul glowed and the
# unlock panel up. A click on the panel's OK closes it; the player's file then holds the act completed. The sound
# cues the shop asked for come in their order.
# A second run ends the story: the player's calendar lacks only its paid last sheet; the sheet lands, the enemy
# leaves in its cloud (its pixels and its shadow gone by the leaving's last frames) and the player's file holds the
# story complete.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
[ -f "$E2E_DATA/Effects/PyramidLightning.nova" ] || { echo "no generated shop effects in $E2E_DATA"; exit 1; }
FRAMES="$E2E_BUILD/shopact_e2e"
rm -rf "$FRAMES"
mkdir -p "$FRAMES/ending"

# region NAME: BRIGHT and CHANGED, the region's bright pixels (all channels at least 200) and its pixels changed
# (a channel by more than 40) since the first frame.
declare -A REGIONS=([sky]="70 190 80 80" [top]="86 268 48 20" [idol]="166 515 48 60" [enemy]="590 50 180 160"
    [shadow]="630 220 100 16" [panel]="200 150 400 300" [sheet]="618 230 32 44")
region() {
    local x y w h
    read -r x y w h <<<"${REGIONS[$1]}"
    send count "$x" "$y" $((x + w - 1)) $((y + h - 1)) 200 255 200 255 200 255
    expect "count [0-9]+"
    BRIGHT=${ANSWER#count }
    send diff first "$x" "$y" $((x + w - 1)) $((y + h - 1)) 40
    expect "diff [0-9]+"
    CHANGED=${ANSWER#diff }
}
# moment NAME: the frame of the moment kept as a build artefact.
moment() {
    send frame "$FOLDER/$1.png"
    expect "(un)?saved .*"
    echo "moment $1"
}
# open_shop: the driver started, Play from the main menu to the shop, and the first frame kept three frames into
# the running shop.
open_shop() {
    start_driver
    window=$(wait_window "Colour Cascade") || fail "no window"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
    click_button play
    wait_state 1200 "^module shop Running && ^shop .*pending 1 " "the shop with the last stage paid"
    frames 2
    send keep first
    expect "kept first"
    moment first
}
# player_file_has KEY=VALUE ...: the player's file holds each pair.
player_file_has() {
    local pair
    for pair in "$@"; do
        [ "$(profile_value "${pair%=*}")" = "${pair#*=}" ] || fail "the player file lacks $pair"
    done
}

cd "$E2E_DIR/cwd"
settings=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=5 gp_LastPyramidStage=4)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
FOLDER=$FRAMES
open_shop
region sky
sky_bright=$BRIGHT

# The bolt, a tenth of a second after the strike.
wait_state 1200 "^shop events .*PyramidLightning0" "the strike"
frames 6
moment bolt
state
[[ " $(state_line "shop events") " == *" PiramDownFinal "* ]] || fail "the last block did not land"
region sky
((BRIGHT >= 40 && BRIGHT > 4 * sky_bright + 20)) ||
    fail "no bolt over the top block: $BRIGHT bright pixels ($sky_bright before)"
region top
((CHANGED >= 200)) || fail "the top block did not land: $CHANGED pixels changed"

# The enemy in its reaction's second look (or the reveal come first).
wait_state 1200 "^enemy 1 look 1\$|^shop events .*ShopElementAppears" "the enemy's reaction"
state
[[ "$(state_line enemy)" != "1 look 1" ]] || frames 10
moment reaction
region enemy
((CHANGED >= 1500)) || fail "the enemy did not react: $CHANGED pixels changed"

# Half a second into the reveal.
wait_state 1200 "^shop events .*ShopElementAppears" "the reveal"
frames 30
moment reveal

# The panel fully shown, a second on.
wait_state 1200 "^shop events .*UnlockElementPanel && ^unlock shown" "the unlock panel"
frames 60
moment panel
region panel
((CHANGED >= 40000)) || fail "no unlock panel: $CHANGED pixels changed"
region idol
((CHANGED >= 600)) || fail "no idol where the soul was: $CHANGED pixels changed"
region top
((CHANGED >= 200)) || fail "the top block is gone: $CHANGED pixels changed"
click 400 410
wait_state 600 "!^unlock " "the panel closed"
frames 30
moment closed
state
[[ "$(state_line player)" == *" act 1 "* ]] || fail "the act did not advance: $(state_line player)"
region panel
((CHANGED < 8000)) || fail "the panel did not go: $CHANGED pixels changed"
send cues
expect "cues.*"
cues=${ANSWER#cues }
[[ "$cues" == *"PiramDownFinal"*"ShopElementAppears"* ]] || fail "cues: $cues"
quit_by_window
# The player's file holds the act completed.
player_file_has gp_ActComplete_0=1 gp_CurrentAct=1 gp_LastPyramidStage=0

# The end of the story, for a player whose calendar lacks only its paid last sheet.
rm -rf "$XDG_DATA_HOME/ColourCascade"
settings=(gp_ComicsState=1 gp_CurrentAct=3 gp_CurrentStage=12 gp_LastPyramidStage=11)
for act in 0 1 2; do settings+=("gp_ActComplete_$act=1"); done
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
FOLDER=$FRAMES/ending
open_shop
# Half a second into the leaving.
wait_state 1200 "^shop events .*EnemyLeaves" "the enemy leaving"
frames 30
moment leaving
region sheet
((CHANGED >= 400)) || fail "the last sheet did not land: $CHANGED pixels changed"
# The leaving lasts 1.5 s: its last frames, before the ending comics is asked for.
send until 56 "^shop events .*Comics( |$)"
expect "(frame|timeout) [0-9]+"
moment left
region enemy
((CHANGED >= 5000)) || fail "the enemy is still there: $CHANGED pixels changed"
region shadow
((CHANGED >= 300)) || fail "the enemy's shadow stayed: $CHANGED pixels changed"
wait_state 1200 "^shop events .*Comics( |$)" "the ending comics asked for"
frames 60
quit_by_window
player_file_has gp_StoryComplete=1
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "shopact e2e: passed"
