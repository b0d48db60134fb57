#pragma once
// The single collector of matches. It owns the tuning of "Game/Board/Matches.xml": the match lengths at which a
// long match that runs without views sets off a lightning or a bomb, and the board patterns of the bomb, the
// frog and the extinguisher. Its test set takes the matches of the logical copies of the board and only runs
// them; it owns every match it holds.
#include "engine/core/cSingleton.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/cBoardPattern.h"
#include "src/Game/Board/cBoardPatterns.h"

#include <set>

class iXML;

class cMatcher : public Engine::cSingleton<cMatcher>
{
public:
    // Pending matches in creation order.
    using MATCHES = std::set<cMatch*, sMatchOrder>;

    // Reads "Game/Board/Matches.xml" through the resource cache; a missing or malformed file raises an error
    // naming it.
    cMatcher();
    // Every match still held is deleted.
    ~cMatcher() noexcept(false) override;

    // The node "SpecMatches" of the document: its three lengths and four pattern nodes. A pattern that cannot
    // be read raises an error naming the file and the node.
    virtual void loadXML(iXML* document);
    // Takes the match over: analyses it and merges it into every held match it shares an item with, each merge
    // analysed again, before it joins the test set.
    virtual void addTestMatch(cMatch* match);
    // Runs every ready match of the test set; whether at least one ran.
    virtual Bool testMatchAll();
    virtual const UInt& getBombMatchLength() const { return m_bombMatchLength; }
    virtual const UInt& getLineLightningMatchLength() const { return m_lineLightningMatchLength; }
    virtual const UInt& getCrossLightningMatchLength() const { return m_crossLightningMatchLength; }
    virtual const cBoardPattern& getMatchBombPattern() const { return m_matchBombPattern; }
    // By the special's upgrade; an upgrade past its list gets the last pattern (logged once).
    virtual const cBoardPattern& getBombPattern(const UInt& index) const { return m_bombPatterns.getPattern(index); }
    virtual const cBoardPattern& getFrogPattern(const UInt& index) const { return m_frogPatterns.getPattern(index); }
    virtual const cBoardPattern& getExtinguisherPattern(const UInt& index) const
    {
        return m_extinguisherPatterns.getPattern(index);
    }

    const MATCHES& getTestMatches() const { return m_testMatches; }
    const cBoardPatterns& getBombPatterns() const { return m_bombPatterns; }
    const cBoardPatterns& getFrogPatterns() const { return m_frogPatterns; }
    const cBoardPatterns& getExtinguisherPatterns() const { return m_extinguisherPatterns; }

    static constexpr const char* fileName = "Game/Board/Matches.xml";

private:
    // The merge of a new match into a set of pending matches.
    static void addToSet(MATCHES& set, cMatch* match);

    MATCHES m_testMatches;
    cBoardPattern m_matchBombPattern;
    cBoardPatterns m_bombPatterns;
    cBoardPatterns m_frogPatterns;
    cBoardPatterns m_extinguisherPatterns;
    UInt m_bombMatchLength = 4;
    UInt m_lineLightningMatchLength = 5;
    UInt m_crossLightningMatchLength = 5;
};
