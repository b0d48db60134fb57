#!/usr/bin/env python3
"""Reads the level's board from the screen and names a swap that lines up three.

    boardMove.py SAMPLER SCREEN LEFT TOP

SAMPLER is the screen_sample program, SCREEN the Xvfb screen file, LEFT and TOP the screen position of the game's
client area. The board is the shipped one: 8 x 8 cells of 64 pixels whose first centre is at (256, 76) of the
client area. Each cell is read at a few points around its centre; the colours that are clearly one of the six
item colours vote (the face, the rim and the light are left out). Prints the grid (one letter a cell, "." for a
cell that shows no item, "#" for a piece held by a blocker: a cage's grey bars or a liana's green vines) on stderr, and on stdout "C1 R1 C2 R2" with the two cells' client coordinates
"X1 Y1 X2 Y2", or "none" when no swap lines up three.
"""
import colorsys
import subprocess
import sys

COLS, ROWS, FIRST_X, FIRST_Y, PITCH = 8, 8, 256, 76, 64
OFFSETS = [(dx, dy) for dx in (-12, -6, 0, 6, 12) for dy in (-12, -4, 4, 12)]
# A finer grid over the cell for the blockers: a cage's bars and a liana's vines cross the whole piece.
BLOCKER_OFFSETS = [(dx, dy) for dx in range(-18, 19, 6) for dy in range(-18, 19, 6)]
# The item colours by hue (degrees), as the board draws them: red, orange, yellow, green, blue, purple.
HUES = {'r': 0, 'o': 27, 'y': 52, 'g': 128, 'b': 224, 'p': 278}


def kind(hexcolour):
    r, g, b = (int(hexcolour[i:i + 2], 16) / 255 for i in (0, 2, 4))
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    if s < 0.6 or v < 0.5:
        return None
    hue = h * 360
    best, distance = None, 1e9
    for name, centre in HUES.items():
        d = min(abs(hue - centre), 360 - abs(hue - centre))
        if d < distance:
            best, distance = name, d
    return best if distance < 14 else None


def blocker_mark(hexcolour):
    """'bar' for a cage's grey, 'vine' for a liana's green, else None."""
    r, g, b = (int(hexcolour[i:i + 2], 16) / 255 for i in (0, 2, 4))
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    if s < 0.25 and v > 0.55:
        return 'bar'
    if 80 <= h * 360 <= 150 and s > 0.4 and v > 0.3:
        return 'vine'
    return None


def read_grid(sampler, screen, left, top):
    points = []
    per_cell = OFFSETS + BLOCKER_OFFSETS
    for row in range(ROWS):
        for col in range(COLS):
            for dx, dy in per_cell:
                points.append(f"{left + FIRST_X + col * PITCH + dx},{top + FIRST_Y + row * PITCH + dy}")
    out = subprocess.run([sampler, screen] + points, capture_output=True, text=True, check=True).stdout.split()
    grid = []
    n = len(OFFSETS)
    for row in range(ROWS):
        line = []
        for col in range(COLS):
            base = (row * COLS + col) * len(per_cell)
            votes = {}
            for colour in out[base:base + n]:
                k = kind(colour)
                if k:
                    votes[k] = votes.get(k, 0) + 1
            top_kind = max(votes, key=votes.get) if votes else None
            marks = [blocker_mark(colour) for colour in out[base + n:base + len(per_cell)]]
            bars, vines = marks.count('bar'), marks.count('vine')
            # A green piece is all vine-coloured: only the other colours show a liana by its green.
            held = bars >= 8 or (vines >= 4 and top_kind != 'g')
            line.append('#' if held else (top_kind if top_kind and votes[top_kind] >= n // 3 else '.'))
        grid.append(line)
    return grid


def lines_three(grid, col, row):
    k = grid[row][col]
    if k in '.#':
        return False
    for dc, dr in ((1, 0), (0, 1)):
        count = 1
        for sign in (1, -1):
            c, r = col + sign * dc, row + sign * dr
            while 0 <= c < COLS and 0 <= r < ROWS and grid[r][c] == k:
                count += 1
                c, r = c + sign * dc, r + sign * dr
        if count >= 3:
            return True
    return False


def find_swap(grid):
    # Lower rows first: a match low on the board makes the most fall.
    for row in reversed(range(ROWS)):
        for col in range(COLS):
            for dc, dr in ((1, 0), (0, 1)):
                c2, r2 = col + dc, row + dr
                if c2 >= COLS or r2 >= ROWS:
                    continue
                a, b = grid[row][col], grid[r2][c2]
                if a in '.#' or b in '.#' or a == b:
                    continue
                grid[row][col], grid[r2][c2] = b, a
                found = lines_three(grid, col, row) or lines_three(grid, c2, r2)
                grid[row][col], grid[r2][c2] = a, b
                if found:
                    return col, row, c2, r2
    return None


def main():
    sampler, screen, left, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    grid = read_grid(sampler, screen, left, top)
    for line in grid:
        print(''.join(line), file=sys.stderr)
    swap = find_swap(grid)
    if swap is None:
        print("none")
        return
    c1, r1, c2, r2 = swap
    print(c1, r1, c2, r2, FIRST_X + c1 * PITCH, FIRST_Y + r1 * PITCH, FIRST_X + c2 * PITCH, FIRST_Y + r2 * PITCH)


if __name__ == "__main__":
    main()
