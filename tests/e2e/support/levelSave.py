#!/usr/bin/env python3
"""Writes a level save as the game writes it, for a board laid out in the notation of the game driver's state
lines (tests/e2e/driver/gameState.h): the grid's rows of colour digits ('.' an empty cell) and the kinds' rows
('-' a plain piece, '1' or '2' the colour's special of that level, 'A' to 'D' a blocker, 'c' a crystal, 'k' a
key), rows joined by '/'. The game continues the save when its player next enters a level.

    levelSave.py FILE GRID [--kinds=KINDS] [--moves N] [--progress P]

(The kinds are given with "=", since their rows start with '-'; without them every piece is plain.)

The save: crystals opened, crystals left, progress (float), moves left (float), rows, columns, then four bytes a
cell, rows outer: colour, level, prize, blocker (0xFF for no item), all little-endian.
"""
import argparse
import struct
import sys
from pathlib import Path

BLOCKERS = {"A": 1, "B": 2, "C": 3, "D": 4}


def record(colour, kind):
    if colour == ".":
        return b"\xff\xff\xff\xff"
    level, prize, block = 0, 0, 0
    if kind in "12":
        level = int(kind)
    elif kind == "c":
        prize = 1
    elif kind == "k":
        prize = 2
    elif kind in BLOCKERS:
        block = BLOCKERS[kind]
    elif kind != "-":
        sys.exit(f"unknown kind {kind!r}")
    return bytes((int(colour), level, prize, block))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("grid")
    parser.add_argument("--kinds")
    parser.add_argument("--moves", type=float, default=30)
    parser.add_argument("--progress", type=float, default=0)
    args = parser.parse_args()
    rows = args.grid.split("/")
    kinds = args.kinds.split("/") if args.kinds else ["-" * len(row) for row in rows]
    if len(kinds) != len(rows) or any(len(k) != len(r) for k, r in zip(kinds, rows)):
        sys.exit("the kinds do not match the grid")
    data = struct.pack("<IIffII", 0, 0, args.progress, args.moves, len(rows), len(rows[0]))
    for row, kind_row in zip(rows, kinds):
        for colour, kind in zip(row, kind_row):
            data += record(colour, kind)
    path = Path(args.file)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


if __name__ == "__main__":
    main()
