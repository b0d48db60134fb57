#!/usr/bin/env bash
# The shop's houses, house panel and upgrade scroll in the game, driven frame by frame, for a player with 100 stars
# and every tip seen: the first cottage's build button opens the house panel (the presented frame read back shows
# it), its Yes buys the cottage for 10 stars and the cottage goes; the program is killed with SIGKILL right after.
# A second run finds the house built and the 10 stars spent, unrolls the scroll of colour 1 (the parchment read
# back) and buys its next upgrade for 20 stars: the second gem of the first medal shows.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
[ -f "$E2E_DATA/textures/shop/house0.png" ] || { echo "no generated shop textures in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/Shop/Scroll.xml" ] || { echo "no scroll file in $E2E_DATA"; exit 1; }
settings=(gp_ComicsState=1 pi_Stars=100 pi_LastStars=100)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

# sample STAGE: SAMPLE[STAGE.point], the presented frame's colours as "r g b" at the first cottage, the panel's
# middle, the parchment beside the medals and the second socket of level 0's medal.
declare -A SAMPLE
sample() {
    send pixel 120 420 400 270 330 395 250 269
    expect "pixel .*"
    local seen=(${ANSWER#pixel }) i=0 point
    for point in cottage panel parchment socket1; do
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
# enter_shop: the driver started, and Play from the main menu to the shop at rest.
enter_shop() {
    start_driver
    window=$(wait_window "Colour Cascade") || fail "no window"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
    click_button play
    wait_state 1200 "^module shop Running && ^fade 0.00 steady && ^shop (.* )?pending 0 " "the shop"
    frames 20
}

cd "$E2E_DIR/cwd"
enter_shop
state
[[ "$(state_line player)" == *" stars 100 "* ]] || fail "the player did not start with 100 stars: $(state_line player)"
sample houses
shot_file="$E2E_BUILD/shopparts_e2e"
send frame "${shot_file}_houses.png"
expect "(un)?saved .*"
click_button house0
wait_state 600 "^views .*cHousePanel( |$)" "the house panel"
frames 20
sample panel
differs houses panel panel
send frame "${shot_file}_panel.png"
expect "(un)?saved .*"
click_button yes
wait_state 600 "^shop .* houses 1 && ^player .* stars 90 " "the cottage bought for 10 stars"
frames 20
sample bought
differs panel bought cottage
send frame "${shot_file}_bought.png"
expect "(un)?saved .*"
# A crash right after the purchase.
kill -9 "$DRIVER_PID"
wait "$DRIVER_PID" 2>/dev/null || true
GAME_PIDS=${GAME_PIDS//$DRIVER_PID/}
DRIVER_PID=""
exec {DRIVER_IN}>&- {DRIVER_OUT}<&-

# The second run: the house built and the stars spent are still there; the scroll of colour 1 buys an upgrade.
enter_shop
state
[[ "$(state_line player)" == *" stars 90 "* && "$(state_line shop)" == *" houses 1"* ]] ||
    fail "after the crash: $(state_line player), $(state_line shop); wanted 90 stars and the house built"
click_button idol1
wait_state 600 "^scroll 1 open" "the scroll of colour 1 unrolled"
frames 20
sample scroll
send frame "${shot_file}_scroll.png"
expect "(un)?saved .*"
read -r r g b <<<"${SAMPLE[scroll.parchment]}"
((r > 150 && g > 130 && b > 80)) || fail "no parchment: $r $g $b"
click 530 425
wait_state 600 "^player .* stars 70 " "the upgrade bought for 20 stars"
# The gem's opening burst has faded before the socket is read.
frames 80
sample gem
differs scroll gem socket1
send frame "${shot_file}_gem.png"
expect "(un)?saved .*"
point 780 20
key Escape
wait_state 600 "!^scroll " "the scroll closed"
quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "shopparts e2e: passed"
