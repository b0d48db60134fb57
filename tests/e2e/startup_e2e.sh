#!/usr/bin/env bash
# Starting and stopping the real program as a user meets it:
# - with no usable display it fails at once with the reason and exit code 1, and leaves nothing behind that
#   keeps a later start on a good display from showing its window;
# - a fatal data error ends with exit code 1 and a clear reason (a missing data folder, an empty XML file, a pack
#   that is no zip archive), also when the current folder cannot take the logs (stderr and the "error" log of
#   the application-data folder keep the first error);
# - "-data" with an absolute folder uses that folder;
# - SIGTERM, SIGINT and SIGHUP quit cleanly with exit code 0 and the settings saved;
# - without a sound device the program runs, and "syslog" says once that sound is off.
GAME=$1
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"

fail() {
    echo "FAIL: $*"
    exit 1
}

# The program with a data folder of its own beside it, so data can be broken without touching the build.
APP="$E2E_DIR/app"
mkdir -p "$APP"
cp "$GAME" "$APP/kavorim"
cp -r "$(dirname "$GAME")/Data" "$APP/Data"

# run_failing NAME EXPECTED_TEXT ARGS...: a start that must end by itself within 10 s with exit code 1 and the
# text on stderr.
run_failing() {
    local name=$1 text=$2
    shift 2
    local code=0
    timeout 300 "$@" >"$E2E_DIR/$name.out" 2>"$E2E_DIR/$name.err" || code=$?
    [ "$code" -eq 1 ] || { cat "$E2E_DIR/$name.err"; fail "$name: exit code $code, not 1"; }
    grep -qF -- "$text" "$E2E_DIR/$name.err" || { cat "$E2E_DIR/$name.err"; fail "$name: no \"$text\" on stderr"; }
}

# start_game [ARGS...]: starts the program in the background and waits for its window.
start_game() {
    "$APP/kavorim" "$@" >"$E2E_DIR/game.out" 2>&1 &
    GAME_PIDS=$!
    window=$(wait_window "${TITLE:-Colour Cascade}") || { cat "$E2E_DIR/game.out"; fail "no window"; }
}

# No display at all, then a display that names no server: the reason, exit code 1, no window, no lock held.
run_failing no_display "cannot open a display: " env -u DISPLAY -u WAYLAND_DISPLAY "$APP/kavorim"
grep -qF "DISPLAY is not set" "$E2E_DIR/no_display.err" || fail "the reason does not name the missing DISPLAY"
run_failing dead_display "cannot open a display: " env -u WAYLAND_DISPLAY DISPLAY=:239 "$APP/kavorim"
grep -qF 'DISPLAY is ":239"' "$E2E_DIR/dead_display.err" || fail "the reason does not name the display tried"
# A start on the good display right after them shows its window.
start_game
kill -TERM "$GAME_PIDS"
code=0
wait_exit "$GAME_PIDS" 300 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "SIGTERM: exit code $code"

# Stop signals quit in order and save: the settings file is written each time. The program is started as a job
# of its own, as from a terminal: a script's background commands have SIGINT ignored, and the program keeps a
# signal it was started to ignore.
saved="$XDG_DATA_HOME/ColourCascade/sys/settings.xml"
for signal in TERM INT HUP; do
    rm -f "$saved"
    set -m
    start_game
    set +m
    kill -"$signal" "$GAME_PIDS"
    code=0
    wait_exit "$GAME_PIDS" 300 || code=$?
    GAME_PIDS=""
    [ "$code" -eq 0 ] || { cat "$E2E_DIR/game.out"; fail "SIG$signal: exit code $code"; }
    [ -s "$saved" ] || fail "SIG$signal: the settings were not saved"
done

# Fatal data errors: exit code 1 and the reason.
run_failing no_data 'File "sys/constants.xml" not found.' "$APP/kavorim" -data NoSuchFolder
cp -r "$APP/Data" "$APP/EmptyXml"
: >"$APP/EmptyXml/sys/constants.xml"
run_failing empty_xml "The file is empty. filename: sys/constants.xml" "$APP/kavorim" -data EmptyXml
cp -r "$APP/Data" "$APP/BadPack"
printf 'PK this is no zip archive' >"$APP/BadPack/broken.pack"
run_failing bad_pack "$APP/BadPack/broken.pack is cannot be opened. It is not a zip archive" \
    "$APP/kavorim" -data BadPack
rm -rf "$APP/EmptyXml" "$APP/BadPack"

# A current folder that cannot take a log (it was removed under the program): the first error still reaches
# stderr, and the log "error" goes to the application-data folder.
mkdir -p "$E2E_DIR/gone"
code=0
(cd "$E2E_DIR/gone" && rmdir "$E2E_DIR/gone" && exec timeout 300 "$APP/kavorim" -data NoSuchFolder) \
    >"$E2E_DIR/gone.out" 2>"$E2E_DIR/gone.err" || code=$?
[ "$code" -eq 1 ] || fail "unwritable current folder: exit code $code"
# The report's first line (after its caption) is the failure itself, not a log that could not be opened.
grep -m 1 -A 1 '^Error:$' "$E2E_DIR/gone.err" | tail -n 1 | grep -qxF 'File "sys/constants.xml" not found.' \
    || { cat "$E2E_DIR/gone.err" "$E2E_DIR/gone.out"; fail "unwritable current folder: the first error is not the one shown"; }
grep -qF 'File "sys/constants.xml" not found.' "$XDG_DATA_HOME/error.log" \
    || fail "unwritable current folder: no error.log in the application-data folder"

# "-data" with an absolute folder, away from the program, with a title of its own.
other="$E2E_DIR/elsewhere/My Data"
mkdir -p "$(dirname "$other")"
cp -r "$APP/Data" "$other"
sed -i 's|window_title="[^"]*"|window_title="Absolute Data"|' "$other/sys/constants.xml"
grep -q 'window_title="Absolute Data"' "$other/sys/constants.xml" || fail "constants not prepared"
TITLE="Absolute Data" start_game -data "$other"
close_game "$GAME_PIDS" "Absolute Data"
code=0
wait_exit "$GAME_PIDS" 300 || code=$?
GAME_PIDS=""
[ "$code" -eq 0 ] || fail "-data absolute: exit code $code"

# No sound device: the program runs silently and says why, once.
ALSOFT_DRIVERS=no-such-driver start_game
# The sound layer has told its state once the log says so; the program is stopped after that.
for _ in $(seq 1 1200); do
    grep -q 'Sound is off: ' syslog.log 2>/dev/null && break
    kill -0 "$GAME_PIDS" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$GAME_PIDS"
wait_exit "$GAME_PIDS" 300 || true
GAME_PIDS=""
[ "$(grep -c 'Sound is off: ' syslog.log)" -eq 1 ] || { cat syslog.log; fail "no single \"Sound is off\" line"; }

echo "startup e2e: passed"
