#!/usr/bin/env bash
# Starting and stopping the real program as a user meets it:
# - with no usable display it fails at once with the reason and exit code 1, and leaves nothing behind that
#   keeps a later start on a good display from showing its window;
# - a fatal error ends with exit code 1 and its reason as the report's first line, naming the file or folder
#   (a missing data folder, an empty XML file, a pack that is no zip archive, a damaged picture, a user folder that
#   cannot be made), with nothing of the sound libraries' on stderr before it, and the "error" log keeps it;
# - while the fatal-error box is up, SIGTERM ends the program;
# - "-data" with an absolute folder uses that folder;
# - SIGTERM, SIGINT and SIGHUP quit cleanly with exit code 0 and the settings saved, also when the signal comes
#   again while the quit is under way (a closing terminal sends SIGHUP twice, "timeout" sends SIGTERM twice),
#   when the terminal itself hangs up, and when SIGTERM comes as soon as the program can take it;
# - without a sound device the program runs, and "syslog" says once that sound is off, and why.
GAME=$1
source "$(dirname "$0")/xsession.sh"
cd "$E2E_DIR/cwd"

fail() {
    echo "FAIL: $*"
    exit 1
}

# step NAME: says which case begins and when, so a run that outlasts its time shows where it stood.
step() {
    echo "[${SECONDS} s] $*"
}

# The program with a data folder of its own beside it, so data can be broken without touching the build.
APP="$E2E_DIR/app"
mkdir -p "$APP"
cp "$GAME" "$APP/kavorim"
cp -r "$(dirname "$GAME")/Data" "$APP/Data"

# run_failing NAME EXPECTED_TEXT ARGS...: a start that must end by itself within 300 s with exit code 1 and a
# report on stderr whose first line (after its caption "Error:") begins with the text: nothing comes before it.
run_failing() {
    local name=$1 text=$2
    shift 2
    local code=0
    timeout 300 "$@" >"$E2E_DIR/$name.out" 2>"$E2E_DIR/$name.err" || code=$?
    [ "$code" -eq 1 ] || { cat "$E2E_DIR/$name.err"; fail "$name: exit code $code, not 1"; }
    local caption first
    caption=$(sed -n 1p "$E2E_DIR/$name.err")
    first=$(sed -n 2p "$E2E_DIR/$name.err")
    [[ "$caption" == "Error:" && "$first" == "$text"* ]] \
        || { cat "$E2E_DIR/$name.err"; fail "$name: the report does not open with \"$text\""; }
}

# start_game [ARGS...]: starts the program in the background and waits for its window.
start_game() {
    "$APP/kavorim" "$@" >"$E2E_DIR/game.out" 2>&1 &
    GAME_PIDS=$!
    window=$(wait_window "${TITLE:-Colour Cascade}") || { cat "$E2E_DIR/game.out"; fail "no window"; }
}

step "no display"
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

step "stop signals"
# Stop signals quit in order and save. The volumes reach the settings only in the orderly shut-down (the sound
# layer hands them over as it closes, and the settings are written after it), so a file that holds them was written
# by a quit that ran to its end. The user's settings give the sound volume 0.5 and no music volume, which follows
# the sound volume: the file must come to hold the music volume 0.5.
user="$XDG_DATA_HOME/ColourCascade"
saved="$user/sys/settings.xml"
seed_settings() {
    mkdir -p "$user/sys"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<main><Sound Sound="0.5"/></main>\n' >"$saved"
}
quit_saved() {
    iconv -f UTF-16LE -t UTF-8 "$saved" 2>/dev/null | grep -q 'Music="0.5"'
}
# stop_game NAME: waits for the started program's exit, which must be a clean one with the quit's save made.
stop_game() {
    local code=0
    wait_exit "$GAME_PIDS" 300 || code=$?
    GAME_PIDS=""
    [ "$code" -eq 0 ] || { cat "$E2E_DIR/game.out"; fail "$1: exit code $code"; }
    quit_saved || { cat "$saved"; fail "$1: the settings were not saved by the quit"; }
}
# The program is started as a job of its own, as from a terminal: a script's background commands have SIGINT
# ignored, and the program keeps a signal it was started to ignore.
for signal in TERM INT HUP; do
    seed_settings
    set -m
    start_game
    set +m
    kill -"$signal" "$GAME_PIDS"
    stop_game "SIG$signal"
done

step "two SIGHUPs"
# Two SIGHUPs back to back, as a closing terminal sends them (the kernel's, then the shell's).
seed_settings
start_game
kill -HUP "$GAME_PIDS"
kill -HUP "$GAME_PIDS"
stop_game "two SIGHUPs"
step "repeated SIGTERM"
# SIGTERM again and again while the quit is under way ("timeout" sends it twice): each finds the quit going on.
seed_settings
start_game
pid=$GAME_PIDS
(while kill -TERM "$pid" 2>/dev/null; do sleep 0.02; done) &
sender=$!
stop_game "repeated SIGTERM"
wait "$sender" || true

step "terminal hang-up"
# The terminal goes away: the program runs on a terminal of its own ("script" holds the other side), which is
# then closed under it; the kernel hangs the terminal up (SIGHUP) and the shell's SIGHUP follows.
seed_settings
script -q -c "exec \"$APP/kavorim\"" /dev/null </dev/null >"$E2E_DIR/pty.out" 2>&1 &
terminal=$!
disown "$terminal"
wait_window "Colour Cascade" >/dev/null || fail "pty: no window"
pid=$(pgrep -P "$terminal" | head -n 1)
[ -n "$pid" ] || fail "pty: the program is not the terminal's"
kill -KILL "$terminal"
kill -HUP "$pid" 2>/dev/null || true
for _ in $(seq 1 3000); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "pty hang-up: the program runs on"; }
quit_saved || fail "pty hang-up: the settings were not saved by the quit"

step "early SIGTERM"
# SIGTERM as soon as the program can take a signal at all (its handlers show in /proc as caught): even before its
# window exists, the request is a quit with its save.
seed_settings
"$APP/kavorim" >"$E2E_DIR/game.out" 2>&1 &
GAME_PIDS=$!
caught=""
# No pause between the looks: the signal is sent the moment the handlers show, however long the start takes.
deadline=$((SECONDS + 300))
while ((SECONDS < deadline)); do
    # Until the exec, the process is still the shell's fork and shows the shell's own handlers: only the game's
    # count (the exec resets every caught signal).
    [ "$(readlink "/proc/$GAME_PIDS/exe" 2>/dev/null)" = "$(readlink -f "$APP/kavorim")" ] || continue
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$GAME_PIDS/status" 2>/dev/null || true)
    [ -n "$mask" ] && (((16#$mask >> 14) & 1)) && { caught=1; break; }
    kill -0 "$GAME_PIDS" 2>/dev/null || break
done
[ -n "$caught" ] || fail "early SIGTERM: the program never took SIGTERM"
kill -TERM "$GAME_PIDS"
stop_game "early SIGTERM"

step "fatal errors"
# Fatal errors: exit code 1 and the reason first, naming the file or folder.
run_failing no_data "The data folder \"$APP/NoSuchFolder\" cannot be read: No such file or directory" \
    "$APP/kavorim" -data NoSuchFolder
cp -r "$APP/Data" "$APP/EmptyXml"
: >"$APP/EmptyXml/sys/constants.xml"
run_failing empty_xml "The file is empty. filename: sys/constants.xml" "$APP/kavorim" -data EmptyXml
cp -r "$APP/Data" "$APP/BadPack"
printf 'PK this is no zip archive' >"$APP/BadPack/broken.pack"
run_failing bad_pack "$APP/BadPack/broken.pack is cannot be opened. It is not a zip archive" \
    "$APP/kavorim" -data BadPack
rm -rf "$APP/EmptyXml" "$APP/BadPack"

step "damaged picture"
# A damaged picture (the first logo's) is named. The sound device opened before it is closed at the fatal exit:
# the sound library finds none left open.
cp -r "$APP/Data" "$APP/BadPicture"
head -c 100 "$APP/Data/textures/logo/logo1.png" >"$APP/BadPicture/textures/logo/logo1.png"
run_failing bad_picture 'File "textures/logo/logo1.png" cannot be read: Invalid PNG data' \
    "$APP/kavorim" -data BadPicture
grep -q "AL lib" "$E2E_DIR/bad_picture.err" && { cat "$E2E_DIR/bad_picture.err"; fail "bad picture: the sound library complains"; }
step "no sound device at the fatal exit"
# A sound device that does not open: the sound system's and the sound library's complaints stay off stderr, the
# report is all there is, and "syslog" gives the library's reason once.
printf '[general]\ndrivers=alsa\n[alsa]\ndevice=kavorim_no_such_device\n' >"$E2E_DIR/nodevice.conf"
rm -f "$E2E_SYSLOG"
run_failing bad_picture_nodevice 'File "textures/logo/logo1.png" cannot be read: Invalid PNG data' \
    env -u ALSOFT_DRIVERS ALSOFT_CONF="$E2E_DIR/nodevice.conf" "$APP/kavorim" -data BadPicture
grep -q "AL lib\|ALSA lib" "$E2E_DIR/bad_picture_nodevice.err" \
    && { cat "$E2E_DIR/bad_picture_nodevice.err"; fail "no device: the sound libraries' lines reach stderr"; }
reason="Sound is off: no sound output device could be opened (ALCplaybackAlsa_open: Could not open playback device 'kavorim_no_such_device'"
[ "$(grep -cF "$reason" "$E2E_SYSLOG")" -eq 1 ] && [ "$(grep -c "Sound is off" "$E2E_SYSLOG")" -eq 1 ] \
    || { cat "$E2E_SYSLOG"; fail "no device: no single \"Sound is off\" line with the library's reason"; }

step "the fatal-error box"
# While the fatal-error box is up (a report for a person, not a script), SIGTERM ends the program.
env -u KAVORIM_REPORT_TO_STDERR "$APP/kavorim" -data BadPicture >"$E2E_DIR/box.out" 2>&1 &
GAME_PIDS=$!
# The box's title is a UTF-8 name, which the tree lists and a name search does not find.
box=""
for _ in $(seq 1 3000); do
    xwininfo -root -tree 2>/dev/null | grep -qF '"Error"' && { box=1; break; }
    kill -0 "$GAME_PIDS" 2>/dev/null || break
    sleep 0.1
done
[ -n "$box" ] || { cat "$E2E_DIR/box.out"; fail "no fatal-error box"; }
kill -TERM "$GAME_PIDS"
code=0
wait_exit "$GAME_PIDS" 300 || code=$?
GAME_PIDS=""
[ "$code" -eq 1 ] || fail "SIGTERM at the fatal-error box: exit code $code"
# The box went with the program.
for _ in $(seq 1 600); do
    xwininfo -root -tree 2>/dev/null | grep -qF '"Error"' || break
    sleep 0.1
done
xwininfo -root -tree 2>/dev/null | grep -qF '"Error"' && fail "the fatal-error box outlived the program"
grep -qF 'File "textures/logo/logo1.png" cannot be read' "$E2E_DIR/box.out" || fail "the box's report is not on stderr"
rm -rf "$APP/BadPicture"

step "user folder"
# A user folder that cannot be made is found at the start, before any window: a file where the application-data
# folder should be, and a file where the user folder should be.
printf 'a file' >"$E2E_DIR/notafolder"
run_failing user_folder_under_file \
    "The user folder \"$E2E_DIR/notafolder/ColourCascade\" cannot be made: \"$E2E_DIR/notafolder\": a file of that name is in the way" \
    env XDG_DATA_HOME="$E2E_DIR/notafolder" "$APP/kavorim"
mkdir -p "$E2E_DIR/blocked"
printf 'a file' >"$E2E_DIR/blocked/ColourCascade"
run_failing user_folder_is_file \
    "The user folder \"$E2E_DIR/blocked/ColourCascade\" cannot be made: a file of that name is in the way" \
    env XDG_DATA_HOME="$E2E_DIR/blocked" "$APP/kavorim"
# A read-only parent (the owner of the whole system may write anywhere, so only other users can see this).
if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$E2E_DIR/readonly"
    chmod a-w "$E2E_DIR/readonly"
    run_failing user_folder_read_only \
        "The user folder \"$E2E_DIR/readonly/ColourCascade\" cannot be made: Permission denied" \
        env XDG_DATA_HOME="$E2E_DIR/readonly" "$APP/kavorim"
    chmod u+w "$E2E_DIR/readonly"
fi

step "vanished current folder"
# The program started from a current folder that is gone: the failure before the user folder is known is still the
# report's first line, and the log "error" of the application-data folder keeps it.
mkdir -p "$E2E_DIR/gone"
code=0
(cd "$E2E_DIR/gone" && rmdir "$E2E_DIR/gone" && exec timeout 300 "$APP/kavorim" -data NoSuchFolder) \
    >"$E2E_DIR/gone.out" 2>"$E2E_DIR/gone.err" || code=$?
[ "$code" -eq 1 ] || fail "vanished current folder: exit code $code"
grep -m 1 -A 1 '^Error:$' "$E2E_DIR/gone.err" | tail -n 1 | grep -qF "The data folder \"$APP/NoSuchFolder\" cannot be read" \
    || { cat "$E2E_DIR/gone.err" "$E2E_DIR/gone.out"; fail "vanished current folder: the first error is not the one shown"; }
grep -qF "The data folder \"$APP/NoSuchFolder\" cannot be read" "$XDG_DATA_HOME/error.log" \
    || fail "vanished current folder: no error.log in the application-data folder"
# No log ever lands in the current folder.
ls "$E2E_DIR/cwd"/*.log >/dev/null 2>&1 && fail "a log was written into the current folder: $(ls "$E2E_DIR/cwd")"

step "-data absolute"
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

step "no sound device"
# No sound device: the program runs silently and says why, once.
rm -f "$E2E_SYSLOG"
ALSOFT_DRIVERS=no-such-driver start_game
for _ in $(seq 1 3000); do
    grep -q "Module running: Modules/LogoModule.xml" "$E2E_SYSLOG" 2>/dev/null && break
    kill -0 "$GAME_PIDS" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$GAME_PIDS"
wait_exit "$GAME_PIDS" 300 || true
GAME_PIDS=""
[ "$(grep -c 'Sound is off: ' "$E2E_SYSLOG")" -eq 1 ] || { cat "$E2E_SYSLOG"; fail "no single \"Sound is off\" line"; }

step "done"
echo "startup e2e: passed"
