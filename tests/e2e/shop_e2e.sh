#!/usr/bin/env bash
# The shop screen in the game, driven frame by frame, for a player with one stage of the first pyramid paid and
# every tip seen: Play from the main menu leads to the shop, where the paid stage drops into place and the
# presented frame shows its sand block where the meadow was; a click on the idol of colour 1 flies its medal to the
# scroll, which unrolls (the parchment read back); Escape closes it and the idol stands again, the parchment gone;
# a click on the menu button leads back to the main menu.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
[ -f "$E2E_DATA/textures/shop/block.png" ] || { echo "no generated shop screen textures in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=1 gp_LastPyramidStage=0)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# sample NAME: SAMPLE[NAME], the presented frame's colours at the first block of the first pyramid, the parchment
# of the open scroll and the gem of the idol of colour 1, each as "r g b".
declare -A SAMPLE
sample() {
    send pixel 110 366 330 395 250 550
    expect "pixel .*"
    local seen=(${ANSWER#pixel }) i=0 point
    for point in block parchment idol; do
        SAMPLE[$1.$point]="$((16#${seen[i]:0:2})) $((16#${seen[i]:2:2})) $((16#${seen[i]:4:2}))"
        i=$((i + 1))
    done
}
# differs STAGE1 STAGE2 POINT: fails unless the point's colour changed clearly between the two stages.
differs() {
    local a b
    read -r -a a <<<"${SAMPLE[$1.$3]}"
    read -r -a b <<<"${SAMPLE[$2.$3]}"
    local d=$(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2))
    [ "$d" -gt 900 ] || fail "$3 did not change from $1 (${a[*]}) to $2 (${b[*]})"
}

cd "$E2E_DIR/cwd"
start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
click_button play
wait_state 1200 "^module shop Running && ^shop .*pending 1 " "the shop with its paid stage"
sample before
wait_state 1200 "^shop events .*PiramDown" "the paid stage landed"
frames 20
sample landed
send frame "$E2E_BUILD/shop_e2e_landed.png"
expect "(un)?saved .*"
differs before landed block
read -r r g b <<<"${SAMPLE[landed.block]}"
((r > 150 && g > 110)) || fail "no sand block where the stage lands: $r $g $b"

click_button idol1
wait_state 600 "^scroll 1 open" "the scroll unrolled for colour 1"
frames 20
sample scroll
send frame "$E2E_BUILD/shop_e2e_scroll.png"
expect "(un)?saved .*"
read -r r g b <<<"${SAMPLE[scroll.parchment]}"
((r > 150 && g > 130 && b > 80)) || fail "no parchment: $r $g $b"
point 780 20
key Escape
wait_state 600 "!^scroll && ^button idol1 " "the scroll closed and the idol back"
frames 20
sample idol
send frame "$E2E_BUILD/shop_e2e_idol.png"
expect "(un)?saved .*"
differs scroll idol parchment
click_button menu
wait_state 1200 "^shop events .*MenuModule && ^module menu Running" "the main menu from the shop"
quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "shop e2e: passed"
