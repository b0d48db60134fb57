#!/usr/bin/env bash
# A desktop no larger than the game's window: the game starts in full screen, as the player last left it, on a
# screen of 800 x 600 under a window manager that frames its windows. Unticking full screen in the options asks for
# a window that, with its frame, cannot fit the desktop, so the game says so (its window notice) and stays in full
# screen, though the window has never been shown framed in this run; the notice's OK leads back to the options.
E2E_SCREEN=800x600
GAME=$1
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/support/gameSteps.sh"
stage_app "$DRIVER"
no_logos
cd "$E2E_DIR/cwd"

mkdir -p "$XDG_DATA_HOME/ColourCascade/sys"
{
    printf '\xff\xfe'
    printf '%s' '<?xml version="1.0" encoding="UTF-16"?><main><Sound Music="1" Sound="1" />' \
        '<graphics fullscreen="1" height="600" width="800" /></main>' | iconv -f UTF-8 -t UTF-16LE
} >"$XDG_DATA_HOME/ColourCascade/sys/settings.xml"
write_player "$PROFILES" Wren gp_ComicsState=1

# placement: the client area's place and size on the screen, "X,Y WxH" (a framed window's client lies below its
# title bar).
placement() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x "," y " " w "x" h}'
}

start_driver
window=$(wait_window "Colour Cascade") || fail "no window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
[ "$(placement)" = "0,0 800x600" ] || fail "the game did not start in full screen: $(placement)"
click_button options
wait_state 600 "^views .*cOptions( |$)" "the options dialog"
click_button fullscreen
wait_state 600 " cYesNo:WINDOW_CORRUPTED( |$)" "the window notice"
frames 30
[ "$(placement)" = "0,0 800x600" ] || fail "the window left full screen: $(placement)"
click_button yes
wait_state 600 "!cYesNo:WINDOW_CORRUPTED && ^views .*cOptions( |$)" "the options after the notice"
close_level
echo "windowFit e2e: passed"
