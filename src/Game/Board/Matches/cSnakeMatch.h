#pragma once
// The matches of the two snakes, drawn by the player as a chain of items of the snake's colour: one arc from each
// chain item to the next, the first item the main node. The dragon eats its way along the chain and ends in the
// cell of the chain's last item, coming back one level higher after a chain longer than the upgrade length; the
// electro snake burns the chain out item after item and, once upgraded, also strikes from every chain item the
// nearest idle item of the same colour with a bolt. Every item eaten, burnt or struck bursts in the snake's colour
// when it goes. Both walk the chain layer by layer over the arcs, each item once; an item no arc reaches (a pending
// match the snake's match absorbed) goes with the last layer.
#include "src/Game/Board/Matches/cBasicMatch.h"

#include <vector>

class iBoardItem;
class iXML;

// What the two snakes share: the snake, its upgrade and the layered walk.
class cSnakeMatch : public cBasicMatch
{
public:
    cSnakeMatch() = default;
    cSnakeMatch(const cSnakeMatch& source);

    virtual void setDragon(iBoardItem* dragon) { m_dragon = dragon; }
    iBoardItem* getDragon() const { return m_dragon; }
    virtual void setLevel(const UInt& level) { m_level = level; }
    const UInt& getLevel() const { return m_level; }

    // The snake's position.
    Vector2 getMainPoint() const override;
    // The snake's colour, every node matched.
    void analyze() override;
    // Busy cleared on every node, then the match's own cancel.
    void cancel() override;

protected:
    // Every node matched, matching and busy; the snake record; the combo multiplier of the match.
    UInt startMatch();
    // The layers of the walk from the given items over arcs leaving each item, each item once; the nodes never
    // reached join the last layer (or make the only one). The last item the arcs reached, if asked for.
    std::vector<std::vector<NODE_TYPE*>> layers(const std::vector<NODE_TYPE*>& first,
                                                NODE_TYPE** lastReached = nullptr) const;

    iBoardItem* m_dragon = nullptr;
    UInt m_level = 0;
};

class cDragonMatch : public cSnakeMatch
{
public:
    cDragonMatch() = default;
    cDragonMatch(const cDragonMatch& source);

    // "MatchTime"; a missing key keeps the default.
    virtual void loadXML(iXML* xml_doc);
    // The match's graph becomes a copy of the given one.
    virtual void setBodyMatch(const cMatchGraph& graph);
    // The chain eaten item after item at a step of the match time over size + 1; the dragon goes with the last.
    void match() override;

    const Float& getMatchTime() const { return m_matchTime; }

private:
    Float m_matchTime = 1.0f;
    Float m_time = 0;
};

class cElectroSnakeMatch : public cSnakeMatch
{
public:
    cElectroSnakeMatch() = default;
    cElectroSnakeMatch(const cElectroSnakeMatch& source);

    // "TimePerItem" and "MatchTime"; a missing key keeps the default.
    virtual void loadXML(iXML* xml_doc);
    // The chain burnt item after item: a step of the time per item once upgraded, else the match time over the
    // size; an upgraded snake strikes the nearest idle item of each chain item's colour with it.
    void match() override;
    // The nearest idle item of the colour, searched breadth-first over the cells from the item's cell; null when
    // there is none. Every cell's visited mark is clear afterwards.
    NODE_TYPE* findNearItem(const NODE_TYPE& from, const eItemColor& filter) const;

    const Float& getTimePerItem() const { return m_timePerItem; }
    const Float& getMatchTime() const { return m_matchTime; }

private:
    Float m_timePerItem = 0.2f;
    Float m_matchTime = 0.7f;
};
