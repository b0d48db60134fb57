/*
 * Checks cMatchGraph, a list of item pointers with at most one arc per pair of them, against five
 * heap items that the fixture owns. The tests cover node insertion and the main node, the rules
 * for adding arcs, lookups by direction or by pair, merging and intersection, copying and
 * clearing, and the per-node walkers. The graphs keep only raw pointers to the fixture's items, so
 * no graph may outlive its fixture. getNodes and getAllArcs are compared as ordered lists, so
 * every expectation depends on the order of insertion.
 */
#include "src/Game/Board/Matches/cMatchGraph.h"

#include "src/Game/Board/Items/cBasicItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using NODES = cMatchGraph::NODES_LIST;

// Each test gets fresh items, so flags set in one test never reach another; the references can
// bind to items because members are initialised in declaration order.
class MatchGraphTest : public ::testing::Test
{
protected:
    // Items as plain records; the graphs only point at them.
    std::unique_ptr<cBasicItem> items[5] = {std::make_unique<cBasicItem>(), std::make_unique<cBasicItem>(),
                                            std::make_unique<cBasicItem>(), std::make_unique<cBasicItem>(),
                                            std::make_unique<cBasicItem>()};
    cBasicItem& a = *items[0];
    cBasicItem& b = *items[1];
    cBasicItem& c = *items[2];
    cBasicItem& d = *items[3];
    cBasicItem& e = *items[4];
};

} // namespace

TEST_F(MatchGraphTest, NodesAreAddedOnceAndTheFirstStaysTheMainNode)
{
    cMatchGraph graph;
    EXPECT_EQ(graph.getMainNode(), nullptr);
    graph.addNode(&a);
    graph.addNode(&b);
    // Adding a again changes nothing: the list stays {a, b} and a, added first, stays the main
    // node.
    graph.addNode(&a);
    EXPECT_EQ(graph.getNodes(), (NODES{&a, &b}));
    EXPECT_EQ(graph.getMainNode(), &a);
    EXPECT_TRUE(graph.hasNode(&b));
    EXPECT_FALSE(graph.hasNode(&c));

    // getSize counts nodes only: three nodes and two arcs give 3.
    graph.addArc(&a, &b, Direction_NextColumn);
    graph.addNode(&c);
    graph.addArc(&b, &c, Direction_NextColumn);
    EXPECT_EQ(graph.getSize(), 3u);
    EXPECT_EQ(graph.getAllArcs().size(), 2u);
}

TEST_F(MatchGraphTest, ArcsNeedBothEndsAndJoinAPairOnce)
{
    cMatchGraph graph;
    graph.addNode(&a);
    graph.addArc(&a, &b, Direction_NextRow);
    EXPECT_TRUE(graph.getAllArcs().empty()) << "b is not a node yet";

    graph.addNode(&b);
    graph.addArc(&a, &b, Direction_NextRow);
    // The reverse pair and the same pair with another direction are both refused, so only the
    // first arc, a→b NextRow, is left.
    graph.addArc(&b, &a, Direction_PreviousRow);
    graph.addArc(&a, &b, Direction_NextColumn);
    ASSERT_EQ(graph.getAllArcs().size(), 1u);
    const cMatchGraph::sArc* arc = graph.getAllArcs().front();
    EXPECT_EQ(arc->first, &a);
    EXPECT_EQ(arc->second, &b);
    EXPECT_EQ(arc->direction, Direction_NextRow);
}

TEST_F(MatchGraphTest, LookupsKeepTheirOrientation)
{
    cMatchGraph graph;
    for (cBasicItem* item : {&a, &b, &c, &d})
        graph.addNode(item);
    graph.addArc(&a, &b, Direction_NextColumn);
    graph.addArc(&b, &c, Direction_NextColumn);
    // Stored from d to b, so b cannot find this arc by direction.
    graph.addArc(&d, &b, Direction_PreviousRow);

    // The direction form finds only arcs that start at the item.
    EXPECT_EQ(graph.getArc(&a, Direction_NextColumn), graph.getAllArcs()[0]);
    EXPECT_EQ(graph.getArc(&b, Direction_PreviousColumn), nullptr);
    EXPECT_EQ(graph.getArc(&b, Direction_NextColumn), graph.getAllArcs()[1]);
    EXPECT_EQ(graph.getArc(&b, Direction_PreviousRow), nullptr) << "stored as (d, b)";
    // The pair form finds an arc in either orientation.
    EXPECT_EQ(graph.getArc(&a, &b), graph.getArc(&b, &a));
    EXPECT_EQ(graph.getArc(&b, &d), graph.getAllArcs()[2]);
    EXPECT_EQ(graph.getArc(&a, &c), nullptr);

    // Neighbours come in arc order, whichever end b is on: a from arc 0, c from arc 1, d from arc
    // 2.
    EXPECT_EQ(graph.getNearestNodes(&b), (NODES{&a, &c, &d}));
    // Leaves are only the nodes that b's outgoing arcs reach: b→c counts, but a→b and d→b do not.
    EXPECT_EQ(graph.getLeafNodes(&b), (NODES{&c}));
    EXPECT_EQ(graph.getLeafArcs(&b), (cMatchGraph::ARC_LIST{graph.getAllArcs()[1]}));
    EXPECT_EQ(graph.getArcs(&b).size(), 3u);
    EXPECT_TRUE(graph.getNearestNodes(&e).empty()) << "not a node";

    // A node with no arcs has no neighbours.
    cMatchGraph lone;
    lone.addNode(&e);
    EXPECT_TRUE(lone.getNearestNodes(&e).empty());
}

TEST_F(MatchGraphTest, MergingKeepsSharedNodesAndEveryArcOnce)
{
    cMatchGraph first;
    first.addNode(&a);
    first.addNode(&b);
    first.addNode(&c);
    first.addArc(&a, &b, Direction_NextColumn);
    first.addArc(&b, &c, Direction_NextColumn);

    cMatchGraph second;
    second.addNode(&d);
    second.addNode(&b);
    second.addNode(&e);
    second.addArc(&d, &b, Direction_NextRow);
    second.addArc(&b, &e, Direction_NextRow);
    // The same pair as first's, the other way round: skipped, first keeps its orientation.
    second.addNode(&a);
    second.addArc(&b, &a, Direction_PreviousColumn);

    // The merge appends second's new nodes d and e after first's own and adds second's arcs except
    // the b–a pair, which first already joins: 2 + 3 − 1 = 4.
    first.addGraph(second);
    EXPECT_EQ(first.getNodes(), (NODES{&a, &b, &c, &d, &e}));
    EXPECT_EQ(first.getMainNode(), &a);
    ASSERT_EQ(first.getAllArcs().size(), 4u);
    EXPECT_EQ(first.getArc(&a, &b)->first, &a);
    // One shared node is enough to intersect; here b and a are both shared.
    EXPECT_TRUE(first.intersect(second));

    cMatchGraph empty;
    empty.addGraph(second);
    EXPECT_EQ(empty.getMainNode(), &d) << "a graph without a main node takes the first one added";

    cMatchGraph apart;
    apart.addNode(&c);
    // c is not in second, so the two graphs share no node.
    EXPECT_FALSE(apart.intersect(second));
}

TEST_F(MatchGraphTest, ACopyKeepsTheReplacedMainNodeAndTheOrder)
{
    cMatchGraph graph;
    graph.addNode(&a);
    graph.addNode(&b);
    graph.addNode(&c);
    // The arcs go in out of node order, so the copy's arc order can be told apart from its node
    // order.
    graph.addArc(&b, &c, Direction_NextRow);
    graph.addArc(&a, &b, Direction_NextRow);
    // The main node moves from a to c, so the copy must keep c and not fall back to its first
    // node.
    graph.setMainNode(&c);

    cMatchGraph copy(graph);
    EXPECT_EQ(copy.getMainNode(), &c);
    EXPECT_EQ(copy.getNodes(), graph.getNodes());
    ASSERT_EQ(copy.getAllArcs().size(), 2u);
    EXPECT_EQ(copy.getAllArcs()[0]->first, &b);
    EXPECT_EQ(copy.getAllArcs()[1]->first, &a);
    EXPECT_NE(copy.getAllArcs()[0], graph.getAllArcs()[0]) << "the copy owns its own arc records";

    copy.clear();
    EXPECT_EQ(copy.getSize(), 0u);
    EXPECT_TRUE(copy.getAllArcs().empty());
    EXPECT_EQ(copy.getMainNode(), nullptr);
    // A second clear on an empty graph still leaves the main node null.
    copy.clear();
    EXPECT_EQ(copy.getMainNode(), nullptr);
}

TEST_F(MatchGraphTest, WalkersSetAndClearTheItemFlagsInNodeOrder)
{
    cMatchGraph graph;
    graph.addNode(&a);
    graph.addNode(&b);
    graph.forEach(&cMatchGraph::eachMatchingEnable);
    graph.forEach(&cMatchGraph::eachMatchedEnable);
    EXPECT_TRUE(a.isMatching() && b.isMatching() && a.isMatched() && b.isMatched());
    EXPECT_FALSE(c.isMatching() || c.isMatched());
    // Clearing matching leaves matched as it was; the two flags change independently.
    graph.forEach(&cMatchGraph::eachMatchingDisable);
    EXPECT_FALSE(a.isMatching() || b.isMatching());
    EXPECT_TRUE(a.isMatched() && b.isMatched());
    graph.forEach(&cMatchGraph::eachMatchedDisable);
    EXPECT_FALSE(a.isMatched() || b.isMatched());

    // The lambda captures nothing, so it reaches the vector through a static pointer that is set
    // only for the call and reset afterwards, so it never points at a dead local.
    static std::vector<const cBasicItem*>* order = nullptr;
    std::vector<const cBasicItem*> seen;
    order = &seen;
    graph.forEach([](cBasicItem* node) { order->push_back(node); });
    order = nullptr;
    EXPECT_EQ(seen, (std::vector<const cBasicItem*>{&a, &b}));
}
