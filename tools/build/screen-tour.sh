#!/usr/bin/env bash
# Takes a picture of every screen, dialog and panel of the game as a player meets them, for a person to look over:
# the driven program (game_driver) runs each route on a private Xvfb display with a prepared player, waiting on the
# program's state lines and never on the clock, and leaves the presented frames as PNG files. Buttons are pictured
# at rest, under the pointer ("hover") and held down ("press", the pointer then leaves before the release, so the
# press clicks nothing). What it drives (the game, game_driver, the screen sampler, the end-to-end data folder) is
# built in the build folder first, so a folder made by ./run serves as well as one made by ./check.
#
#   tools/build/screen-tour.sh <build folder> <output folder> [route ...]
#
# Routes (all by default): menus (logos, the name dialog, the main menu, options, achievements, credits, more games,
# the player list, the exit question), story (the introduction comics, the first level with its tips, the pause
# menu, its options and quit question, the finish panel, the shop's first visit), shop (achievements with some
# taken, the second page of more games, the player list's buttons, the loading screen, the shop, the upgrade
# scroll and its not-enough-stars message, the buy-moves offer), notice (the desktop too small for the window),
# finish (a level finished out of moves), questions (the delete and continue questions, a house's panel short of
# stars). The files are named <route>_<picture>.png. Needs Xvfb, openbox, xdotool and wmctrl, as the end-to-end runs.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
E2E=$(cd "$HERE/../../tests/e2e" && pwd)

if [ "${1:-}" != --route ]; then
    [ $# -ge 2 ] || { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
    build=$(cd "$1" && pwd)
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
    shift 2
    routes=("$@")
    [ ${#routes[@]} -gt 0 ] || routes=(menus story shop notice finish questions)
    # The routes drive the game's test program on the end-to-end data folder, which a build folder made by ./run
    # (tools/build/build-game.sh) does not hold, as it builds the game alone: they are built here, with the game
    # and the screen sampler, from the current sources (ninja does nothing for those up to date).
    cmake --build "$build" --target kavorim game_driver screen_sample e2e_data >"$out/build.log" 2>&1 || {
        tail -n 20 "$out/build.log"
        echo "could not build the tour's programs and data in $build (see $out/build.log); a folder configured" \
            "with -DKAV_TESTS=OFF has none"
        exit 1
    }
    failed=0
    for route in "${routes[@]}"; do
        echo "--- $route"
        if bash "$0" --route "$route" "$build" "$out" >"$out/$route.log" 2>&1; then
            pictures=("$out/${route}"_*.png)
            echo "${#pictures[@]} pictures"
        else
            echo "FAILED: see $out/$route.log"
            failed=1
        fi
    done
    exit "$failed"
fi

ROUTE=$2
BUILD=$3
OUT=$4
# The notice route's desktop is no larger than the game's window (read by xsession.sh).
# shellcheck disable=SC2034
[ "$ROUTE" != notice ] || E2E_SCREEN=800x600
set -- "$BUILD/kavorim" "$BUILD"
source "$E2E/xsession.sh"
source "$E2E/support/gameSteps.sh"
# The pictures' names (read by the shot step).
# shellcheck disable=SC2034
ART="$OUT/$ROUTE"

# looks NAME BUTTON: the named button (see tests/e2e/driver/gameState.h) under the pointer and held down.
looks() {
    button "$2"
    looks_at "$1_$2" "$BX" "$BY"
}
# looks_at NAME X Y: the button at the point under the pointer and held down; the pointer then leaves for a free
# corner of the window before the release, so the press clicks nothing.
looks_at() {
    point "$2" "$3"
    frames 12
    shot "$1_hover" >/dev/null
    press "$2" "$3"
    frames 6
    shot "$1_press" >/dev/null
    point 3 3
    release
    frames 12
}
# start [ARGUMENT ...]: the driver started (with the arguments) on the run's data and the window focused, the pointer
# off every control.
start() {
    cd "$E2E_DIR/cwd"
    start_driver "$@"
    window=$(wait_window "Colour Cascade") || fail "no window"
    activate_window
    point 3 3
}
# tips NAME COUNT: up to COUNT tips as they come (each within 400 frames), pictured as NAME1, NAME2 … and closed with
# their OK button; the first one's button is pictured under the pointer and held down too.
tips() {
    local tip
    for tip in $(seq 1 "$2"); do
        send until 400 " cBlockingTip( |$)"
        expect "(frame|timeout) [0-9]+"
        [[ "$ANSWER" == frame* ]] || return 0
        # A tip that takes no click closes by itself.
        send until 600 "^button tipok "
        expect "(frame|timeout) [0-9]+"
        [[ "$ANSWER" == frame* ]] || continue
        frames 30
        shot "$1$tip" >/dev/null
        [ "$tip" != 1 ] || looks "$1" tipok
        click_button tipok
        wait_state 600 "!cBlockingTip" "the tip closed"
    done
}
menu() { wait_state 1200 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"; }
# player NAME [KEY=VALUE ...]: a player past the introduction who has seen every tip.
player() {
    local settings=(gp_ComicsState=1)
    tips_seen settings
    write_player "$PROFILES" "$1" "${settings[@]}" "${@:2}"
}
# level_player AIM STARS MOVES: the first stage's aim set, no logos, and a player with every colour and STARS stars
# whose saved level has MOVES moves left.
level_player() {
    stage_first_aim "$DRIVER" "$1"
    no_logos
    local colours=() colour
    for colour in 0 1 2 3 4 5; do colours+=("iu_ItemAvailable_${colour}_0=1"); done
    player Tess "pi_Stars=$2" "${colours[@]}"
    write_level_save 12012012/20120120/01201201/12012012/20120120/01201201/12014012/20443420 --moves "$3"
}

case $ROUTE in
menus)
    start
    for logo in 0 1 2; do
        wait_state 1200 "^logo $logo showing|^module menu " "logo $logo"
        frames 20
        shot "logo$logo" >/dev/null
        state
        [[ "$(state_line logo)" != "$logo "* ]] || click 600 500
    done
    wait_state 1200 "^module menu Running && ^views .*cNewProfile( |$)" "the name dialog"
    frames 40
    shot name_dialog >/dev/null
    type_text "Tess"
    looks name_dialog ok
    key Return
    wait_state 600 "!cNewProfile && ^player Tess " "the player Tess"
    frames 60
    shot menu >/dev/null
    for b in play options achievements credits moregames players exit; do looks menu "$b"; done
    click_button options
    wait_state 600 "^views .*cOptions( |$)" "the options"
    frames 40
    shot options >/dev/null
    looks options ok
    click_button ok
    wait_state 600 "!cOptions" "the options closed"
    click_button achievements
    wait_state 600 "^views .*cAchivements" "the achievements"
    frames 40
    shot achievements_none >/dev/null
    looks_at achievements_back 400 565
    key Escape
    menu
    click_button credits
    wait_state 600 "^views .*cCredits" "the credits"
    frames 40
    shot credits >/dev/null
    key Escape
    menu
    click_button moregames
    wait_state 600 "^views .*cMoreGames" "more games"
    frames 40
    shot moregames >/dev/null
    looks_at moregames_visit 400 408
    key Escape
    menu
    click_button players
    wait_state 600 "^views .*cScrollableSelectProfile" "the player list"
    frames 40
    shot players >/dev/null
    key Escape
    menu
    wmctrl -c "Colour Cascade"
    wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
    frames 30
    shot exit_question >/dev/null
    looks exit_question yes
    looks exit_question no
    click_to_quit yes
    ;;
story)
    stage_app "$DRIVER"
    no_logos
    write_player "$PROFILES" Tess pi_Stars=40
    # No sound: the level's refills then come out the same in every run (see enter_level).
    start --no-sound
    menu
    click_button play
    wait_state 1200 "^module comics Running && ^comics 0 scene 0" "the introduction"
    frames 60
    shot comics_first >/dev/null
    looks comics next
    looks comics skip
    for scene in 0 1; do
        wait_state 1200 "^comics 0 scene $scene .*caption shown 1\.00" "the caption of scene $scene"
        frames 10
        shot "comics_caption$scene" >/dev/null
        click_button next
    done
    wait_state 3000 "^module game Running && ^board playing rest" "the first level"
    point 3 3
    show_board "at the start"
    tips level_tip 4
    key Escape
    wait_state 600 "^views .*cGameMenu( |$)" "the pause menu"
    frames 30
    shot pause >/dev/null
    for b in resume options exit; do looks pause "$b"; done
    click_button options
    wait_state 600 "^views .*cOptions( |$)" "the level's options"
    frames 30
    shot pause_options >/dev/null
    click_button ok
    wait_state 600 "!cOptions" "the options closed"
    click_button exit
    wait_state 600 " cYesNo:PAUSE_EXIT_QUESTION( |$)" "the quit question"
    frames 30
    shot quit_question >/dev/null
    looks quit_question yes
    looks quit_question no
    click_button no
    click_button resume
    wait_state 600 "!cGameMenu" "the level again"
    play_to_finish 60
    frames 30
    shot finish >/dev/null
    frames 240
    shot finish_counted >/dev/null
    looks finish hearts
    click_button hearts
    wait_state 3000 "^module shop Running" "the shop"
    frames 60
    shot shop_first >/dev/null
    tips shop_tip 6
    frames 60
    shot shop >/dev/null
    looks shop hearts
    looks shop menu
    quit_by_window
    ;;
shop)
    # The logos are shown (and clicked away): the logo module makes the loading screen.
    player Tess gp_CurrentStage=1 gp_LastPyramidStage=1 pi_Stars=5 ach_AchieveTaked_0=1 ach_AchieveTaked_2=1
    start
    skip_logos
    click_button achievements
    wait_state 600 "^views .*cAchivements" "the achievements"
    frames 40
    shot achievements_some >/dev/null
    key Escape
    menu
    click_button moregames
    wait_state 600 "^views .*cMoreGames" "more games"
    frames 20
    click 650 500
    frames 90
    shot moregames_second >/dev/null
    key Escape
    menu
    click_button players
    wait_state 600 "^views .*cScrollableSelectProfile" "the player list"
    frames 40
    for at in "540 306" "540 362" "540 418" "400 484"; do
        read -r x y <<<"$at"
        looks_at "players_${x}_$y" "$x" "$y"
    done
    key Escape
    menu
    click_button play
    # The loading screen stands between the fades while the shop loads.
    send until 600 "^module shop Creating"
    expect "(frame|timeout) [0-9]+"
    shot loading >/dev/null
    wait_state 1200 "^module shop Running" "the shop"
    frames 90
    shot shop >/dev/null
    click_button idol1
    wait_state 600 "^scroll 1 open" "the upgrade scroll"
    frames 30
    shot scroll >/dev/null
    looks_at scroll_buy 530 425
    looks_at scroll_back 270 425
    click 530 425
    frames 50
    shot scroll_not_enough >/dev/null
    point 780 20
    key Escape
    wait_state 600 "!^scroll && ^button idol1 " "the scroll closed"
    click_button hearts
    wait_state 6000 "^module game Running && ^board playing rest" "the level"
    point 3 3
    frames 90
    looks_at level_buy 160 420
    looks_at level_menu 160 556
    click 160 420
    frames 40
    shot buy_moves >/dev/null
    key Escape
    frames 30
    quit_by_window
    ;;
notice)
    stage_app "$DRIVER"
    no_logos
    mkdir -p "$XDG_DATA_HOME/ColourCascade/sys"
    {
        printf '\xff\xfe'
        printf '%s' '<?xml version="1.0" encoding="UTF-16"?><main><Sound Music="1" Sound="1" />' \
            '<graphics fullscreen="1" height="600" width="800" /></main>' | iconv -f UTF-8 -t UTF-16LE
    } >"$XDG_DATA_HOME/ColourCascade/sys/settings.xml"
    player Wren
    start
    menu
    click_button options
    wait_state 600 "^views .*cOptions( |$)" "the options"
    click_button fullscreen
    wait_state 600 " cYesNo:WINDOW_CORRUPTED( |$)" "the window notice"
    frames 30
    shot window_notice >/dev/null
    looks window_notice yes
    click_button yes
    wait_state 600 "!cYesNo:WINDOW_CORRUPTED && ^views .*cOptions( |$)" "the options again"
    quit_by_window
    ;;
finish)
    level_player 60 50 1
    enter_level --no-sound
    play_to_finish 10
    frames 240
    shot finish_out_of_moves >/dev/null
    quit_by_window
    ;;
questions)
    level_player 900000 3 5
    start
    menu
    click_button players
    wait_state 600 "^views .*cScrollableSelectProfile" "the player list"
    frames 30
    click 540 362
    wait_state 600 " cYesNo:Delete_the_player_" "the delete question"
    frames 30
    shot delete_question >/dev/null
    click_button no
    frames 30
    key Escape
    menu
    click_button play
    wait_state 1200 " cYesNo:CONTINUE_QUESTION( |$)" "the continue question"
    frames 30
    shot continue_question >/dev/null
    click_button no
    wait_state 3000 "^module shop Running" "the shop"
    frames 120
    click_button house0
    frames 60
    shot house_panel >/dev/null
    click_button yes
    frames 30
    shot house_panel_short >/dev/null
    quit_by_window
    ;;
*)
    fail "no route $ROUTE"
    ;;
esac
echo "$ROUTE: done"
