/*
 * Checks cBasicMatch, a set of item records joined by directed arcs, whose analyze marks the nodes
 * matched, calls each record's matchAnalyze, gathers their colours, finds a crossing node and
 * picks a main node. Most tests build matches by hand from cWatchingItem records that note every
 * match that analysed them, then close each match with realise, cancel or match. The later tests
 * start the fixture's matcher with special-match settings and run text tables through
 * processMatches, the collector and fall, comparing the printed grid with the expected one.
 */
#include "src/Game/Board/Matches/cBasicMatch.h"

#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

// A record that notes the matches that analysed it.
class cWatchingItem : public cBasicItem
{
public:
    // Keeps the match pointer so a test can check that each node was analysed exactly once, and by
    // which match.
    void matchAnalyze(cBasicMatch* match) override { seen.push_back(match); }
    std::vector<const cBasicMatch*> seen;
};

class BasicMatchTest : public cBoardLogicFixture
{
protected:
    // Plain records that outlive the matches pointing at them.
    cBasicItem* item(Int color, Int level = 0)
    {
        items.push_back(std::make_unique<cWatchingItem>());
        // Plain ints are cast to the enums, so tests can write colours and levels as numbers.
        items.back()->setColor(eItemColor(color));
        items.back()->setLevel(eItemLevel(level));
        return items.back().get();
    }

    // A new match of the nodes, in order, joined as a chain of arcs with the given directions.
    static cBasicMatch* chain(const std::vector<cBasicItem*>& nodes, const std::vector<eCellDirection>& directions)
    {
        auto* match = new cBasicMatch();
        for (cBasicItem* node : nodes)
            match->addNode(node);
        for (std::size_t i = 0; i < directions.size(); ++i)
            match->addArc(nodes[i], nodes[i + 1], directions[i]);
        return match;
    }

    std::vector<std::unique_ptr<cWatchingItem>> items;
};

// Short names for the three directions the shapes below use.
constexpr eCellDirection right = Direction_NextColumn;
constexpr eCellDirection down = Direction_NextRow;
constexpr eCellDirection up = Direction_PreviousRow;

} // namespace

TEST_F(BasicMatchTest, AStraightLineKeepsItsFirstItemAsMainNode)
{
    // One colour-3 item in a straight run of colour 2 still leaves the first item as the main
    // node, and getColors gathers both colours.
    std::vector<cBasicItem*> line = {item(2), item(3), item(2), item(2), item(2)};
    cBasicMatch* match = chain(line, {right, right, right, right});
    match->analyze();
    EXPECT_FALSE(match->isCrossMatch());
    EXPECT_EQ(match->getMainNode(), line[0]);
    EXPECT_EQ(match->getColor(), eItemColor(2));
    EXPECT_EQ(match->getColors(), (cBasicMatch::COLORS{eItemColor(2), eItemColor(3)}));
    for (cBasicItem* node : line)
    {
        EXPECT_TRUE(node->isMatched());
        // After analysis each node is matched but not yet matching.
        EXPECT_FALSE(node->isMatching());
        // Each node is analysed by this match exactly once.
        EXPECT_EQ(static_cast<cWatchingItem*>(node)->seen, (std::vector<const cBasicMatch*>{match}));
    }
    match->realise();
}

TEST_F(BasicMatchTest, ACornerBecomesTheMainNodeUnlessTheMoveKeepsItsOwn)
{
    struct sCase
    {
        const char* name;
        Int cornerColor;
        Int cornerLevel;
        Int neighbourLevel;
        Bool move;
        Bool crossing;
    };
    // Read across the cases, only a colour-0 item with a level above 0, at the corner or next to
    // it, stops the corner from counting as a crossing; a special of another colour, or a plain
    // colour-0 corner, still crosses.
    const sCase cases[] = {
        {"plain corner", 1, 0, 0, false, true},
        {"the move keeps the moved item", 1, 0, 0, true, true},
        {"a colour-0 special at the corner", 0, 1, 0, false, false},
        {"a colour-0 level-2 next to the corner", 0, 0, 2, false, false},
        {"a special of another colour at the corner", 2, 1, 0, false, true},
        {"a plain colour-0 corner", 0, 0, 0, false, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // a → b → corner going right, then corner → d → e going down.
        cBasicItem* a = item(c.cornerColor);
        cBasicItem* b = item(c.cornerColor, c.neighbourLevel);
        cBasicItem* corner = item(c.cornerColor, c.cornerLevel);
        cBasicItem* d = item(c.cornerColor);
        cBasicItem* e = item(c.cornerColor);
        // An L shape: a, b and the corner run rightward, then the corner, d and e run downward.
        cBasicMatch* match = chain({a, b, corner, d, e}, {right, right, down, down});
        match->setMoveMatch(c.move);
        match->analyze();
        EXPECT_EQ(match->isCrossMatch(), c.crossing);
        EXPECT_EQ(match->getCrossNode(), c.crossing ? corner : nullptr);
        // The corner becomes the main node only when it crosses and the match is not a move;
        // otherwise the main node stays a.
        EXPECT_EQ(match->getMainNode(), c.crossing && !c.move ? corner : a);
        match->realise();
    }
}

TEST_F(BasicMatchTest, JunctionsAndTheFirstOfTwoCrossings)
{
    // A T: the junction has three neighbours, whatever the colours.
    cBasicItem* left = item(0);
    cBasicItem* junction = item(0, 2);
    cBasicItem* rightItem = item(0);
    cBasicItem* below = item(0);
    cBasicMatch* tee = chain({left, junction, rightItem}, {right, right});
    tee->addNode(below);
    // The third arc gives the junction three neighbours.
    tee->addArc(junction, below, down);
    tee->analyze();
    // This crosses even though the junction is colour 0 at level 2, the kind of item that stopped
    // a corner from crossing in the test above.
    EXPECT_TRUE(tee->isCrossMatch());
    EXPECT_EQ(tee->getMainNode(), junction);
    tee->realise();

    // A U: two corners; the earlier node wins.
    std::vector<cBasicItem*> u = {item(4), item(4), item(4), item(4), item(4)};
    // The arcs go down, right, right, up, so u[1] and u[3] are both corners; u[1] comes earlier
    // and becomes the main node.
    cBasicMatch* match = chain(u, {down, right, right, up});
    match->analyze();
    EXPECT_EQ(match->getMainNode(), u[1]);
    match->realise();
}

TEST_F(BasicMatchTest, ColoursBeforeAndAfterTheAnalysis)
{
    cBasicItem* a = item(1);
    cBasicItem* b = item(3);
    cBasicMatch* match = chain({a, b}, {right});
    EXPECT_TRUE(match->hasColor(eItemColor(0))) << "the default match colour";
    EXPECT_FALSE(match->hasColor(eItemColor(3)));
    // Analysis replaces the default colour 0 with the nodes' colours, 1 and 3.
    match->analyze();
    EXPECT_TRUE(match->hasColor(eItemColor(3)));
    EXPECT_TRUE(match->hasColor(eItemColor(1)));
    EXPECT_FALSE(match->hasColor(eItemColor(0)));
    match->realise();

    // A match with no nodes analyses to Color_Any, with no crossing and no main node.
    auto* empty = new cBasicMatch();
    empty->analyze();
    EXPECT_EQ(empty->getColor(), Color_Any);
    EXPECT_FALSE(empty->isCrossMatch());
    EXPECT_EQ(empty->getMainNode(), nullptr);
    empty->realise();

    // Without a main node, the first node's colour.
    cBasicMatch* headless = chain({item(5), item(2)}, {right});
    headless->setMainNode(nullptr);
    headless->analyze();
    EXPECT_EQ(headless->getColor(), eItemColor(5));
    headless->realise();
}

TEST_F(BasicMatchTest, CancelClearsEveryFlagAndCopiesKeepTheirData)
{
    std::vector<cBasicItem*> nodes = {item(2), item(2), item(2)};
    cBasicMatch* match = chain(nodes, {right, right});
    match->setAutoMatch(true);
    match->analyze();
    // One node is set matching after the analysis, so the cancel below is seen to clear that flag
    // too.
    nodes[1]->setMatching(true);

    // The copy keeps the auto flag, colours and nodes but gets a higher serial; this straight run
    // has no cross node, so nullptr is expected either way.
    auto* copy = new cBasicMatch(*match);
    EXPECT_TRUE(copy->isAutoMatch());
    EXPECT_EQ(copy->getColors(), match->getColors());
    EXPECT_EQ(copy->getNodes(), match->getNodes());
    EXPECT_EQ(copy->getCrossNode(), nullptr);
    EXPECT_GT(copy->getSerial(), match->getSerial());
    copy->realise();

    match->cancel();
    for (cBasicItem* node : nodes)
    {
        EXPECT_FALSE(node->isMatched());
        EXPECT_FALSE(node->isMatching());
    }
}

TEST_F(BasicMatchTest, ViewLessSpecialsStartExactlyAtTheirLengths)
{
    // %s becomes the middle row, whose leading zeros make a run of the case's size; rows[3], for
    // example, gives three zeros.
    const String board = "1 2 3 1 2 3 / %s / 2 3 1 2 3 1";
    const char* rows[] = {"", "", "", "0 0 0 5 4 5", "0 0 0 0 4 5", "0 0 0 0 0 5"};
    struct sCase
    {
        const char* name;
        UInt bomb;
        UInt line;
        UInt size;
        const char* after;
    };
    // The first case, a run of 3 below both thresholds, clears only its own cells, which the top
    // row then falls into; the last two cases give the same grid, so a run of 5 acts alike whether
    // the line threshold is 5 or 4.
    const sCase cases[] = {
        {"3 under a bomb at 4", 4, 5, 3, ". . . 1 2 3 / 1 2 3 5 4 5 / 2 3 1 2 3 1"},
        {"3 at a bomb at 3", 3, 4, 3, ". . . 1 2 3 / . . 3 5 4 5 / . . 1 2 3 1"},
        {"4 at a bomb at 4", 4, 5, 4, ". . . . 2 3 / . . 3 1 4 5 / . . 1 2 3 1"},
        {"4 at a line at 4", 3, 4, 4, ". . . . 2 3 / . 2 3 1 4 5 / . 3 1 2 3 1"},
        {"5 at a line at 5", 4, 5, 5, ". . . . . 3 / . 2 3 1 2 5 / . 3 1 2 3 1"},
        {"5 past a line at 4", 3, 4, 5, ". . . . . 3 / . 2 3 1 2 5 / . 3 1 2 3 1"},
    };
    // Nine offsets cover the 3-by-3 square around the bomb's point.
    const char* pattern = R"(<MatchBombPattern>
        <C Point="-1,-1"/><C Point="0,-1"/><C Point="1,-1"/><C Point="-1,0"/><C Point="0,0"/><C Point="1,0"/>
        <C Point="-1,1"/><C Point="0,1"/><C Point="1,1"/></MatchBombPattern>)";
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Line and cross lightning thresholds both take the case's line value.
        startMatcher("<Matches><SpecMatches BombMatchLength=\"" + std::to_string(c.bomb) +
                     "\" LineLightningMatchLength=\"" + std::to_string(c.line) + "\" CrossLightningMatchLength=\"" +
                     std::to_string(c.line) + "\">" + pattern + "</SpecMatches></Matches>");
        String grid = board;
        grid.replace(grid.find("%s"), 2, rows[c.size]);
        auto table = makeTable(grid);
        ASSERT_TRUE(table->processMatches());
        // processMatches finds exactly one match, and its size equals the run's length.
        ASSERT_EQ(matcher->getTestMatches().size(), 1u);
        EXPECT_EQ((*matcher->getTestMatches().begin())->getSize(), c.size);
        EXPECT_TRUE(matcher->testMatchAll());
        table->fall();
        EXPECT_EQ(toText(*table), normalize(c.after));
    }
}

TEST_F(BasicMatchTest, CrossingMatchesStrikeOnlyFromTheirLength)
{
    // The zeros form a plus of five cells centred on (2,2).
    const char* grid = "1 2 3 1 2 / 2 3 0 2 3 / 4 0 0 0 4 / 3 1 0 3 1 / 1 2 3 1 2";
    struct sCase
    {
        UInt cross;
        const char* after;
    };
    // At length 5, the plus's own size, the strike clears all of row 2 and column 2; at 6, only
    // the five zero cells go.
    const sCase cases[] = {
        {5, ". . . . . / 1 2 . 1 2 / 2 3 . 2 3 / 3 1 . 3 1 / 1 2 . 1 2"},
        {6, "1 . . . 2 / 2 2 . 1 3 / 4 3 . 2 4 / 3 1 3 3 1 / 1 2 3 1 2"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.cross);
        startMatcher("<Matches><SpecMatches CrossLightningMatchLength=\"" + std::to_string(c.cross) + "\"/></Matches>");
        auto table = makeTable(grid);
        ASSERT_TRUE(table->processMatches());
        EXPECT_TRUE((*matcher->getTestMatches().begin())->isCrossMatch());
        matcher->testMatchAll();
        table->fall();
        EXPECT_EQ(toText(*table), normalize(c.after));
    }
}

TEST_F(BasicMatchTest, WithoutACollectorEveryItemStillMatches)
{
    // No startMatcher call here, so the row of zeros is matched without a collector.
    auto table = makeTable("1 2 3 1 2 / 0 0 0 0 0 / 2 3 1 2 1");
    auto* match = new cBasicMatch();
    // checkMatch from (0,1) fills the match with the run it belongs to.
    ASSERT_TRUE(itemAt(*table, 0, 1)->checkMatch(match));
    match->analyze();
    // match() clears the five cells directly, leaving the middle row empty.
    match->match();
    EXPECT_EQ(toText(*table), normalize("1 2 3 1 2 / . . . . . / 2 3 1 2 1"));
}
