#!/usr/bin/env bash
# A level started the moment the shop lets one start, by a player whose first pyramid lacks only its last block,
# which is paid, and who has 46 stars, 14 of them earned past the act and carried into the next: the block lands, the
# act ends, the new colour's unlock panel comes and the next act's first stage lands beneath it. An impatient hand
# presses Play (the hearts button) as soon as it takes a press, and leaves the panel standing a while: while the panel
# stands nothing of the shop beneath it takes a press, also once the stage has landed. The panel's OK frees Play,
# which starts the level with no panel left over it. The level is played out; the finish panel's Play button shows,
# takes the click and leads back to the shop.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
# The level Play starts, the second act's second stage, aims low and holds no crystal, so that a few moves win it.
from='<Stage1 (needStars="[0-9]*") winScores="[0-9]*" crystals="[0-9]*"'
to='<Stage1 \1 winScores="300" crystals="0"'
sed -i -E "/<Act1 /,/<\/Act1>/s/$from/$to/" "$E2E_DATA/Balance.xml"
grep -qE '<Stage1 needStars="[0-9]*" winScores="300" crystals="0"' "$E2E_DATA/Balance.xml" ||
    fail "no second stage of the second act in Balance.xml"
ART="$E2E_BUILD/unlockPlay_e2e"
rm -f "$ART"_*.png

settings=(gp_ComicsState=1 gp_CurrentAct=0 gp_CurrentStage=5 gp_LastPyramidStage=4 gp_EarnedStars=14 pi_Stars=46
    pi_LastStars=46)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"

cd "$E2E_DIR/cwd"
to_main_menu --no-sound
click_button play
wait_state 1200 "^module shop Running && ^shop .*pending 1 " "the shop with the last block paid"

# The impatient hand in the shop: Play as soon as it takes a press. The panel's OK is left standing until the next
# act's paid stage has landed beneath the panel and two more seconds have run: Play must not take a press meanwhile.
landed="^shop events .* UnlockElementPanel .*PiramDown( |$)"
wait_state 3000 "^button hearts |$landed" "Play, or the next act's first stage landed"
state
[ -z "$(state_line "button hearts")" ] ||
    fail "Play takes a press before the unlock panel is answered: unlock $(state_line unlock), $(state_line shop)"
[ "$(state_line unlock)" = shown ] || fail "no unlock panel over the landed stage: unlock $(state_line unlock)"
[[ "$(state_line player)" == *" act 1 "* ]] || fail "the act did not end: $(state_line player)"
send until 120 "^button hearts "
expect "(frame|timeout) [0-9]+"
[[ "$ANSWER" == timeout* ]] || fail "Play takes a press beneath the unlock panel"
shot panel
click_button no
wait_state 600 "^button hearts " "Play, once the panel is answered"
state
echo "Play takes a press: unlock $(state_line unlock), $(state_line shop)"
shot play
click_button hearts

# The level, with nothing of the shop over it, played out.
point 5 5
wait_state 6000 "^module game Running && ^board playing rest" "the level's board at rest"
state
[[ "$(state_line unlock)" == "" || "$(state_line unlock)" == closing ]] ||
    fail "the unlock panel stands over the level ($(state_line unlock))"
show_board "at the start"
play_to_finish 60

# The finished level offers its way on: the finish panel's Play button shows and takes the click.
wait_state 1200 "^finish done && ^button hearts " "the finish panel's Play button"
shot finish
click_button hearts
wait_state 1200 "^module shop Running" "the shop after the level"
state
echo "back in the shop: $(state_line player)"
quit_by_window
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "unlockPlay e2e: passed"
