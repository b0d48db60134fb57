#!/usr/bin/env python3
"""Names a swap on the level's board, as the whole-game run's board reader does, that is not among the swaps
already tried: a tried swap that the board refused (it swapped back) is never tried again.

    pickMove.py SAMPLER SCREEN LEFT TOP [C1,R1,C2,R2 ...]

Prints "C1 R1 C2 R2 X1 Y1 X2 Y2" (the cells and their client coordinates), or "none".
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "finale"))
import boardMove  # noqa: E402


def swaps(grid):
    for row in reversed(range(boardMove.ROWS)):
        for col in range(boardMove.COLS):
            for dc, dr in ((1, 0), (0, 1)):
                c2, r2 = col + dc, row + dr
                if c2 >= boardMove.COLS or r2 >= boardMove.ROWS:
                    continue
                a, b = grid[row][col], grid[r2][c2]
                if a == '.' or b == '.' or a == b:
                    continue
                grid[row][col], grid[r2][c2] = b, a
                found = boardMove.lines_three(grid, col, row) or boardMove.lines_three(grid, c2, r2)
                grid[row][col], grid[r2][c2] = a, b
                if found:
                    yield col, row, c2, r2


def main():
    sampler, screen, left, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    tried = set(sys.argv[5:])
    grid = boardMove.read_grid(sampler, screen, left, top)
    for line in grid:
        print(''.join(line), file=sys.stderr)
    for c1, r1, c2, r2 in swaps(grid):
        if f"{c1},{r1},{c2},{r2}" in tried:
            continue
        pitch, x0, y0 = boardMove.PITCH, boardMove.FIRST_X, boardMove.FIRST_Y
        print(c1, r1, c2, r2, x0 + c1 * pitch, y0 + r1 * pitch, x0 + c2 * pitch, y0 + r2 * pitch)
        return
    print("none")


if __name__ == "__main__":
    main()
