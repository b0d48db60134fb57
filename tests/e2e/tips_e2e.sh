#!/usr/bin/env bash
# The tips in the game, driven frame by frame: a player who has seen every tip but the lightning's continues a saved
# level of the first stage (from a copy whose aim one move cannot reach) with a lightning in the upper right of the
# board, and once the board rests the lightning offers its tip, which the tips manager shows on its view aimed at
# the lightning. Past the tip's close block, the presented frame holds the gold arrow at the point the view swings
# it round and the text block further along (gold rim, night-blue inside, light text), the arrow clear of the
# block. Then the player clicks the level's "+" beside the board: a press past a tip is his answer to it, whatever
# the press opens, so the tip ends as done at that click, before the buy-moves panel it opens shows; the panel's
# Back gives the level back, ten frames later the same places show no tip, the tip is not offered again over the
# following seconds, and the player's file keeps it.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/Tutorial/Tutorial.xml" ] || { echo "no tips file in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/textures/tips/tip_arrow.png" ] || { echo "no generated tip textures in $E2E_DATA"; exit 1; }
# Every tip seen but the lightning's (20).
settings=(gp_ComicsState=1 iu_ItemAvailable_5_0=1 iu_ItemAvailable_5_2=1)
tips_seen settings 20
write_player "$PROFILES" Tess "${settings[@]}"
# Diagonal stripes of the three first colours, no line, and the lightning on (6, 0).
write_level_save 12412452/24124124/41241241/12412412/24124124/41241241/12412412/24124124 \
    --kinds=------2-/--------/--------/--------/--------/--------/--------/-------- --moves 30

# analyse shown|closed: the tip's places in the presented frame show the tip's colours (its arrows gold, its block's
# rim gold and its inside night-blue, light text in the block's upper part); or, closed, none of them: a place shows
# no tip when it lacks the tip's colour or, where the board beneath happens to have it, when it differs from the
# frame with the tip; the block's inside, night-blue like the board's cells, is gone when most of it has changed.
analyse() {
    local i hex r g b tipcolour light seen changed=()
    send pixel "${POINTS[@]}"
    expect "pixel .*"
    seen=(${ANSWER#pixel })
    if [ "$1" = closed ]; then
        send changed shown "${POINTS[@]}"
        expect "changed.*"
        changed=(${ANSWER#changed })
    fi
    for i in "${!NAMES[@]}"; do
        hex=${seen[i]}
        r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
        echo "$1: ${NAMES[i]} at ${POINTS[2 * i]} ${POINTS[2 * i + 1]}: $r $g $b"
        if [ "${KINDS[i]}" = gold ]; then
            tipcolour=$((r > 170 && g > 110 && b < g - 40))
        else
            tipcolour=$((b > 60 && b > r + 25 && r < 70))
        fi
        if [ "$1" = shown ]; then
            [ "$tipcolour" = 1 ] || fail "shown: the ${NAMES[i]} has the wrong colour"
        elif [ "${KINDS[i]}" = gold ]; then
            [ "$tipcolour" = 0 ] || [ "${changed[i]}" = 1 ] || fail "closed: the ${NAMES[i]} still shows the tip"
        fi
    done
    if [ "$1" = closed ]; then
        send diff shown $((bx - 150)) $((top + 10)) $((bx + 150)) $((by + 65)) 40
        expect "diff [0-9]+"
        echo "closed: ${ANSWER#diff } of 45451 pixels of the block's inside changed"
        [ "${ANSWER#diff }" -gt 15000 ] || fail "closed: the block's inside still shows ($ANSWER)"
    fi
    send count $((bx - 137)) $((top + 12)) $((bx + 137)) $((top + 111)) 201 255 201 255 201 255
    expect "count [0-9]+"
    light=${ANSWER#count }
    echo "$1: light pixels in the text's box $light"
    [ "$1" != shown ] || [ "$light" -ge 100 ] || fail "shown: the text's box has only $light light pixels"
}

cd "$E2E_DIR/cwd"
enter_level --no-sound
wait_state 600 "^tip 20\$ && ^views .*cBlockingTip( |$)" "the lightning's tip"
# Past the tip's one-second close block, with the arrows swinging.
frames 90
state
[ "$(state_line tip)" = 20 ] || fail "the tip is not up"
read -r _ tx ty _ ax ay _ angle _ bx by <<<"$(state_line tipview)"
[ -n "${by:-}" ] || fail "no tip view placed: $(state_line tipview)"
top=$((by - 75))
echo "tip aimed at $tx,$ty, its block at $bx,$by"
# The places: each shown arrow at its centre, the block's top rim, its inside at the upper left and lower right (the
# block's half size is 160 x 75).
NAMES=() KINDS=() POINTS=()
if read -r x y <<<"$(state_line tiparrow)" && [ -n "$y" ]; then
    NAMES+=("pointer arrow") KINDS+=(gold) POINTS+=("$x" "$y")
    # The arrow, 64 x 40 and swinging along its direction, keeps clear of the block: its nearest point lies farther
    # from the block than the arrow's half diagonal.
    awk -v ax="$x" -v ay="$y" -v bx="$bx" -v by="$by" 'BEGIN {
        dx = bx - 160 - ax; if (ax - bx - 160 > dx) dx = ax - bx - 160; if (dx < 0) dx = 0
        dy = by - 75 - ay; if (ay - by - 75 > dy) dy = ay - by - 75; if (dy < 0) dy = 0
        exit !(sqrt(dx * dx + dy * dy) >= 38) }' || fail "shown: the arrow lies over the text block"
fi
while read -r side x y; do
    NAMES+=("arrow framing the target ($side)") KINDS+=(gold) POINTS+=("$x" "$y")
done < <(sed -n 's/^tiprectarrow //p' <<<"$STATE")
[ ${#NAMES[@]} -gt 0 ] || fail "the tip shows no arrow"
NAMES+=("block's top rim" "block's inside" "block's inside, right") KINDS+=(gold fill fill)
POINTS+=($((bx - 57)) $((top + 2)) $((bx - 137)) $((top + 12)) $((bx + 143)) $((by + 57)))
send frame "$E2E_BUILD/tips_e2e_shown.png"
expect "(un)?saved .*"
send keep shown
expect "kept shown"
analyse shown
click_button plus
state
[[ " $(state_line "tips done") " == *" 20 "* ]] || fail "the tip the click passed is not done: $(state_line "tips done")"
wait_state 600 "^views .*cBuyStepsPanel( |$) && !cBlockingTip" "the buy-moves panel up, the tip gone"
click_button back
# The pointer off the board again: a piece under it opens its help cloud.
xdotool mousemove --window "$window" 5 5
wait_state 600 "!cBuyStepsPanel && ^level on" "the level in play again"
frames 10
state
[[ " $(state_line "tips done") " == *" 20 "* ]] || fail "the tip is not done: $(state_line "tips done")"
analyse closed
# Past the show delay (3 s) with the lightning still on the board at rest, the tip stays away.
frames 300
state
[ -z "$(state_line tip)" ] || fail "the tip came again: tip $(state_line tip)"
close_level
[ "$(profile_value tut_TutorialShowed_20)" = 1 ] || fail "the player's file does not keep the tip as seen"
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "tips e2e: passed"
