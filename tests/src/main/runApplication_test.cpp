/*
 * Checks parseCommandLine against a table of argument lists, each paired with the data folder and
 * switch it must yield; "Data" and off stand when nothing sets them.
 */
#include "src/main/runApplication.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAreReadAsWritten)
{
    struct Case
    {
        std::vector<WString> arguments;
        String dataFolder;
        Bool novaOff;
    };
    // Option names match case-sensitively; the last "-data" wins and takes the next word even when
    // it looks like an option, while a "-data" with no word after it changes nothing.
    const Case cases[] = {
        {{}, "Data", false},
        {{u"-data", u"Levels"}, "Levels", false},
        {{u"-data"}, "Data", false},
        {{u"-data", u"One", u"-data", u"Two"}, "Two", false},
        {{u"-data", u"-nova_off"}, "-nova_off", true},
        {{u"-DATA", u"x", u"-Nova_Off"}, "Data", false},
        {{u"-nova_off", u"-data", u"My Data"}, "My Data", true},
        {{u"unknown", u"-nova_off", u"words"}, "Data", true},
    };
    for (const auto& c : cases)
    {
        sCommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.dataFolder, c.dataFolder);
        EXPECT_EQ(line.novaOff, c.novaOff);
    }
}
