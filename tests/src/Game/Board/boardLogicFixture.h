#pragma once
// Rules of the logical board on plain tables: a test world with the game's data, the file index and the resource
// cache for the match collector, the tuning table with a chosen match length, and the process-wide board flags
// reset around each test. Boards are written with the text-grid helper (tests/support/TextGrid.h).
#include "engine/core/Random.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"
#include "src/Common/cBalance.h"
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
        diagonalMode = false;
        boardMatchingPass = false;
        Engine::srand(1);
    }

    void TearDown() override
    {
        matcher.reset();
        cache.reset();
        files.reset();
        balance.reset();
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

    // The tuning table of the shipped "Balance.xml", every act's match length set to the value.
    void startBalance(UInt length = 3)
    {
        balance.reset();
        String text = cTestWorld::readFile(world.install / "Data/Balance.xml");
        const String from = "MatchLength match=\"3\"";
        const String to = "MatchLength match=\"" + std::to_string(length) + "\"";
        for (auto at = text.find(from); at != String::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        cXML document;
        String error;
        ASSERT_TRUE(cXML::readFromMemory(error, &document, text.data(), static_cast<UInt>(text.size()))) << error;
        balance = std::make_unique<cBalance>(&document);
        ASSERT_EQ(cBasicItem::getMatchLength(), length);
    }

    cTestWorld world;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> cache;
    std::unique_ptr<cMatcher> matcher;
    std::unique_ptr<cBalance> balance;
};
