#!/usr/bin/env python3
"""Writes a player's files as the game saves them (wide text with a byte-order mark): the player list naming one
player as the current one, and the player's values, every value the game keeps with its start value unless a
NAME=VALUE argument sets it.

    profile.py <profiles folder> <player name> [NAME=VALUE ...]
"""
import re
import sys
from pathlib import Path

VALUES = Path(__file__).resolve().parents[3] / "src" / "Common" / "cPlayerValues.h"
# Index ranges of the indexed values, by key.
RANGES = {"gp_ActComplete": 4, "gp_HouseBuilded": 50, "gp_HouseGrupped": 50, "ach_AchieveTaked": 15,
          "ach_AchievePostedFeed": 15, "ach_AchievePostedShort": 15, "tut_TutorialShowed": 43}
COLOURS, LEVELS = 6, 3


def start_values():
    values = {}
    for kind, macro_args in re.findall(r"^(PLAYER_VALUE[12]?)\((.*)\)$", VALUES.read_text(), re.M):
        type_name, key, _ = [part.strip() for part in macro_args.split(",")]
        if kind == "PLAYER_VALUE":
            values[key] = (type_name, "0")
        elif kind == "PLAYER_VALUE1":
            for i in range(RANGES[key]):
                values[f"{key}_{i}"] = (type_name, "0")
        else:
            for colour in range(COLOURS):
                for level in range(LEVELS):
                    values[f"{key}_{colour}_{level}"] = (type_name, "0")
    # A new player has the three first colours.
    for colour in (1, 2, 4):
        values[f"iu_ItemAvailable_{colour}_0"] = ("Bool", "1")
        values[f"iu_ItemUpgraded_{colour}_0"] = ("Bool", "1")
    return values


def write_wide(path, text):
    path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))


def main():
    folder, name = Path(sys.argv[1]), sys.argv[2]
    values = start_values()
    for setting in sys.argv[3:]:
        key, value = setting.split("=", 1)
        if key not in values:
            sys.exit(f"no player value {key}")
        values[key] = (values[key][0], value)
    folder.mkdir(parents=True, exist_ok=True)
    write_wide(folder / "profiles.xml",
               '<?xml version="1.0" encoding="UTF-16"?>\n'
               f'<Profiles NextID="1" CurrentUser="{name}" NowPlaying="0" >\n'
               f'<Profile Name="{name}" ID="0" />\n</Profiles>')
    props = "".join(f'<prop Name="{key}" Val="{value}" Type="{type_name}" />'
                    for key, (type_name, value) in values.items())
    write_wide(folder / "00000000.xml", f'<?xml version="1.0" encoding="UTF-16"?><Props>{props}</Props>')


if __name__ == "__main__":
    main()
