#!/usr/bin/env bash
# A level whose board is at rest, driven frame by frame: a player who has seen every tip enters the first stage from
# a copy whose aim is far away. Once the level's opening has passed, the progress bar's bubbles (a particle effect at
# the bottom left) go on moving, and frames are drawn around what moved alone. The bubbles are drawn and move: over
# half a second their corner changes. With the clock held, the picture built from frames drawn in part equals the
# frame drawn whole after a key that nothing is bound to (any message to the window has the next frame drawn whole):
# the bubbles' earlier places left no trail and nothing else was lost. A touch on a piece starts whatever the clock,
# so a frame that does not match is compared again a little later, a few times.
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_first_aim "$DRIVER" 900000
no_logos
settings=(gp_ComicsState=1)
tips_seen settings
write_player "$PROFILES" Tess "${settings[@]}"
cd "$E2E_DIR/cwd"

# diff_count KEPT X0 Y0 X1 Y1 LEVEL: the pixels of the rectangle that differ from the kept frame (see cDriver.h).
diff_count() {
    send diff "$@"
    expect "diff [0-9]+"
    echo "${ANSWER#diff }"
}

enter_level
# Two seconds for the level's opening movements to end.
frames 120

# The bubbles' corner of the 800 x 600 frame.
corner=(0 440 140 599)
send keep before
expect "kept before"
frames 30
moved=$(diff_count before "${corner[@]}" 24)
echo "bubbles: $moved pixels of their corner changed in half a second"
[ "$moved" -gt 50 ] || fail "the bubbles did not move: $moved pixels of their corner changed"

same=""
for try in 1 2 3; do
    send step 0
    expect "step 0.*"
    frames 3
    send keep part
    expect "kept part"
    key shift
    frames 1
    apart=$(diff_count part 0 0 799 599 0)
    echo "try $try: $apart pixels differ between the frame drawn in part and the one drawn whole," \
        "$(diff_count part "${corner[@]}" 0) of them in the bubbles' corner"
    if [ "$apart" = 0 ]; then
        same=1
        break
    fi
    send step 0.016667
    expect "step .*"
    frames 30
done
[ -n "$same" ] || fail "the picture drawn in part differs from the frame drawn whole"

send step 0.016667
expect "step .*"
close_level
grep -q "Error" "$E2E_DIR/game.out" && fail "the program reported an error"
echo "still level e2e: passed"
