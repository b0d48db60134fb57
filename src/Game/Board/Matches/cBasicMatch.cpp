/*
 * Drives a single match from found to done. analyze derives the colours and looks for a crossing
 * node. match marks the items, sets off any lightning or bomb by the match's size and shape, lets
 * each item match, and then deletes the match. cancel clears the marks and deletes it. Each match
 * draws a serial from a counter shared by all matches, so sets ordered by serial keep a stable
 * order.
 */
#include "src/Game/Board/Matches/cBasicMatch.h"

#include "engine/core/Guard.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cMatcher.h"

namespace
{

std::uint64_t nextSerial()
{
    // The counter starts at 0 and is pre-incremented, so the first match gets serial 1; a copy
    // draws a new serial instead of taking its source's.
    static std::uint64_t serial = 0;
    return ++serial;
}

// A corner made by a colour-0 special, or next to one, is not a crossing.
Bool isColorZeroSpecial(const cBasicItem* item)
{
    return item->getColor() == 0 && item->getLevel() > 0;
}

} // namespace

cBasicMatch::cBasicMatch() : m_serial(nextSerial()) {}

cBasicMatch::cBasicMatch(const cBasicMatch& match)
    : cMatchGraph(match), m_serial(nextSerial()), m_colors(match.m_colors), m_color(match.m_color),
      m_autoMatch(match.m_autoMatch), m_moveMatch(match.m_moveMatch), m_crossMatch(match.m_crossMatch)
{
}

cBasicMatch::~cBasicMatch() = default;

Bool cBasicMatch::hasColor(const eItemColor& color) const
{
    return color == m_color || m_colors.count(color) != 0;
}

void cBasicMatch::analyze()
{
    Engine::guard("void cBasicMatch::analyze()", [&] {
        const NODES_LIST& nodes = getNodes();
        // The main node's colour wins; otherwise the first node's colour is used, and Color_Any is
        // used for an empty graph.
        if (NODE_TYPE* main = getMainNode())
            setColor(main->getColor());
        else if (nodes.empty())
            setColor(Color_Any);
        else
            setColor(nodes.front()->getColor());

        // The set is rebuilt on every analysis, so after addGraph it also holds the absorbed
        // nodes' colours; equal colours collapse into one entry.
        m_colors.clear();
        for (const NODE_TYPE* node : nodes)
            m_colors.insert(node->getColor());
        forEach(&cMatchGraph::eachMatchedEnable);

        m_crossMatch = false;
        for (NODE_TYPE* node : nodes)
        {
            const NODES_LIST near = getNearestNodes(node);
            // Three or more neighbours always make a crossing, such as a T. Exactly two neighbours
            // make one only when their arcs lie on different axes and none of the three items is a
            // colour-0 special. For example, directions 0 and 1 form an L, while 0 and 2 lie on
            // one line because (2 + 2) % 4 = 0.
            Bool crossing = near.size() >= 3;
            if (near.size() == 2)
            {
                const Int u = getArc(node, near[0])->direction;
                const Int v = getArc(node, near[1])->direction;
                const Bool perpendicular = u != v && u != (v + 2) % 4;
                crossing = perpendicular && !isColorZeroSpecial(node) && !isColorZeroSpecial(near[0]) &&
                           !isColorZeroSpecial(near[1]);
            }
            if (crossing)
            {
                m_crossNode = node;
                m_crossMatch = true;
                // Only the first crossing in node order is kept.
                break;
            }
        }
        // The move's match keeps the item the player moved as its main node.
        if (!m_moveMatch && m_crossNode != nullptr)
            setMainNode(m_crossNode);

        // This runs after the main node is settled, so each item sees the match's final main node
        // and flags.
        for (NODE_TYPE* node : nodes)
            node->matchAnalyze(this);
    });
}

void cBasicMatch::match()
{
    Engine::guard("void cBasicMatch::match()", [&] {
        forEach(&cMatchGraph::eachMatchingEnable);
        forEach(&cMatchGraph::eachMatchedEnable);
        const cMatcher* matcher = cMatcher::getInstance();
        NODE_TYPE* main = getMainNode();
        // The main node's cell is where any special effect starts. Without a matcher, a main node
        // or its cell, the match goes straight to the items' own match.
        cBasicCell* cell = main != nullptr ? main->getCell() : nullptr;
        if (matcher != nullptr && cell != nullptr)
        {
            // The bolts and the explosion pass over matched and matching items, so this match's own are spared.
            switch (getSpecialResult(*matcher))
            {
            case Result_CrossBolt:
                cLightningItem::silentLightningBolt(cell);
                break;
            case Result_LineBolt:
            {
                const ARC_LIST arcs = getArcs(main);
                if (!arcs.empty())
                {
                    // Across the line of the match.
                    const auto across = static_cast<cBasicCell::eCellDirection>((arcs.front()->direction + 1) % 4);
                    cLightningItem::lightningBolt(cell, across);
                }
                break;
            }
            case Result_Bomb:
                cBombItem::silentBombExplosion(matcher->getMatchBombPattern(), cell);
                break;
            case Result_None:
                break;
            }
        }
        // The items' own match runs after the specials. realise then deletes this match, so
        // nothing may use it afterwards.
        forEach(&cBasicMatch::eachMatch);
        realise();
    });
}

cBasicMatch::eSpecialResult cBasicMatch::getSpecialResult(const cMatcher& matcher) const
{
    const UInt size = getSize();
    // A crossing match yields only the cross bolt or nothing, however long it is. Straight matches
    // test the line length before the bomb length: with a line length of 5 and a bomb length of 4,
    // a 5-match gives a line bolt and a 4-match a bomb.
    if (isCrossMatch())
        return size >= matcher.getCrossLightningMatchLength() ? Result_CrossBolt : Result_None;
    if (size >= matcher.getLineLightningMatchLength())
        return Result_LineBolt;
    if (size >= matcher.getBombMatchLength())
        return Result_Bomb;
    return Result_None;
}

void cBasicMatch::realise()
{
    // The match must have been made with new, and no caller may use the pointer after this.
    delete this;
}

void cBasicMatch::cancel()
{
    Engine::guard("void cBasicMatch::cancel()", [&] {
        // Clears the two flags that match() sets, in reverse order, then deletes the match.
        forEach(&cMatchGraph::eachMatchedDisable);
        forEach(&cMatchGraph::eachMatchingDisable);
        realise();
    });
}

void cBasicMatch::eachMatch(NODE_TYPE* node)
{
    node->match();
}
