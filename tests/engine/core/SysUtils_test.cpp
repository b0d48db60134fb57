/*
 * Checks two platform helpers against the fake world. The cursor position is copied from the fake
 * window system unchanged, even off-screen values. Wide text is narrowed into the caller's buffer,
 * cut to the given size with room kept for the terminator, and never written past that size.
 */
#include "engine/core/SysUtils.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SystemHelpers, TheCursorIsReadInScreenPixels)
{
    cTestWorld world;
    world.windows().cursorX = -20;
    world.windows().cursorY = 3000;
    sPoint point{1, 1};
    getSysCursorPos(point);
    EXPECT_EQ(point.x, -20);
    EXPECT_EQ(point.y, 3000);
}

TEST(SystemHelpers, WideTextIsNarrowedIntoTheCallersBuffer)
{
    struct sCase
    {
        const char16_t* text;
        size_t size;
        String expected;
    };
    const sCase cases[] = {
        {u"plain", 16, "plain"},
        {u"caf\u00e9", 16, "caf\xe9"},
        // Beyond Latin-1 the code page's table is used.
        {u"5 \u20ac", 16, "5 \x80"},
        {u"cut to fit", 4, "cut"},
        {u"x", 1, ""},
        {u"", 8, ""},
        {nullptr, 8, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        char buffer[16];
        // Filling with '#' first makes any byte written beyond the given size show up in the loop
        // below.
        std::memset(buffer, '#', sizeof(buffer));
        sysWideToNarrow(buffer, c.size, c.text);
        EXPECT_EQ(String(buffer), c.expected);
        // Nothing is written past the size given.
        for (size_t i = c.size; i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], '#');
    }
    char untouched = '#';
    sysWideToNarrow(&untouched, 0, u"text");
    EXPECT_EQ(untouched, '#');
}
