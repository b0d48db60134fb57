#!/usr/bin/env bash
# The shop's upgrade tip followed, in the game driven frame by frame with real clicks: a player with stars enough
# for an upgrade, who has seen every tip but the upgrade tip (27), enters the shop. The tip points at an idol, and
# that idol is the one button that takes a click. He clicks it, as the tip says; its scroll unrolls; he closes it
# without buying. Over the next 600 frames (ten seconds of program time, past the tips' show delay) the tip stays
# done and does not come back, the shop's buttons stay free, and the hearts button takes his click: the level
# starts. The player's file keeps the tip as seen.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
# A new player's three colours, the first building with nothing paid, stars for any of their upgrades.
settings=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=0 gp_LastPyramidStage=0 pi_Stars=100000
    pi_LastStars=100000)
tips_seen settings 27
write_player "$PROFILES" Tess "${settings[@]}"

# done_has TIP: whether the "tips done" line of the last asked state names the tip.
done_has() {
    [[ " $(state_line "tips done") " == *" $1 "* ]]
}

cd "$E2E_DIR/cwd"
to_main_menu
click_button play
wait_state 1200 "^module shop Running && ^shop (.* )?pending 0 " "the shop"

# The upgrade tip at its idol, every other button of the shop locked.
wait_state 1200 "^tip 27\$ && ^views .*cBlockingTip( |$)" "the upgrade tip"
state
done_has 27 && fail "the upgrade tip done before it was followed"
idols=$(grep -c "^button idol" <<<"$STATE")
[ "$idols" = 1 ] || fail "$idols idols take a click under the upgrade tip"
idol=$(sed -n 's/^button \(idol[0-9]\) .*/\1/p' <<<"$STATE")
[ -z "$(state_line "button hearts")" ] || fail "the hearts button takes a click under the upgrade tip"
[ -z "$(state_line "button menu")" ] || fail "the menu button takes a click under the upgrade tip"
echo "the upgrade tip points at $idol"

# Followed: the idol clicked, its scroll unrolled, closed without buying, the idol back.
click_button "$idol"
wait_state 600 "^scroll ${idol#idol} open" "the scroll unrolled"
state
done_has 27 || fail "the upgrade tip not done once its idol was clicked"
point 780 20
key Escape
wait_state 600 "!^scroll && ^button $idol " "the scroll closed and the idol back"

# Ten seconds of the shop: the tip stays done and away, and the shop's buttons stay free.
for _ in $(seq 1 6); do
    frames 100
    state
    [ "$(state_line tip)" != 27 ] || fail "the upgrade tip came back at frame $(state_line frame)"
    done_has 27 || fail "the upgrade tip no longer done at frame $(state_line frame)"
    [ -n "$(state_line "button hearts")" ] || fail "the hearts button locked again at frame $(state_line frame)"
    [ -n "$(state_line "button menu")" ] || fail "the menu button locked again at frame $(state_line frame)"
done

# The hearts button takes the click: the level starts.
click_button hearts
wait_state 1800 "^module game Running" "the level"
state
done_has 27 || fail "the upgrade tip not done in the level"
close_level
[ "$(profile_value tut_TutorialShowed_27)" = 1 ] || fail "the upgrade tip not kept as seen in the player's file"
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "upgradetip e2e: passed"
