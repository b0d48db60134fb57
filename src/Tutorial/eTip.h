/*
 * Gives each tip a fixed number and keeps a name table indexed by that number, so a tip's value
 * reads its name directly. isTip guards lookups before the table is indexed. The enum, tipCount
 * and TIP_NAMES must be changed together when a tip is added.
 */
#pragma once
// The context tips by number, and their names: each name is also the tip's node in "Tutorial/Tutorial.xml".
// 43 tips, 0 to 42; Tip_NONE (43) means no tip and never indexes a table of tips.
#include "engine/core/Types.h"

// The underlying type is Int, so tips can be stored and compared with plain integers such as
// isTip's argument.
enum eTip : Int
{
    // Position 0 in TIP_NAMES holds this name, and so on for each value.
    Tip_Some = 0,
    Tip_ROUND_START = 1,
    Tip_POSSIBLE_MOVE = 2,
    Tip_CRYSTAL_ELEMENT = 3,
    Tip_CRYSTAL_REMINDER = 4,
    Tip_LIANS_ELEMENT = 5,
    Tip_CAGE_ELEMENT = 6,
    Tip_KEY_ELEMENT = 7,
    Tip_DRAGGING_ELEMENT = 8,
    Tip_DRAGGING_ELEMENT_BLUE = 9,
    Tip_CORNER_ELEMENT = 10,
    Tip_UNIVERSAL_ELEMENT = 11,
    Tip_SHAKE_ELEMENT = 12,
    Tip_BOMB_ELEMENT = 13,
    Tip_QUENCHER_ELEMENT = 14,
    Tip_FROG_ELEMENT = 15,
    Tip_SORT_ELEMENT = 16,
    Tip_ULTRA_ELEMENT = 17,
    Tip_ULTRA2_ELEMENT = 18,
    Tip_ELECTROSHAKE_ELEMENT = 19,
    Tip_LIGHTING_ELEMENT = 20,
    Tip_MAINMENU = 21,
    Tip_SHOP = 22,
    Tip_SHOP_SECOND = 23,
    Tip_SCROLL_RISES = 24,
    Tip_SUN_RISE = 25,
    Tip_SUN_RISED = 26,
    Tip_SHOP_AVAILABLE = 27,
    Tip_SHOP_FIRST_ENTER = 28,
    Tip_PROGRESS_BAR = 29,
    Tip_CRYSTAL_SLOT = 30,
    Tip_UPGRADE_LOCKED = 31,
    Tip_GAME_COMBO = 32,
    Tip_TIME_BAR = 33,
    Tip_FINISH_GAME_TONUS = 34,
    Tip_BUILD_CALENDAR = 35,
    Tip_CLICK_PYRAMID = 36,
    Tip_CLICK_ENEMY = 37,
    Tip_CLICK_ENEMY_10 = 38,
    Tip_CLICK_ENEMY_100 = 39,
    Tip_CLICK_ENEMY_1000 = 40,
    Tip_CLICK_CALENDAR = 41,
    // The last real tip; its name is TIP_NAMES[42].
    Tip_CLICK_ALL_BUILDED = 42,
    // No tip: the count of tips.
    Tip_NONE = 43,
    // Tip_COUNT equals Tip_NONE, so a switch cannot list both as cases.
    Tip_COUNT = 43,
};

// Must equal Tip_COUNT. The array below is sized by it: too many names fail to compile, and too
// few leave null entries at the end.
inline constexpr UInt tipCount = 43;

// The tips' names in number order.
inline constexpr const char* TIP_NAMES[tipCount] = {
    "Tip_Some",
    "Tip_ROUND_START",
    "Tip_POSSIBLE_MOVE",
    "Tip_CRYSTAL_ELEMENT",
    "Tip_CRYSTAL_REMINDER",
    "Tip_LIANS_ELEMENT",
    "Tip_CAGE_ELEMENT",
    "Tip_KEY_ELEMENT",
    "Tip_DRAGGING_ELEMENT",
    "Tip_DRAGGING_ELEMENT_BLUE",
    "Tip_CORNER_ELEMENT",
    "Tip_UNIVERSAL_ELEMENT",
    "Tip_SHAKE_ELEMENT",
    "Tip_BOMB_ELEMENT",
    "Tip_QUENCHER_ELEMENT",
    "Tip_FROG_ELEMENT",
    "Tip_SORT_ELEMENT",
    "Tip_ULTRA_ELEMENT",
    "Tip_ULTRA2_ELEMENT",
    "Tip_ELECTROSHAKE_ELEMENT",
    "Tip_LIGHTING_ELEMENT",
    "Tip_MAINMENU",
    "Tip_SHOP",
    "Tip_SHOP_SECOND",
    "Tip_SCROLL_RISES",
    "Tip_SUN_RISE",
    "Tip_SUN_RISED",
    "Tip_SHOP_AVAILABLE",
    "Tip_SHOP_FIRST_ENTER",
    "Tip_PROGRESS_BAR",
    "Tip_CRYSTAL_SLOT",
    "Tip_UPGRADE_LOCKED",
    "Tip_GAME_COMBO",
    "Tip_TIME_BAR",
    "Tip_FINISH_GAME_TONUS",
    "Tip_BUILD_CALENDAR",
    "Tip_CLICK_PYRAMID",
    "Tip_CLICK_ENEMY",
    "Tip_CLICK_ENEMY_10",
    "Tip_CLICK_ENEMY_100",
    "Tip_CLICK_ENEMY_1000",
    "Tip_CLICK_CALENDAR",
    "Tip_CLICK_ALL_BUILDED",
};

// Whether the value names a real tip (0 to 42).
inline constexpr Bool isTip(Int tip)
{
    // The cast keeps the comparison signed, so -1 is rejected instead of wrapping to a huge
    // unsigned value; 42 passes and 43 fails.
    return tip >= 0 && tip < static_cast<Int>(tipCount);
}
