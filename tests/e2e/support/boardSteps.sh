# Shared by the scripts that drive a board probe: sourced after xsession.sh, with OUT set to the file the probe
# writes ("grid N" and its rows at each rest, "result ..." when it ends) and $window the probe's window.
# Helpers: fail, wait_line, colour_number, grid_cell, column_of, row_of, client_origin, client_pixel.

fail() {
    echo "FAIL: $*"
    cat "$OUT" 2>/dev/null
    cat "$E2E_SYSLOG" 2>/dev/null
    exit 1
}

# wait_line PATTERN: waits up to 60 s for a line matching the pattern exactly.
wait_line() {
    for _ in $(seq 1 600); do
        grep -qx -- "$1" "$OUT" && return 0
        grep -q "^result " "$OUT" && fail "the probe ended before \"$1\""
        sleep 0.1
    done
    fail "no line \"$1\""
}

# The item colours the gems' lit faces show, by colour number (as the probe knows them).
ITEM_COLOURS=(EA2929 FF8A1C FFEA29 37CF45 376EFF A545EA)

# colour_number RRGGBB: the item colour the pixel shows, or -1.
colour_number() {
    local i
    for i in "${!ITEM_COLOURS[@]}"; do
        colour_near "$1" "${ITEM_COLOURS[$i]}" 48 && { echo "$i"; return; }
    done
    echo -1
}

# grid_cell REST COLUMN ROW: the colour digit the probe logged for the cell at that rest.
grid_cell() {
    sed -n "/^grid $1\$/,+8p" "$OUT" | sed -n "$(($3 + 2))p" | cut -c$(($2 + 1))
}

# column_of X, row_of Y: the column or row of a cell centre on the board at 480,300 with 64-pixel cells.
column_of() { echo $((($1 - 224) / 64)); }
row_of() { echo $((($1 - 44) / 64)); }

# client_origin: OX and OY, the screen point of the window's client origin: where the pointer lands when moved to
# the window's (0, 0), decorations and all.
client_origin() {
    local X Y SCREEN WINDOW
    xdotool mousemove --window "$window" 0 0
    eval "$(xdotool getmouselocation --shell)"
    OX=$X
    OY=$Y
}

# client_pixel X Y: the colour at (X, Y) of the window's client area as RRGGBB.
client_pixel() {
    screen_pixel $((OX + $1)) $((OY + $2))
}
