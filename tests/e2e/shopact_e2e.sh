#!/usr/bin/env bash
# An act's end on the shop screen under Xvfb: the real engine on the GL device shows the shipped "Shop/Shop.xml"
# with its enemy for a player whose first pyramid lacks only its paid last block. The probe's clock stands still at
# each moment until this script has read the frame: the bolt over the top block (bright pixels where the dusk sky
# was), the enemy in its reaction (its pixels changed), the reveal, then the idol of colour 0 standing where its soul
# glowed and the unlock panel up. An xdotool click on the panel's OK closes it; the player's file then holds the act
# completed. The sound cues the shop asked for are checked by name.
# A second run ends the story: the player's calendar lacks only its paid last sheet; the sheet lands, the enemy
# leaves in its cloud (its pixels and its shadow gone by the leaving's last frames) and the player's file holds
# the story complete.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/shopact_probe"
[ -x "$PROBE" ] || { echo "no shopact_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/Effects/PyramidLightning.nova" ] || { echo "no generated shop effects in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
GO="$E2E_DIR/go"
FRAMES="$BUILD/shopact_e2e"
rm -rf "$FRAMES"
mkdir -p "$GO" "$FRAMES/ending"

source "$(dirname "$0")/support/probeSteps.sh"

# region MOMENT NAME: sets BRIGHT and CHANGED, the region's bright pixels and pixels changed since the first frame.
region() {
    local line
    line=$(grep "^region $1 $2 " "$OUT" | tail -n 1 || true)
    [ -n "$line" ] || fail "no region $2 at $1"
    read -r _ _ _ BRIGHT CHANGED <<<"$line"
}
# moment NAME: waits for the probe to stand still at the moment, keeps the screen and lets the probe go on.
moment() {
    wait_line "await $1" 600
    save_screen "$FRAMES/screen_$1.png"
}
go_on() {
    touch "$GO/$1"
}

# run_probe MODE FRAMES: starts the probe in the mode ("act" or "ending"), its frames kept in FRAMES, and waits for
# its window and its first line, the last stage paid and pending.
run_probe() {
    SHOPACT_PROBE_MODE="$1" SHOPACT_PROBE_GO="$GO" SHOPACT_PROBE_FRAMES="$2" "$PROBE" >"$OUT" 2>&1 &
    GAME_PIDS=$!
    window=$(wait_window "Colour Cascade") || fail "no window for the $1"
    wait_line "ready"
    grep -qx "pending 1" "$OUT" || fail "the last stage of the $1 was not pending"
}

cd "$E2E_DIR/cwd"
run_probe act "$FRAMES"
xdotool windowactivate --sync "$window"

wait_line "reported first"
region first sky
sky_bright=$BRIGHT

moment bolt
grep -qx "event PiramDownFinal" "$OUT" || fail "the last block did not land"
region bolt sky
((BRIGHT >= 40 && BRIGHT > 4 * sky_bright + 20)) || fail "no bolt over the top block: $BRIGHT bright pixels ($sky_bright before)"
region bolt top
((CHANGED >= 200)) || fail "the top block did not land: $CHANGED pixels changed"
go_on bolt

moment reaction
region reaction enemy
((CHANGED >= 1500)) || fail "the enemy did not react: $CHANGED pixels changed"
go_on reaction

moment reveal
go_on reveal

moment panel
region panel panel
((CHANGED >= 40000)) || fail "no unlock panel: $CHANGED pixels changed"
region panel idol
((CHANGED >= 600)) || fail "no idol where the soul was: $CHANGED pixels changed"
region panel top
((CHANGED >= 200)) || fail "the top block is gone: $CHANGED pixels changed"
go_on panel
click 400 410
wait_line "done" 300
grep -qx "closed 1" "$OUT" || fail "the act did not advance: $(grep '^closed' "$OUT")"
region closed panel
((CHANGED < 8000)) || fail "the panel did not go: $CHANGED pixels changed"

# The player's file holds the act completed.
profile=$(find "$XDG_DATA_HOME/ColourCascade/profiles" -name '0*.xml' 2>/dev/null | head -n 1)
[ -n "$profile" ] || fail "no player file under $XDG_DATA_HOME"
saved=$(iconv -f UTF-16LE -t UTF-8 "$profile")
for pair in gp_ActComplete_0=1 gp_CurrentAct=1 gp_LastPyramidStage=0; do
    grep -q "Name=\"${pair%=*}\" Val=\"${pair#*=}\"" <<<"$saved" || fail "the player file lacks $pair"
done

# The cues of the act's end, in their order.
cues=$(grep '^cue ' "$OUT" | awk '{print $2}' | tr '\n' ' ')
[[ "$cues" == *"PiramDownFinal"*"ShopElementAppears"* ]] || fail "cues: $cues"

end_probe

# The end of the story, for a new player.
rm -f "$GO"/*
rm -rf "$XDG_DATA_HOME/ColourCascade"
run_probe ending "$FRAMES/ending"
wait_line "reported first"
moment leaving
grep -qx "event EnemyLeaves" "$OUT" || fail "the enemy did not leave"
region leaving sheet
((CHANGED >= 400)) || fail "the last sheet did not land: $CHANGED pixels changed"
go_on leaving
moment left
region left enemy
((CHANGED >= 5000)) || fail "the enemy is still there: $CHANGED pixels changed"
region left shadow
((CHANGED >= 300)) || fail "the enemy's shadow stayed: $CHANGED pixels changed"
go_on left
wait_line "done" 300
grep -qx "story 1" "$OUT" || fail "the story was not completed"
profile=$(find "$XDG_DATA_HOME/ColourCascade/profiles" -name '0*.xml' 2>/dev/null | head -n 1)
[ -n "$profile" ] || fail "no player file for the ending"
iconv -f UTF-16LE -t UTF-8 "$profile" | grep -q 'Name="gp_StoryComplete" Val="1"' || fail "the story is not saved complete"

close_probe shopact
