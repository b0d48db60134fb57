#!/usr/bin/env bash
# A tip over the board, driven frame by frame with real clicks: a player who has seen every tip but the round start's
# and the lightning's continues a saved level (no move is made, so nothing refills the board). Each tip's text block
# and OK button lie over pieces. The round start's tip is closed by a press and a release on its text block, the
# lightning's by a press and a release on its OK, as a new player closes the first level's two tips: the tip closes,
# done, no piece is selected, no move is counted and the board stays as it was. Before that, the level's "+" clicked
# while the round start's tip is new (within its close block, so the click does not answer it) opens the buy-moves
# panel, which takes the tip away unseen; after the panel's Back the tip comes back, still not seen. And Escape with
# the round start's tip up pauses the level: the tip goes without being seen, and after Resume it comes back, still
# not seen.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
ART="$E2E_BUILD/tipok_e2e"
stage_first_aim "$DRIVER" 900000
no_logos
[ -f "$E2E_DATA/Tutorial/Tutorial.xml" ] || { echo "no tips file in $E2E_DATA"; exit 1; }
# Every tip seen but the round start's (1) and the lightning's (20).
settings=(gp_ComicsState=1 iu_ItemAvailable_5_0=1 iu_ItemAvailable_5_2=1)
for tip in $(seq 0 42); do
    [ "$tip" = 1 ] || [ "$tip" = 20 ] || settings+=("tut_TutorialShowed_$tip=1")
done
write_player "$PROFILES" Tess "${settings[@]}"
# Diagonal stripes of the three first colours, no line, the lightning on (1, 0), and at the bottom right two pieces
# of one colour, so that a move is left and the board never deals itself anew. The move and the lightning lie right
# of the screen's middle, so that each tip's block comes to lie over the board.
write_level_save 25421421/42142142/14214214/21421421/42142142/14214214/21421421/42142122 \
    --kinds=-2------/--------/--------/--------/--------/--------/--------/-------- --moves 30

# piece_under X Y: "C R" of the cell whose piece lies under the client point, from the last asked state; empty when
# the point lies between or beside the cells.
piece_under() {
    local x0 y0 dx dy
    read -r x0 y0 dx dy <<<"$(state_line cells)"
    awk -v x="$1" -v y="$2" -v x0="$x0" -v y0="$y0" -v dx="$dx" -v dy="$dy" 'BEGIN {
        c = int((x - x0) / dx + 0.5); r = int((y - y0) / dy + 0.5)
        if (c < 0 || c > 7 || r < 0 || r > 7) exit
        ex = x - (x0 + c * dx); ey = y - (y0 + r * dy)
        if (ex < 0) ex = -ex; if (ey < 0) ey = -ey
        if (ex < dx * 0.4 && ey < dy * 0.4) print c, r }'
}

# close_tip TIP WHERE: waits for the tip, past its close block, then closes it by a press and a release on its OK
# button (WHERE ok) or on its text block above the OK (WHERE text), each over a piece, and checks that the board did
# not take the click.
close_tip() {
    local tip=$1 where=$2 grid moves cell x y
    wait_state 900 "^tip $tip\$ && ^views .*cBlockingTip( |$)" "tip $tip"
    frames 90
    state
    seen_not "$tip" "shown and read"
    grid=$(state_line grid)
    moves=$(board_value moves)
    button tipok
    x=$BX
    y=$BY
    x=${x%.*}
    y=${y%.*}
    # On the text block: the middle of the piece nearest to a point 40 pixels above the block's middle, which lies on
    # the block's words, clear of its OK button.
    if [ "$where" = text ]; then
        read -r x y <<<"$(state_line tipview | sed 's/.* block //')"
        read -r x y <<<"$(awk -v x="$x" -v y="$y" -v cells="$(state_line cells)" 'BEGIN {
            split(cells, g, " "); c = int((x - g[1]) / g[3] + 0.5); r = int((y - 40 - g[2]) / g[4] + 0.5)
            print g[1] + c * g[3], g[2] + r * g[4] }')"
    fi
    cell=$(piece_under "$x" "$y")
    echo "tip $tip: its $where at $x $y, over the piece at ${cell:-none}"
    [ -n "$cell" ] || fail "tip $tip: its $where lies over no piece, so this run shows nothing"
    shot "tip${tip}_shown"
    press "$x" "$y"
    frames 2
    release
    wait_state 600 "!cBlockingTip" "tip $tip closed"
    frames 30
    state
    shot "tip${tip}_closed"
    [ -z "$(state_line selected)" ] || fail "tip $tip: the click selected the piece at $(state_line selected)"
    [ "$(board_value moves)" = "$moves" ] || fail "tip $tip: a move was counted ($moves, now $(board_value moves))"
    [ "$(state_line grid)" = "$grid" ] || fail "tip $tip: the board changed"
    [[ " $(state_line "tips done") " == *" $tip "* ]] || fail "tip $tip: closed but not done"
    # The pointer off the board again: a piece under it opens its help cloud, which holds the next tip back.
    xdotool mousemove --window "$window" 5 5
}

# seen_not TIP WHEN: the tip is not done in the last asked state.
seen_not() {
    [[ " $(state_line "tips done") " != *" $1 "* ]] || fail "tip $1: seen when $2"
}

cd "$E2E_DIR/cwd"
enter_level
# The round start's tip just come up, and the level's "+" at once: the panel comes over the tip, which goes unseen
# and stays away while the panel is up.
wait_state 900 "^tip 1\$ && ^views .*cBlockingTip( |$)" "tip 1"
click_button plus
wait_state 600 "^views .*cBuyStepsPanel( |$) && !cBlockingTip" "the buy-moves panel up, the tip gone"
frames 240
state
[[ "$(state_line views)" != *cBlockingTip* ]] || fail "a tip came over the buy-moves panel"
seen_not 1 "the buy-moves panel took it"
click_button back
xdotool mousemove --window "$window" 5 5
wait_state 600 "!cBuyStepsPanel" "the panel closed"
seen_not 1 "the panel closed over it"
[ "$(profile_value tut_TutorialShowed_1)" != 1 ] || fail "tip 1: the player's file keeps it as seen"
# The round start's tip, back once the level plays; past its close block, then Escape: the pause menu takes the level and the tip goes, not
# seen; over a second of the paused level it stays so.
wait_state 900 "^tip 1\$ && ^views .*cBlockingTip( |$)" "tip 1"
frames 90
key Escape
wait_state 600 "^views .*cGameMenu( |$) && !cBlockingTip" "the pause menu, the tip gone"
frames 60
state
[[ "$(state_line views)" == *cGameMenu* ]] || fail "the pause menu went"
seen_not 1 "the pause took it"
click_button resume
wait_state 600 "!cGameMenu" "the level again"
close_tip 1 text
close_tip 20 ok
close_level
# The player keeps what he closed.
for tip in 1 20; do
    [ "$(profile_value "tut_TutorialShowed_$tip")" = 1 ] || fail "tip $tip: not kept as seen in the player's file"
done
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "tipok e2e: passed"
