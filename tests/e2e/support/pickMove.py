#!/usr/bin/env python3
"""Names a swap of two neighbouring plain pieces that lines up three of a colour, on the board the game driver
told: its state lines ("grid", "kinds" and "cells", see tests/e2e/driver/gameState.h) come on standard input.
Only pieces that can match count in a line: a locked piece and a stone never line up. Swaps given as tried (a swap
the board refused) are skipped. The search runs from the bottom row up, left to right.
With --keep-partner it looks for a drag instead, from the top row down: the first piece moved onto its neighbour's
cell lines up there, the neighbour (the partner) moved onto the first cell lines up nothing, and no cell the match
clears lies below the partner's new cell in its column, so nothing moves the partner.

    pickMove.py [--keep-partner] [C1,R1,C2,R2 ...] < state

Prints "C1 R1 C2 R2 X1 Y1 X2 Y2" (the two cells and their window points), or "none".
"""
import sys


def read_state(lines):
    fields = {}
    for line in lines:
        word, _, rest = line.strip().partition(" ")
        fields.setdefault(word, rest)
    grid = [list(row) for row in fields["grid"].split("/")]
    kinds = [list(row) for row in fields["kinds"].split("/")]
    x0, y0, dx, dy = (int(value) for value in fields["cells"].split())
    return grid, kinds, (x0, y0, dx, dy)


# Kinds whose piece never lines up: a locked piece and a stone (an empty cell has no piece).
UNMATCHABLE = "AD."


def lines_three(grid, kinds, col, row):
    colour = grid[row][col]
    rows, cols = len(grid), len(grid[0])
    for dc, dr in ((1, 0), (0, 1)):
        run = 1
        for sign in (1, -1):
            c, r = col + sign * dc, row + sign * dr
            while 0 <= c < cols and 0 <= r < rows and grid[r][c] == colour and kinds[r][c] not in UNMATCHABLE:
                run += 1
                c, r = c + sign * dc, r + sign * dr
        if run >= 3:
            return True
    return False


def line_cells(grid, kinds, col, row):
    colour = grid[row][col]
    rows, cols = len(grid), len(grid[0])
    cells = []
    for dc, dr in ((1, 0), (0, 1)):
        line = [(col, row)]
        for sign in (1, -1):
            c, r = col + sign * dc, row + sign * dr
            while 0 <= c < cols and 0 <= r < rows and grid[r][c] == colour and kinds[r][c] not in UNMATCHABLE:
                line.append((c, r))
                c, r = c + sign * dc, r + sign * dr
        if len(line) >= 3:
            cells += line
    return cells


def drags(grid, kinds):
    rows, cols = len(grid), len(grid[0])
    for row in range(rows):
        for col in range(cols):
            for dc, dr in ((1, 0), (0, 1), (-1, 0), (0, -1)):
                c2, r2 = col + dc, row + dr
                if not (0 <= c2 < cols and 0 <= r2 < rows) or kinds[row][col] != "-" or kinds[r2][c2] != "-":
                    continue
                a, b = grid[row][col], grid[r2][c2]
                if a == b:
                    continue
                grid[row][col], grid[r2][c2] = b, a
                good = lines_three(grid, kinds, c2, r2) and not lines_three(grid, kinds, col, row) and not any(
                    c == col and r > row for c, r in line_cells(grid, kinds, c2, r2))
                grid[row][col], grid[r2][c2] = a, b
                if good:
                    yield col, row, c2, r2


def swaps(grid, kinds):
    rows, cols = len(grid), len(grid[0])
    for row in reversed(range(rows)):
        for col in range(cols):
            for dc, dr in ((1, 0), (0, 1)):
                c2, r2 = col + dc, row + dr
                if c2 >= cols or r2 >= rows or kinds[row][col] != "-" or kinds[r2][c2] != "-":
                    continue
                a, b = grid[row][col], grid[r2][c2]
                if a == b:
                    continue
                grid[row][col], grid[r2][c2] = b, a
                found = lines_three(grid, kinds, col, row) or lines_three(grid, kinds, c2, r2)
                grid[row][col], grid[r2][c2] = a, b
                if found:
                    yield col, row, c2, r2


def main():
    arguments = sys.argv[1:]
    keep_partner = "--keep-partner" in arguments
    tried = set(a for a in arguments if a != "--keep-partner")
    grid, kinds, (x0, y0, dx, dy) = read_state(sys.stdin)
    for c1, r1, c2, r2 in (drags if keep_partner else swaps)(grid, kinds):
        if f"{c1},{r1},{c2},{r2}" not in tried:
            print(c1, r1, c2, r2, x0 + c1 * dx, y0 + r1 * dy, x0 + c2 * dx, y0 + r2 * dy)
            return
    print("none")


if __name__ == "__main__":
    main()
