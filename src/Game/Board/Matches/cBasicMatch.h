#pragma once
// One match: the graph of the items taking part, the match's colour data, its automatic, move and cross flags,
// and the steps through which the collector drives it from found to done. The base of every match kind; its
// own match() works without views, which is how the logical copies of the board resolve their matches.
// A match is made with new and ends only through realise (match and cancel end in it too).
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/Matches/cMatchGraph.h"

#include <cstdint>
#include <set>

class cMatcher;

class cBasicMatch : public cMatchGraph
{
public:
    using eItemColor = cBasicItem::eItemColor;
    using COLORS = std::set<eItemColor>;

    cBasicMatch();
    // The graph, the colour data and the three flags; no crossing node yet.
    cBasicMatch(const cBasicMatch& match);
    cBasicMatch& operator=(const cBasicMatch&) = delete;
    ~cBasicMatch() override;

    // Found by the board's automatic match pass.
    virtual const Bool& isAutoMatch() const { return m_autoMatch; }
    virtual void setAutoMatch(const Bool& value) { m_autoMatch = value; }
    // Made by the player's move.
    virtual const Bool& isMoveMatch() const { return m_moveMatch; }
    virtual void setMoveMatch(const Bool& value) { m_moveMatch = value; }
    // The last analysis found a crossing node.
    virtual const Bool& isCrossMatch() const { return m_crossMatch; }
    virtual const eItemColor& getColor() const { return m_color; }
    virtual void setColor(const eItemColor& color) { m_color = color; }
    virtual const COLORS& getColors() const { return m_colors; }
    // Where the match's results are shown; the origin here.
    virtual Vector2 getMainPoint() const { return Vector2(); }
    // The match colour, or a colour of any node as of the last analysis.
    virtual Bool hasColor(const eItemColor& color) const;
    virtual Bool isReady() const { return true; }
    // Colour data, matched flags, the crossing (which becomes the main node unless this is the move's match),
    // then each node's own look at the match.
    virtual void analyze();
    // The view-less run: every item matching and matched, a lightning or a bomb by the match's size, every item's
    // own match, then the match is gone.
    virtual void match();
    // Deletes the match.
    virtual void realise();
    // Every node neither matched nor matching, then the match is gone.
    virtual void cancel();

    const NODE_TYPE* getCrossNode() const { return m_crossNode; }
    // Creation order of matches: the order of the collector's sets, the same from run to run.
    std::uint64_t getSerial() const { return m_serial; }

    static void eachMatch(NODE_TYPE* node);

protected:
    // What a long match sets off, by its size and shape and the collector's lengths: a crossing match of the
    // cross length or more a lightning along both axes, a straight one of the line length or more a lightning
    // across its line, a shorter straight one of the bomb length or more an explosion around its main item.
    enum eSpecialResult
    {
        Result_None,
        Result_CrossBolt,
        Result_LineBolt,
        Result_Bomb,
    };
    eSpecialResult getSpecialResult(const cMatcher& matcher) const;

private:
    std::uint64_t m_serial;
    COLORS m_colors;
    eItemColor m_color = eItemColor(0);
    Bool m_autoMatch = false;
    Bool m_moveMatch = false;
    Bool m_crossMatch = false;
    NODE_TYPE* m_crossNode = nullptr;
};

// The match type of the collector's interface.
using cMatch = cBasicMatch;

// Orders matches by creation.
struct sMatchOrder
{
    bool operator()(const cBasicMatch* a, const cBasicMatch* b) const { return a->getSerial() < b->getSerial(); }
};
