/*
 * Tests how patterns load and walk. Each child of a pattern node gives one point offset, parsed
 * strictly and truncated toward zero. A walk adds each offset to a start and calls an action for
 * every result that lands on the table. The fixture sends each action call through the global
 * calls pointer into seen, so walk returns the calls in order. A pattern list orders its children
 * by name and answers an index past its end with its last pattern.
 */
#include "src/Game/Board/cBoardPattern.h"

#include "engine/core/cLogManager.h"
#include "engine/xml/cXML.h"
#include "src/Game/Board/cBoardPatterns.h"
#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

struct sCall
{
    UInt column;
    UInt row;
    void* data;
    UInt word;
    bool operator==(const sCall&) const = default;
};

// Points at the fixture's seen only between SetUp and TearDown, and note needs it set.
std::vector<sCall>* calls = nullptr;

void note(cBasicCell* cell, void* data, UInt word)
{
    calls->push_back(sCall{cell->getColumn(), cell->getRow(), data, word});
}

class BoardPatternTest : public cBoardLogicFixture
{
protected:
    void SetUp() override
    {
        cBoardLogicFixture::SetUp();
        calls = &seen;
    }
    void TearDown() override
    {
        calls = nullptr;
        cBoardLogicFixture::TearDown();
    }

    iXML* node(const String& text)
    {
        nodes.push_back(std::make_unique<cXML>());
        String error;
        if (!cXML::readFromMemory(error, nodes.back().get(), text.data(), static_cast<UInt>(text.size())))
            ADD_FAILURE() << error << " in " << text;
        return nodes.back().get();
    }

    cBoardPattern pattern(const String& text)
    {
        cBoardPattern made;
        made.loadXML(node(text));
        return made;
    }

    std::vector<sCall> walk(const cBoardPattern& made, cCellTable* table, cPoint2 start)
    {
        seen.clear();
        // Passes the fixture as data and 7 as the word, so every recorded call should carry this
        // and 7.
        made.forEachPoint(table, start, &note, this, 7);
        return seen;
    }

    std::vector<sCall> seen;
    std::vector<std::unique_ptr<cXML>> nodes;
};

} // namespace

TEST_F(BoardPatternTest, PointsAreTwoNumbersWithOneSeparatorTruncatedTowardZero)
{
    struct sCase
    {
        const char* text;
        Bool accepted;
        cPoint2 point;
    };
    // Accepted: a comma, a semicolon or one space as the separator; 1.9 gives 1 and -1.9 gives -1;
    // the full Int range; an empty text gives 0,0. Refused: a missing or extra number, spaces
    // around a separator, nan, inf, and values past Int such as 2147483648 or -3e9.
    const sCase cases[] = {
        {"1,2", true, {1, 2}},
        {"1.9,-1.9", true, {1, -1}},
        {"-0.5,0.5", true, {0, 0}},
        {" 3, 4 ", true, {3, 4}},
        {"2 -3", true, {2, -3}},
        {"+1;+2", true, {1, 2}},
        {"1e1,2", true, {10, 2}},
        {"", true, {0, 0}},
        {"2147483647,-2147483648", true, {2147483647, -2147483647 - 1}},
        {"1", false, {}},
        {"1,", false, {}},
        {",1", false, {}},
        {"1,2,3", false, {}},
        {"1,,2", false, {}},
        {"a,b", false, {}},
        {"1,2x", false, {}},
        {"nan,1", false, {}},
        {"inf,0", false, {}},
        {"2147483648,0", false, {}},
        {"0,-3e9", false, {}},
        {"1 , 2", false, {}},
        {"+-1,2", false, {}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(String("\"") + c.text + "\"");
        const String xml = String("<P><Cell Point=\"") + c.text + "\"/></P>";
        if (c.accepted)
        {
            cBoardPattern made = pattern(xml);
            ASSERT_EQ(made.getPoints().size(), 1u);
            EXPECT_EQ(made.getPoints()[0], c.point);
        }
        else
        {
            try
            {
                pattern(xml);
                ADD_FAILURE() << "accepted";
            }
            catch (const String& error)
            {
                // A refusal throws a String that names the child's index, its element name and the
                // raw text.
                EXPECT_NE(error.find(String("the child 0 (\"Cell\") has the Point \"") + c.text + "\""), String::npos)
                    << error;
            }
        }
    }

    // A child without a Point is the start cell; every child counts, whatever its name, in child order.
    cBoardPattern made = pattern(R"(<P ForAll="0"><B Point="2,0"/><A Point="1,0"/><B/><C Point="0,3"/></P>)");
    // The expected order groups children by name, A before B before C, and keeps document order
    // within a name. So the first B gives 2,0 and the second B, which has no Point, gives 0,0.
    EXPECT_EQ(made.getPoints(), (std::vector<cPoint2>{{1, 0}, {2, 0}, {0, 0}, {0, 3}}));
    EXPECT_FALSE(made.isForAll());
}

TEST_F(BoardPatternTest, WalksCallTheActionForCellsOnTheBoard)
{
    auto table = TextGrid::makeTable(". . . / . . . / . . .");
    const cBoardPattern plus =
        pattern(R"(<P><C Point="0,0"/><C Point="1,0"/><C Point="-1,0"/><C Point="0,1"/><C Point="0,-1"/></P>)");
    // From 0,0 the offsets -1,0 and 0,-1 fall off the board, and the three that remain come in
    // point order. At 1,1 all five land. At 2,2 only 2,2, 1,2 and 2,1 do.
    EXPECT_EQ(walk(plus, table.get(), {0, 0}), (std::vector<sCall>{{0, 0, this, 7}, {1, 0, this, 7}, {0, 1, this, 7}}));
    EXPECT_EQ(walk(plus, table.get(), {1, 1}).size(), 5u);
    EXPECT_EQ(walk(plus, table.get(), {2, 2}).size(), 3u);
    EXPECT_TRUE(walk(plus, nullptr, {1, 1}).empty());
    EXPECT_TRUE(walk(plus, table.get(), {5, 5}).empty());

    const cBoardPattern twice = pattern(R"(<P><C Point="1,1"/><C Point="1,1"/></P>)");
    EXPECT_EQ(walk(twice, table.get(), {0, 0}), (std::vector<sCall>{{1, 1, this, 7}, {1, 1, this, 7}}));

    // Offsets at the ends of the integers never wrap onto the board.
    const cBoardPattern far = pattern(R"(<P><C Point="2147483647,0"/><C Point="-2147483648,-2147483648"/></P>)");
    EXPECT_TRUE(walk(far, table.get(), {2, 2}).empty());

    // ForAll: every cell of the table once, column after column, whatever the points and the start.
    const cBoardPattern all = pattern(R"(<P ForAll="1"><C Point="1,1"/></P>)");
    EXPECT_TRUE(all.isForAll());
    const std::vector<sCall> every = walk(all, table.get(), {-4, 9});
    ASSERT_EQ(every.size(), 9u);
    // Column-major order: index 1 is column 0 row 1, and index 3 starts column 1.
    EXPECT_EQ(every[1], (sCall{0, 1, this, 7}));
    EXPECT_EQ(every[3], (sCall{1, 0, this, 7}));

    cBoardPattern none;
    EXPECT_TRUE(walk(none, table.get(), {1, 1}).empty());
}

TEST_F(BoardPatternTest, ListsKeepChildOrderAndServeEveryUpgrade)
{
    cBoardPatterns list;
    list.loadXML(node(R"(<L><Z><C Point="3,0"/></Z><A><C Point="1,0"/></A><Z><C Point="4,0"/></Z>
                         <A><C Point="2,0"/></A></L>)"));
    ASSERT_EQ(list.getCount(), 4u);
    // Children of the name that sorts first come first, each name in document order.
    const Int expected[] = {1, 2, 3, 4};
    // Children Z 3, A 1, Z 4, A 2 come out as A 1, A 2, Z 3, Z 4.
    for (UInt i = 0; i < 4; ++i)
        EXPECT_EQ(list.getPattern(i).getPoints().front().x, expected[i]);

    // Past the list: the last pattern, logged once.
    cLogManager::get().closeAll();
    EXPECT_EQ(&list.getPattern(4), &list.getPattern(3));
    EXPECT_EQ(&list.getPattern(100), &list.getPattern(3));
    cLogManager::get().closeAll();
    const String log = world.syslog();
    const String line = "A board pattern list of 4 patterns was asked for entry 4; its last pattern serves.";
    EXPECT_NE(log.find(line), String::npos) << log;
    // The earlier find shows the phrase is present. So equal first and last positions mean the two
    // over-range calls logged it only once.
    EXPECT_EQ(log.find("board pattern list"), log.rfind("board pattern list")) << "once";

    cBoardPatterns empty;
    EXPECT_TRUE(empty.getPattern(0).getPoints().empty());
    EXPECT_FALSE(empty.getPattern(2).isForAll());

    // A bad point names the entry it is in.
    cBoardPatterns bad;
    try
    {
        // The first P is pattern 0. In pattern 1 the C without a Point is child 0, so the bad
        // Point is child 1, and the error's first line is prefixed with the pattern's index and
        // name.
        bad.loadXML(node(R"(<L><P/><P><C/><C Point="x"/></P></L>)"));
        ADD_FAILURE() << "accepted";
    }
    catch (const String& error)
    {
        EXPECT_EQ(error.substr(0, error.find('\n')),
                  "pattern 1 (\"P\"): the child 1 (\"C\") has the Point \"x\", which is not two whole-range numbers "
                  "with one separator");
    }
}
