#!/usr/bin/env bash
# The achievement pop-up under Xvfb: the real engine runs the game's start callback, a player who has passed the
# first achievement's threshold is made, and the post-process announces it. The probe reads the presented frame back
# while the pop-up rests (gold rim, night-blue inside, red icon, title text) and again after its 4.16 s announcement
# (the bare screen in the same places).
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/achievements_probe"
[ -x "$PROBE" ] || { echo "no achievements_probe in $BUILD"; exit 77; }
[ -f "$BUILD/e2e-data/Achivments/AchievementsPopup.xml" ] || { echo "no pop-up layout in the end-to-end data folder $BUILD/e2e-data"; exit 1; }
[ -f "$BUILD/e2e-data/textures/achievements/popup_frame.png" ] || { echo "no generated pop-up frame in $BUILD/e2e-data"; exit 1; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"
OUT="$E2E_DIR/probe.out"
export ACHIEVEMENTS_PROBE_FRAME="${ACHIEVEMENTS_PROBE_FRAME:-$E2E_DIR/frame.png}"

run_probe "$PROBE"
code=0
wait_exit "$PROBE_PID" 600 || code=$?
GAME_PIDS=""

[ "$code" -eq 0 ] || fail "exit code $code"
grep -qx "result passed" "$OUT" || fail "the probe did not pass"
grep -q "^FAIL" "$OUT" && fail "the probe reported a fault"
grep -q "Error" "$OUT" && fail "the program reported an error"
# The player's taken flag reached the profile when the release callback saved it.
python3 - "$XDG_DATA_HOME" <<'PY' || fail "the taken achievement was not saved"
import os, sys
# Player files are UTF-16LE; the first achievement must be stored as taken.
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        text = open(os.path.join(folder, name), "rb").read().decode("utf-16-le", "ignore")
        if 'Name="ach_AchieveTaked_0" Val="1"' in text:
            sys.exit(0)
sys.exit(1)
PY
echo "achievements e2e: passed"
