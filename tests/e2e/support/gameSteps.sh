# Steps of the game shared by the driven runs, sourced after xsession.sh: tips, moves on the board, the player's
# files. Every step waits on the driver's state.
# Helpers: no_logos, shot, frame_now, at_frame, skip_logos, dismiss_tips, to_main_menu, enter_level, close_level,
# board_value, cell_point, colour_middle, colour_number, wrong_cells, is_colour, screen_colour, play_move,
# play_to_finish, show_board, write_player, write_level_save, profile_value, tips_seen, as_nobody,
# anna_beside_damaged_bob.
PROFILES="$XDG_DATA_HOME/ColourCascade/profiles"
E2E_SUPPORT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# no_logos: the staged data's logo show left empty, so the main menu comes at once (after stage_app, which it
# checks: the build's shared data must stay as built for every other run).
no_logos() {
    [[ "$E2E_DATA" == "$E2E_DIR"/* ]] || fail "no_logos before stage_app would change the shared data $E2E_DATA"
    echo '<ShowLogo Visible="1" Enable="1"/>' >"$E2E_DATA/Logo/ShowLogo.xml"
}

# shot NAME: the last presented frame as "${ART}_NAME.png", kept as a build artefact.
shot() {
    send frame "${ART}_$1.png"
    expect "(un)?saved .*"
    echo "${ANSWER% *} ${ART}_$1.png"
}

# frame_now: the number of frames run so far.
frame_now() {
    state
    state_line frame
}

# at_frame FROM N: runs frames until N frames have run since the frame FROM (a frame_now taken before); fails when
# they have run already.
at_frame() {
    local now
    now=$(frame_now)
    [ $(($1 + $2 - now)) -ge 0 ] || fail "frame $2 after frame $1 has passed already (now $((now - $1)))"
    [ $(($1 + $2 - now)) -eq 0 ] || frames $(($1 + $2 - now))
}

# skip_logos: the logos clicked away as they come (the first stays its time whatever comes), until the main menu.
skip_logos() {
    local logo
    wait_state 600 "^logo 0 |^module menu " "logo 1"
    state
    [ -z "$(state_line logo)" ] || click 600 500
    for logo in 1 2; do
        wait_state 600 "^logo $logo showing|^module menu " "logo $((logo + 1)) or the menu"
        state
        [[ "$(state_line logo)" != "$logo "* ]] || click 600 500
    done
    wait_state 600 "^module menu Running && ^views .*cMainMenu" "the main menu"
}

# dismiss_tips FRAMES: runs FRAMES frames of program time, closing every tip that shows meanwhile with its OK
# button.
dismiss_tips() {
    local left=$1 from
    while ((left > 0)); do
        state
        from=$(state_line frame)
        send until "$left" " cBlockingTip( |$)"
        expect "(frame|timeout) [0-9]+"
        [[ "$ANSWER" == frame* ]] || return 0
        left=$((left - (${ANSWER#frame } - from)))
        state
        echo "a tip ($(state_line tip)), closed with its OK button"
        click_button tipok
        wait_state 600 "!cBlockingTip" "the tip closed"
    done
}

# to_main_menu [ARGUMENT ...]: starts the driver (with the arguments, such as --no-sound) in the current folder,
# activates its window (in $window) and waits for the main menu, which comes at once after no_logos.
to_main_menu() {
    start_driver "$@"
    window=$(wait_window "Colour Cascade") || fail "no window"
    activate_window
    wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu"
}

# enter_level [ARGUMENT ...]: starts the driver (with the arguments, such as --no-sound) and goes from the main menu
# (logos left out) to the level's board at rest: Play, then the shop's hearts button, or, with a level save of the
# player's, the question to continue it and Yes; the pointer then leaves the board. Every input is waited for before
# a frame runs, so the level starts in the same frame of every run and its board (drawn from the random sequence the
# level seeds from the program time) comes out the same; a run whose board must also refill the same way after its
# moves starts the driver with --no-sound, since a sound still playing on the device's own clock decides whether
# the next sound's variant is drawn from that sequence.
enter_level() {
    to_main_menu "$@"
    click_button play
    wait_state 1200 " cYesNo:CONTINUE_QUESTION( |$)|^shop (.* )?pending 0 " "the shop or the question to continue"
    state
    if [[ "$(state_line views)" == *cYesNo:CONTINUE_QUESTION* ]]; then
        click_button yes
    else
        click_button hearts
    fi
    # The pointer off the board, as a player's hand: a piece under it opens its help cloud, which holds tips back.
    point 5 5
    wait_state 6000 "^module game Running && ^board playing rest" "the board at rest"
    show_board "at the start"
}

# seed_refill [N]: the engine's random sequence, from which the board draws its refills, started again from the seed
# (default 1). Sent right after a move's input has been taken in, it makes what falls in after the move the run's
# own choice, whatever came before it.
seed_refill() {
    send seed "${1:-1}"
    expect "seed ${1:-1}"
}

# show_board LABEL: the board as the state tells it now, for comparing runs: "board LABEL: grid ROW/... kinds ROW/...
# score S moves M".
show_board() {
    state
    echo "board $1: grid $(state_line grid) kinds $(state_line kinds) score $(board_value score) moves $(board_value moves)"
}

# close_level: the window closed and the exit question answered Yes; the program ends with code 0.
close_level() {
    wmctrl -c "Colour Cascade"
    wait_state 600 " cYesNo:EXIT_QUESTION( |$)" "the exit question"
    click_to_quit yes
}

# board_value NAME: a value of the board line of the last asked state (score, moves, aim), or its state and rest
# for "state" and "rest".
board_value() {
    local line
    line=$(state_line board)
    case $1 in
    state) awk '{print $1}' <<<"$line" ;;
    rest) awk '{print $2}' <<<"$line" ;;
    *) awk -v name="$1" '{for (i = 3; i < NF; i += 2) if ($i == name) print $(i + 1)}' <<<"$line" ;;
    esac
}

# cell_point C R: "X Y", the window point of the cell's centre, from the last asked state.
cell_point() {
    local x0 y0 dx dy
    read -r x0 y0 dx dy <<<"$(state_line cells)"
    echo "$((x0 + $1 * dx)) $((y0 + $2 * dy))"
}

# colour_middle C R RED GREEN BLUE: MIDDLE, the middle of the colour's pixels along the row through cell (C,R) and the
# next cell right, in pixels right of the centre of (C,R) (the next cell's centre lies one pitch further on), in the
# presented frame and from the state asked last: strips 2 pixels wide and 41 high from half a cell left of (C,R) to
# half a cell right of the next; each channel a range "LOW HIGH". -999 when the colour shows nowhere.
colour_middle() {
    local x0 y0 dx x count sum=0 n=0
    read -r x0 y0 <<<"$(cell_point "$1" "$2")"
    read -r _ _ dx _ <<<"$(state_line cells)"
    for ((x = x0 - dx + 8; x < x0 + 2 * dx - 8; x += 2)); do
        send count "$x" $((y0 - 20)) $((x + 1)) $((y0 + 20)) "${@:3}"
        expect "count [0-9]+"
        count=${ANSWER#count }
        sum=$((sum + count * (x + 1 - x0))) n=$((n + count))
    done
    MIDDLE=$((n > 0 ? sum / n : -999))
}

# The colours the pieces' lit faces show at their cells' centres, by colour number.
ITEM_COLOURS=(EA2929 FF8A1C FFEA29 37CF45 376EFF A545EA)

# colour_number RRGGBB: the number of the item colour nearest to the pixel (each channel's difference added up, at
# most 120), or -1.
colour_number() {
    local i best=-1 distance least=121 c=$1
    [[ "$c" =~ ^[0-9A-Fa-f]{6}$ ]] || { echo -1; return; }
    for i in "${!ITEM_COLOURS[@]}"; do
        local k=${ITEM_COLOURS[$i]}
        distance=0
        for shift in 0 2 4; do
            local a=$((16#${c:shift:2})) b=$((16#${k:shift:2}))
            distance=$((distance + (a > b ? a - b : b - a)))
        done
        ((distance < least)) && { least=$distance; best=$i; }
    done
    echo "$best"
}

# wrong_cells: the cells of plain pieces whose centre in the presented frame does not show the piece's colour, as
# "C,R:RRGGBB" words, from the state asked now.
wrong_cells() {
    local grid kinds points=() r c
    state
    IFS=/ read -r -a grid <<<"$(state_line grid)"
    IFS=/ read -r -a kinds <<<"$(state_line kinds)"
    for r in "${!grid[@]}"; do
        for ((c = 0; c < ${#grid[r]}; c++)); do
            points+=($(cell_point "$c" "$r"))
        done
    done
    send pixel "${points[@]}"
    expect "pixel .*"
    local seen=(${ANSWER#pixel }) i=0
    for r in "${!grid[@]}"; do
        for ((c = 0; c < ${#grid[r]}; c++)); do
            if [ "${kinds[r]:c:1}" = - ] && [ "$(colour_number "${seen[i]}")" != "${grid[r]:c:1}" ]; then
                echo -n "$c,$r:${seen[i]} "
            fi
            i=$((i + 1))
        done
    done
}

# is_colour N RRGGBB: true when the pixel shows item colour N.
is_colour() { [ "$(colour_number "$2")" = "$1" ]; }

# screen_colour X Y TEST LABEL: waits until the X server's pixel at the client point passes the test (a command
# given the colour); the screen follows the presented frames with a lag of its own, so it is polled for a while.
screen_colour() {
    local c=""
    for _ in $(seq 1 100); do
        c=$(window_pixel "$window" "$1" "$2")
        if $3 "$c"; then
            echo "screen: $4 at $1,$2 is $c"
            return 0
        fi
        sleep 0.1
    done
    fail "$4: the screen at $1,$2 shows $c"
}

# play_move [TRIED ...]: clicks the two pieces of a swap that lines up three on the board as the state tells it now
# (tests/e2e/support/pickMove.py, skipping the tried swaps given as C1,R1,C2,R2), then takes the pointer off the
# board as a player's hand does, so no help cloud opens. MOVE names the swap; false when the board offers none.
play_move() {
    local c1 r1 c2 r2 x1 y1 x2 y2
    state
    read -r c1 r1 c2 r2 x1 y1 x2 y2 < <(python3 "$E2E_SUPPORT/pickMove.py" "$@" <<<"$STATE")
    [ "$c1" != none ] || return 1
    MOVE="$c1,$r1,$c2,$r2"
    echo "move: ($c1,$r1) with ($c2,$r2)"
    click "$x1" "$y1"
    click "$x2" "$y2"
    seed_refill
    point 30 30
}

# play_to_finish MOVES: plays moves until the level's finish panel has counted its result, at most MOVES of them;
# before each move, tips are closed. A swap the board refused (no move used) is not tried again on that board.
play_to_finish() {
    local tried=() before after
    for _ in $(seq 1 "$1"); do
        wait_state 6000 "^board playing rest|^finish " "the board at rest"
        dismiss_tips 60
        state
        [ -z "$(state_line finish)" ] || break
        [ "$(board_value rest)" = rest ] || continue
        before=$(board_value moves)
        if ! play_move "${tried[@]}"; then
            tried=()
            frames 60
            continue
        fi
        wait_state 6000 "^board playing rest|^finish " "the board at rest after the move"
        show_board "after the move ($MOVE)"
        after=$(board_value moves)
        if [ -n "$(state_line finish)" ] || [ "$after" != "$before" ]; then
            tried=()
        else
            tried+=("$MOVE")
        fi
    done
    wait_state 6000 "^finish done" "the finish panel done counting"
}

# tips_seen ARRAY [TIP]: adds to the named array the player's settings that mark every tip seen (all but TIP's),
# for write_player.
tips_seen() {
    local -n seen=$1
    local tip
    for tip in $(seq 0 42); do [ "$tip" = "${2:-}" ] || seen+=("tut_TutorialShowed_$tip=1"); done
}

# write_older_player FOLDER: Tess, a player of a run before, in plain UTF-8 files: the story
# begun (Play leads to the shop), 900 stars to spend, every tip seen.
write_older_player() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles NextID="2" CurrentUser="Tess" NowPlaying="0" >\n<Profile Name="Tess" ID="1" />\n</Profiles>' \
        >"$1/profiles.xml"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?><Props Name="Tess">'
        printf '<prop Name="pi_Stars" Val="900" Type="ULong" />'
        printf '<prop Name="gp_ComicsState" Val="1" Type="UInt" />'
        for tip in $(seq 0 42); do printf '<prop Name="tut_TutorialShowed_%d" Val="1" Type="Bool" />' "$tip"; done
        printf '</Props>'
    } >"$1/00000001.xml"
}

# write_player FOLDER NAME [KEY=VALUE ...]: the player's files as the game saves them (support/profile.py).
write_player() {
    python3 "$E2E_SUPPORT/profile.py" "$@" || fail "the player's files were not written"
}

# write_level_save GRID [--kinds=KINDS] [--moves N] [--progress P]: the player's level save with the board laid out
# in the driver's notation (support/levelSave.py); the next level the player enters continues it.
write_level_save() {
    python3 "$E2E_SUPPORT/levelSave.py" "$PROFILES/00000000.save" "$@" || fail "the level save was not written"
}

# profile_value NAME: the value the current player's file holds for the name.
profile_value() {
    local file
    file=$(find "$PROFILES" -name '0*.xml' | head -n 1)
    iconv -f UTF-16LE -t UTF-8 "$file" | grep -o "Name=\"$1\" Val=\"[^\"]*\"" | sed 's/.*Val="//; s/"$//'
}

# as_nobody NAME: the run made ready to start its program as another user (nobody), after stage_app: RUN_AS runs a
# command as him (the driver starts under E2E_WRAP="$RUN_AS ${E2E_WRAP:-}"). He reaches the staged program and its
# data, the current folder, the user data folder's parent and the shots' folder SHOTS, in which ART is NAME. The run
# is skipped (77) where no program can be started as him, or the staged program is out of his reach.
as_nobody() {
    RUN_AS="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    $RUN_AS true 2>/dev/null || { echo "cannot run a program as nobody"; exit 77; }
    chmod 755 "$E2E_DIR" "$E2E_DIR/app" "$E2E_DIR/cwd" "$XDG_DATA_HOME"
    chmod -R a+rX "$E2E_DIR/app"
    SHOTS="$E2E_DIR/shots"
    mkdir -p "$SHOTS"
    chmod 1777 "$SHOTS"
    ART="$SHOTS/$1"
    $RUN_AS test -x "$DRIVER" -a -r "$E2E_DATA/sys/strings.xml" ||
        { echo "the staged program is out of nobody's reach"; exit 77; }
}

# anna_beside_damaged_bob CURRENT: Anna (ID 0): 900 stars, the story begun, every tip seen, her file as the game
# itself writes it after a first run with her alone (the form every later save must keep byte for byte); and Bob
# (ID 1), whose property file is cut to 300 bytes. The player list names both, CURRENT the current player. The
# folder as it then is stays in $E2E_DIR/before; the current folder is $E2E_DIR/cwd.
anna_beside_damaged_bob() {
    local anna=(pi_Stars=900 gp_ComicsState=1)
    tips_seen anna
    write_player "$PROFILES" Anna "${anna[@]}"
    cd "$E2E_DIR/cwd" || fail "no folder $E2E_DIR/cwd"
    start_driver
    window=$(wait_window "Colour Cascade") || fail "no window"
    wait_state 600 "^module menu Running && ^views .*cMainMenu( |$)" "the main menu with Anna"
    quit_by_window
    [ "$(profile_value pi_Stars)" = 900 ] || fail "Anna's first run did not keep her stars"

    # The whole file is written, then cut: a reader that stops early would end the writer by a broken pipe.
    printf '\xff\xfe' >"$PROFILES/00000001.xml"
    printf '<?xml version="1.0" encoding="UTF-16"?><Props Name="Bob"><prop Name="pi_Stars" Val="40" Type="ULong" />%s</Props>' \
        "$(for tip in $(seq 0 42); do printf '<prop Name="tut_TutorialShowed_%d" Val="1" Type="Bool" />' "$tip"; done)" |
        iconv -f UTF-8 -t UTF-16LE >>"$PROFILES/00000001.xml"
    truncate -s 300 "$PROFILES/00000001.xml"
    [ "$(stat -c %s "$PROFILES/00000001.xml")" = 300 ] || fail "Bob's file was not cut to 300 bytes"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<Profiles NextID="2" CurrentUser="%s" NowPlaying="0" >\n<Profile Name="Anna" ID="0" />\n<Profile Name="Bob" ID="1" />\n</Profiles>' \
        "$1" >"$PROFILES/profiles.xml"
    rm -rf "$E2E_DIR/before"
    cp -a "$PROFILES" "$E2E_DIR/before"
}
