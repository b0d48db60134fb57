#!/usr/bin/env bash
# Particle effects under Xvfb: the probe shows the screen of the test layout "UI/NovaScreen.xml" (test data of
# tests/e2e/data, in the end-to-end data folder) on the GL device, with the generated effect files, and reads the
# frame back at 0.5 s, 1 s and 1.5 s of effect time: the burst's stars out from its centre and moving further, gone
# when their life is over, the flare shown throughout, the backdrop dark between them. Run again with "-nova_off":
# only the backdrop, and the effect report counts no loaded file.
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/particles_probe"
[ -x "$PROBE" ] || { echo "no particles_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
[ -f "$E2E_DATA/UI/NovaScreen.xml" ] || { echo "no particle screen in $E2E_DATA"; exit 1; }
[ -f "$E2E_DATA/Effects/StarBurst.nova" ] || { echo "no generated effect files in $E2E_DATA"; exit 1; }
OUT="$E2E_DIR/probe.out"
for stage in half one oneAndHalf; do export "PARTICLES_PROBE_FRAME_$stage=$E2E_DIR/frame-$stage.png"; done


# run [ARGUMENTS]: the probe to its end, in a current folder of its own; the report goes to the log there.
run() {
    rm -rf "$E2E_DIR/cwd" && mkdir -p "$E2E_DIR/cwd" && cd "$E2E_DIR/cwd"
    run_probe "$PROBE" "$@"
    local code=0
    wait_exit "$PROBE_PID" 600 || code=$?
    GAME_PIDS=""
    [ "$code" -eq 0 ] || fail "exit code $code with '$*'"
    grep -qx "result passed" "$OUT" || fail "the probe did not pass with '$*'"
    grep -q "^FAIL" "$OUT" && fail "the probe reported a fault with '$*'"
    grep -q "Error" "$OUT" && fail "the program reported an error with '$*'"
    REPORT=$(cat "$OUT" "$E2E_DIR"/cwd/*.log "$XDG_DATA_HOME"/*/*.log 2>/dev/null || true)
}

run
grep -q "Nova files count = 3," <<<"$REPORT" || fail "the report does not count the three effect files"
grep -q "Effects count = 3, enable = 3, visible = 3, start = 3" <<<"$REPORT" || fail "the report does not list three started effects"
cp "$OUT" "$E2E_DIR/on.out"

run -nova_off
grep -q "Nova files count = 0," <<<"$REPORT" || fail "with the particles off the report counts loaded files"
grep -q "Effects count = 3, enable = 3, visible = 3, start = 0" <<<"$REPORT" || fail "with the particles off an effect started"
echo "particles e2e: passed"
