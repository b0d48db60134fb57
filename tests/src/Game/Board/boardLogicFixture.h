#pragma once
// Rules of the logical board on plain tables: a test world with the game's data, the file index and the resource
// cache for the match collector, a settable match length, and the process-wide board flags reset around each
// test. Boards are written with the text-grid helper (tests/support/TextGrid.h).
#include "engine/core/Random.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCellTable.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TextGrid.h"

#include <gtest/gtest.h>

#include <memory>

class cBoardLogicFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        matchLength() = 3;
        cBasicItem::setMatchLengthSource([] { return matchLength(); });
        diagonalMode = false;
        boardMatchingPass = false;
        Engine::srand(1);
    }

    void TearDown() override
    {
        matcher.reset();
        cache.reset();
        files.reset();
        cBasicItem::setMatchLengthSource(nullptr);
        boardMatchingPass = false;
        diagonalMode = false;
    }

    // The file index and the cache over the test world's data folder, made anew; a document given replaces the
    // shipped "Game/Board/Matches.xml" first.
    void startFiles(const String& matches = String())
    {
        matcher.reset();
        cache.reset();
        files.reset();
        if (!matches.empty())
            world.writeData("Game/Board/Matches.xml", matches);
        files = std::make_unique<cFileManager>("pack", nullptr, utf8ToWString((world.install / "Data").string()));
        cache = std::make_unique<cResourceManager>();
    }

    // The collector over the files, made as the board makes it.
    void startMatcher(const String& matches = String())
    {
        startFiles(matches);
        matcher = std::make_unique<cMatcher>();
    }

    static UInt& matchLength()
    {
        static UInt length = 3;
        return length;
    }

    cTestWorld world;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> cache;
    std::unique_ptr<cMatcher> matcher;
};
