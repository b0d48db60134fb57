#!/usr/bin/env bash
# An upgraded piece is told apart at a glance on the real OpenGL device under Xvfb: the glint probe makes the same
# seeded board three times, for a player whose pieces are not upgraded, at the first upgrade and at the second, and
# measures per colour the pixels its pieces' glints light (the frame with the glints against the same still frame
# without them). Plain pieces light none; every colour's first upgrade lights a few; its second lights clearly more
# than its first (the same mark, stronger).
BUILD=$(cd "$2" && pwd)
PROBE="$BUILD/glint_probe"
[ -x "$PROBE" ] || { echo "no glint_probe in $BUILD"; exit 77; }
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"

failures=0
fault() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

declare -A strength
for upgrade in 0 1 2; do
    OUT="$E2E_DIR/probe$upgrade.out"
    GLINT_PROBE_UPGRADE=$upgrade GLINT_PROBE_FRAME="${GLINT_PROBE_FRAME_DIR:+$GLINT_PROBE_FRAME_DIR/glint$upgrade.png}" \
        "$PROBE" >"$OUT" 2>&1 &
    GAME_PIDS=$!
    code=0
    wait_exit "$GAME_PIDS" 100 || code=$?
    GAME_PIDS=""
    if [ "$code" -ne 0 ] || ! grep -qx "result passed" "$OUT"; then
        cat "$OUT"
        echo "FAIL: the probe at upgrade $upgrade ended with code $code"
        exit 1
    fi
    pieces=$(sed -n 's/^pieces //p' "$OUT")
    [ "${pieces:-0}" -ge 30 ] || fault "only ${pieces:-no} plain pieces measured at upgrade $upgrade"
    while read -r _ colour pixels; do
        strength[$upgrade,$colour]=$pixels
    done < <(grep "^glint " "$OUT")
    echo "upgrade $upgrade: $(grep "^glint " "$OUT" | tr '\n' ' ')"
    echo "upgrade $upgrade: board at rest $(sed -n 's/^grid /grid /p' "$OUT")"
done

colours=$(grep "^glint " "$E2E_DIR/probe0.out" | awk '{print $2}')
[ "$(echo "$colours" | wc -w)" -ge 3 ] || fault "fewer than three colours on the board: $colours"
for colour in $colours; do
    plain=${strength[0,$colour]:-}
    first=${strength[1,$colour]:-}
    second=${strength[2,$colour]:-}
    [ -n "$plain" ] && [ -n "$first" ] && [ -n "$second" ] || {
        fault "colour $colour is not on every board"
        continue
    }
    # The measure itself: a still frame without glints reads back unchanged.
    [ "$plain" -eq 0 ] || fault "colour $colour not upgraded lights $plain pixels"
    # Twelve samples of a faint star now and then: a few hundred pixels per piece.
    [ "$first" -ge 100 ] || fault "colour $colour at the first upgrade lights only $first pixels per piece"
    [ "$second" -ge $((first * 2)) ] || fault "colour $colour at the second upgrade lights $second pixels, not twice the first's $first"
done
[ "$failures" -eq 0 ] || exit 1
echo "glint e2e: passed"
