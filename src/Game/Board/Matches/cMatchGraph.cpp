/*
 * Keeps a match's items and their adjacency arcs in vectors in insertion order, and searches them
 * linearly. Arc records are recycled through a spare list, so a graph refilled after clear reuses
 * them. A stack of scratch graphs kept per thread lends cleared graphs for short tests, and it
 * grows only when leases nest deeper than before.
 */
#include "src/Game/Board/Matches/cMatchGraph.h"

#include "src/Game/Board/Items/cBasicItem.h"

#include <algorithm>
#include <memory>

// The main node is copied before addGraph, so the first addNode keeps it. If the source had no
// main node, the first node added becomes main.
cMatchGraph::cMatchGraph(const cMatchGraph& graph) : m_mainNode(graph.m_mainNode)
{
    addGraph(graph);
}

cMatchGraph::~cMatchGraph()
{
    // clear moves the live arcs onto the spare list, so deleting the spare list afterwards frees
    // every arc record exactly once.
    cMatchGraph::clear();
    for (sArc* arc : m_spareArcs)
        delete arc;
}

Bool cMatchGraph::hasNode(const NODE_TYPE* item) const
{
    // This is linear in the node count, and addNode and addArc both call it, so building a graph
    // costs time quadratic in its size.
    return std::find(m_nodes.begin(), m_nodes.end(), item) != m_nodes.end();
}

cMatchGraph::sArc* cMatchGraph::getArc(const NODE_TYPE* item, const cBasicCell::eCellDirection& direction) const
{
    for (sArc* arc : m_arcs)
        if (arc->first == item && arc->direction == direction)
            return arc;
    return nullptr;
}

const cMatchGraph::sArc* cMatchGraph::getArc(const NODE_TYPE* item1, const NODE_TYPE* item2) const
{
    for (const sArc* arc : m_arcs)
        if ((arc->first == item1 && arc->second == item2) || (arc->first == item2 && arc->second == item1))
            return arc;
    return nullptr;
}

cMatchGraph::ARC_LIST cMatchGraph::getArcs(const NODE_TYPE* item) const
{
    ARC_LIST arcs;
    for (sArc* arc : m_arcs)
        if (arc->first == item || arc->second == item)
            arcs.push_back(arc);
    return arcs;
}

cMatchGraph::NODES_LIST cMatchGraph::getNearestNodes(const NODE_TYPE* item) const
{
    NODES_LIST nodes;
    for (const sArc* arc : m_arcs)
    {
        // An arc stored in either orientation contributes its other end. Since a pair of items has
        // at most one arc, no neighbour appears twice.
        if (arc->first == item)
            nodes.push_back(arc->second);
        else if (arc->second == item)
            nodes.push_back(arc->first);
    }
    return nodes;
}

cMatchGraph::NODES_LIST cMatchGraph::getLeafNodes(const NODE_TYPE* item) const
{
    NODES_LIST nodes;
    for (const sArc* arc : m_arcs)
        if (arc->first == item)
            nodes.push_back(arc->second);
    return nodes;
}

cMatchGraph::ARC_LIST cMatchGraph::getLeafArcs(const NODE_TYPE* item) const
{
    ARC_LIST arcs;
    for (sArc* arc : m_arcs)
        if (arc->first == item)
            arcs.push_back(arc);
    return arcs;
}

void cMatchGraph::addNode(NODE_TYPE* item)
{
    // A duplicate item is ignored and leaves the main node as it was.
    if (hasNode(item))
        return;
    if (m_mainNode == nullptr)
        m_mainNode = item;
    m_nodes.push_back(item);
}

void cMatchGraph::addArc(NODE_TYPE* item1, NODE_TYPE* item2, const cBasicCell::eCellDirection& direction)
{
    // The call is silently dropped when either end is not a node or an arc already joins the pair
    // in either orientation; after A to B is added, B to A is refused.
    if (!hasNode(item1) || !hasNode(item2) || getArc(item1, item2) != nullptr)
        return;
    sArc* arc = nullptr;
    if (m_spareArcs.empty())
        arc = new sArc{item1, item2, direction};
    else
    {
        // A spare record is taken from the back and overwritten as a whole, so no field of the
        // earlier arc survives.
        arc = m_spareArcs.back();
        m_spareArcs.pop_back();
        *arc = sArc{item1, item2, direction};
    }
    m_arcs.push_back(arc);
}

void cMatchGraph::addGraph(const cMatchGraph& graph)
{
    for (NODE_TYPE* node : graph.m_nodes)
        addNode(node);
    for (const sArc* arc : graph.m_arcs)
        addArc(arc->first, arc->second, arc->direction);
}

void cMatchGraph::clear()
{
    // Arc records go to the spare list instead of being deleted, and the vectors keep their
    // capacity, which is what lets a refilled graph allocate nothing.
    m_spareArcs.insert(m_spareArcs.end(), m_arcs.begin(), m_arcs.end());
    m_arcs.clear();
    m_nodes.clear();
    // This goes through the virtual setter, so an override also sees the reset.
    setMainNode(nullptr);
}

Bool cMatchGraph::intersect(const cMatchGraph& graph) const
{
    for (const NODE_TYPE* node : m_nodes)
        if (graph.hasNode(node))
            return true;
    return false;
}

void cMatchGraph::forEach(fEachFunc func) const
{
    // fEachFunc is a plain function pointer, so only free functions or static members such as the
    // each* helpers below fit.
    for (NODE_TYPE* node : m_nodes)
        func(node);
}

namespace
{

// The graphs lent by cMatchGraph::cScratch: the first `depth` are out on lease.
struct sScratchStack
{
    std::vector<std::unique_ptr<cMatchGraph>> graphs;
    size_t depth = 0;
};

thread_local sScratchStack scratchStack;

} // namespace

cMatchGraph::cScratch::cScratch()
{
    sScratchStack& stack = scratchStack;
    // A graph is made only when every existing one is out on lease; with two graphs at depth 2, a
    // third nested lease appends one. The unique_ptr keeps each graph's address fixed when the
    // vector grows, so earlier leases stay valid.
    if (stack.depth == stack.graphs.size())
        stack.graphs.push_back(std::make_unique<cMatchGraph>());
    m_graph = stack.graphs[stack.depth++].get();
}

cMatchGraph::cScratch::~cScratch()
{
    // Clearing on return hands the next lease an empty graph. Because only the depth is
    // decremented, leases must end in the reverse order of their start.
    m_graph->clear();
    --scratchStack.depth;
}

void cMatchGraph::eachMatchingEnable(NODE_TYPE* node)
{
    node->setMatching(true);
}

void cMatchGraph::eachMatchingDisable(NODE_TYPE* node)
{
    node->setMatching(false);
}

void cMatchGraph::eachMatchedEnable(NODE_TYPE* node)
{
    node->setMatched(true);
}

void cMatchGraph::eachMatchedDisable(NODE_TYPE* node)
{
    node->setMatched(false);
}
