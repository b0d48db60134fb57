#pragma once
// The ordinary match: a line, L, T or cross of equal items. A long match the player made may grant its highest item
// a level-up; its dust flies to the level's progress, and it ripples out from its main item wave by wave over the
// graph's arcs: each wave's particles, beams and bursts start, and its items are handed to their own delayed
// destruction, a fixed slice of the match time after the previous wave; every matched item queues its colour's
// matching sound.
#include "src/Game/Board/Matches/cBasicMatch.h"

#include <set>

class iXML;

class cTypicalMatch : public cBasicMatch
{
public:
    cTypicalMatch() = default;
    // The match's part and the three tuning values; an empty wave set.
    cTypicalMatch(const cTypicalMatch& source);

    // "MatchTime", "CoreCount" and "CoreRandom"; a missing key keeps the default.
    virtual void loadXML(iXML* xml_doc);
    // Every node is idle.
    Bool isReady() const override;
    // The main node's cell, else the main item, else the origin.
    Vector2 getMainPoint() const override;
    // The ripple: every item matched after the delay of its wave; then the match is gone.
    void match() override;

    const Float& getMatchTime() const { return m_matchTime; }
    const UInt& getCoreCount() const { return m_coreCount; }
    const Bool& getCoreRandom() const { return m_coreRandom; }

    static void eachBusyEnable(NODE_TYPE* node);
    static void eachBusyDisable(NODE_TYPE* node);

private:
    // The level-up of a long enough match the player made: its highest item, the main one first among equals,
    // comes back one level higher when the player owns that item. None when any item already waits for one.
    void chooseLevelUp(NODE_TYPE* main, UInt size);
    // After the ripple, a long match's lightning or explosion from the main item's cell, with the multiplier.
    void fireSpecialResult(NODE_TYPE* main, UInt multiplier);

    Float m_matchTime = 1.4f;
    UInt m_coreCount = 1;
    Bool m_coreRandom = false;
};
