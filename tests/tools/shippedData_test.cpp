// The generators keep the files only tests read out of the game's data folder: they go to the test data folder,
// which the unit tests and the end-to-end data folder lay over the game's.
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ShippedData, FilesOnlyTestsReadAreWrittenForTheTestsAlone)
{
    const char* testOnly[] = {
        "units/cube.mesh",         "units/strip.mesh",        "units/bend.anim",          "textures/gem_red.png",
        "textures/gem_orange.png", "textures/gem_yellow.png", "textures/gem_green.png",   "textures/gem_blue.png",
        "textures/gem_purple.png", "fonts/sans36.fnt",        "Effects/AmbientBack.nova",
    };
    for (const char* name : testOnly)
    {
        EXPECT_FALSE(fs::exists(fs::path(BuildPaths::bakedData()) / name)) << name << " ships";
        EXPECT_TRUE(fs::exists(fs::path(BuildPaths::testData()) / name)) << name << " is not written for the tests";
    }
}

TEST(ShippedData, TheGamesBoardAtlasHoldsItsOwnFramesAndTheTestsOneTheGems)
{
    const String game = cTestWorld::readFile(fs::path(BuildPaths::bakedData()) / "textures" / "board.atlas");
    const String tests = cTestWorld::readFile(fs::path(BuildPaths::testData()) / "textures" / "board.atlas");
    for (const char* frame : {"\"cell\"", "\"cursor\""})
    {
        EXPECT_NE(game.find(frame), String::npos) << frame;
        EXPECT_NE(tests.find(frame), String::npos) << frame;
    }
    EXPECT_EQ(game.find("gem_"), String::npos) << game;
    for (const char* gem :
         {"\"gem_red\"", "\"gem_orange\"", "\"gem_yellow\"", "\"gem_green\"", "\"gem_blue\"", "\"gem_purple\""})
        EXPECT_NE(tests.find(gem), String::npos) << gem;
}
