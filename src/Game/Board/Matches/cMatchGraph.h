#pragma once
// The graph behind every match: board items as nodes and arcs between items that lie next to each other in the
// match, each arc remembering where its second end lies as seen from its first. Nodes and arcs keep insertion
// order and every search runs in it; an item is at most once a node and a pair of items has at most one arc.
// The graph owns its arc records, never its items; a cleared graph keeps its storage and its arc records for the
// next use, so a graph filled again to no larger a size allocates nothing.
#include "engine/core/Types.h"
#include "src/Game/Board/cBasicCell.h"

#include <vector>

class cBasicItem;

class cMatchGraph
{
public:
    using NODE_TYPE = cBasicItem;

    struct sArc
    {
        NODE_TYPE* first = nullptr;
        NODE_TYPE* second = nullptr;
        // Where the second end lies as seen from the first.
        cBasicCell::eCellDirection direction = Direction_None;
    };

    using NODES_LIST = std::vector<NODE_TYPE*>;
    using ARC_LIST = std::vector<sArc*>;
    using fEachFunc = void (*)(NODE_TYPE* node);

    cMatchGraph() = default;
    // The source's main node, then its nodes and arcs in order.
    cMatchGraph(const cMatchGraph& graph);
    cMatchGraph& operator=(const cMatchGraph&) = delete;
    virtual ~cMatchGraph();

    virtual NODE_TYPE* getMainNode() const { return m_mainNode; }
    // The item need not be a node.
    virtual void setMainNode(NODE_TYPE* item) { m_mainNode = item; }
    virtual Bool hasNode(const NODE_TYPE* item) const;
    // The first arc that starts at the item in the direction; an arc stored the other way round is not found.
    virtual sArc* getArc(const NODE_TYPE* item, const cBasicCell::eCellDirection& direction) const;
    // The first arc joining the two items, in either orientation.
    virtual const sArc* getArc(const NODE_TYPE* item1, const NODE_TYPE* item2) const;
    // The arcs with the item at either end.
    virtual ARC_LIST getArcs(const NODE_TYPE* item) const;
    virtual const ARC_LIST& getAllArcs() const { return m_arcs; }
    virtual const NODES_LIST& getNodes() const { return m_nodes; }
    // The number of nodes.
    virtual UInt getSize() const { return static_cast<UInt>(m_nodes.size()); }
    // The item's neighbours over arcs of both orientations.
    virtual NODES_LIST getNearestNodes(const NODE_TYPE* item) const;
    // The second ends of the arcs that start at the item.
    virtual NODES_LIST getLeafNodes(const NODE_TYPE* item) const;
    // The arcs that start at the item.
    virtual ARC_LIST getLeafArcs(const NODE_TYPE* item) const;
    // Adds the item once; the first node ever added becomes the main node.
    virtual void addNode(NODE_TYPE* item);
    // Adds the arc only between two nodes that no arc joins yet; the direction is not checked.
    virtual void addArc(NODE_TYPE* item1, NODE_TYPE* item2, const cBasicCell::eCellDirection& direction);
    // The other graph's nodes, then its arcs, skipping those already here; the main node stays unless none.
    virtual void addGraph(const cMatchGraph& graph);
    // Deletes every arc, forgets every node; no main node.
    virtual void clear();
    // Whether the graphs share a node.
    virtual Bool intersect(const cMatchGraph& graph) const;
    // Calls the function for every node in order; it must not change the graph.
    virtual void forEach(fEachFunc func) const;

    // A cleared graph lent for the lifetime of the lease from a stack kept per thread; nested leases get
    // distinct graphs, and each is cleared again when its lease ends. Short-lived graphs of the match tests
    // come from here, so that once the stack is as deep as the deepest nesting seen a lease allocates nothing.
    class cScratch
    {
    public:
        cScratch();
        ~cScratch();
        cScratch(const cScratch&) = delete;
        cScratch& operator=(const cScratch&) = delete;

        cMatchGraph& operator*() const { return *m_graph; }
        cMatchGraph* operator->() const { return m_graph; }
        cMatchGraph* get() const { return m_graph; }

    private:
        cMatchGraph* m_graph;
    };

    static void eachMatchingEnable(NODE_TYPE* node);
    static void eachMatchingDisable(NODE_TYPE* node);
    static void eachMatchedEnable(NODE_TYPE* node);
    static void eachMatchedDisable(NODE_TYPE* node);

private:
    ARC_LIST m_arcs;
    // Arc records of earlier contents, reused before new ones are made.
    ARC_LIST m_spareArcs;
    NODES_LIST m_nodes;
    NODE_TYPE* m_mainNode = nullptr;
};
