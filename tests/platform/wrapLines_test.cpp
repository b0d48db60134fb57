#include "platform/wrapLines.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(WrapLines, LongLinesBreakAtABlankThenAfterASlashThenAtTheWidth)
{
    struct sCase
    {
        const char* name;
        String text;
        size_t columns;
        String expected;
    };
    const sCase cases[] = {
        {"short lines stay", "one two\nthree", 10, "one two\nthree"},
        {"empty", "", 10, ""},
        {"at a blank, which goes", "one two three", 8, "one two\nthree"},
        {"a blank right at the width", "abcd efgh", 4, "abcd\nefgh"},
        {"a path between its folders", "/home/someone/.local/share", 14, "/home/someone/\n.local/share"},
        {"no blank nor slash: at the width", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"line ends kept, each line on its own", "aaa bbb\nccc ddd", 4, "aaa\nbbb\nccc\nddd"},
        {"an empty line kept", "a\n\nb", 4, "a\n\nb"},
    };
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Platform::wrapLines(row.text, row.columns), row.expected);
    }
}

// The report of a user folder with a file in its way fits a 1280-pixel screen's box and loses no character.
TEST(WrapLines, TheReportOfAFolderInTheWayFitsTheScreen)
{
    const String folder = "/home/a-rather-long-user-name/.local/share/some/deeper/folder/ColourCascade";
    const String report = "The user folder \"" + folder + "/sub\" cannot be made: \"" + folder +
                          "\": a file of that name is in the way.\ncFileManager::cFileManager";
    const size_t columns = (1280 - 120) / 10;
    const String wrapped = Platform::wrapLines(report, columns);
    size_t start = 0;
    while (start <= wrapped.size())
    {
        size_t end = wrapped.find('\n', start);
        if (end == String::npos)
            end = wrapped.size();
        EXPECT_LE(end - start, columns) << wrapped.substr(start, end - start);
        start = end + 1;
    }
    auto letters = [](String text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
        return text;
    };
    EXPECT_EQ(letters(wrapped), letters(report));
}
