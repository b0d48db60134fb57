#pragma once
// The single collector of matches. It owns the tuning of "Game/Board/Matches.xml": the match lengths at which a
// long match that runs without views sets off a lightning or a bomb, and the board patterns of the bomb, the
// frog and the extinguisher. Its test set takes the matches of the logical copies of the board and only runs
// them; it owns every match it holds.
#include "engine/core/cSingleton.h"
#include "src/Game/Board/Matches/cBasicMatch.h"
#include "src/Game/Board/cBoardPattern.h"
#include "src/Game/Board/cBoardPatterns.h"

#include <map>
#include <set>
#include <vector>

#include "engine/xml/iXML.h"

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
    // Takes the match over and merges it into the pending matches it shares an item with.
    virtual void addMatch(cMatch* match);
    // Scores and runs every pending match that is ready.
    virtual void matchAll();
    // Every pending match is cancelled.
    virtual void cancel();
    // The colour and length of the running combo: 7 and 0 until the first move's match.
    virtual const cBasicItem::eItemColor& getComboColor() const { return m_comboColor; }
    virtual const UInt& getComboCount() const { return m_comboCount; }
    // The fly text of one item scored on its own; index picks the entry of "Single".
    virtual void showSingleScores(UInt index, const Vector2& position, Long score);
    virtual void showComboScores(UInt combo, Long score, const Vector2& position);
    // The score of the match, the combo counted; the score goes to the level screen.
    virtual void scoreMatch(cMatch* match);
    // A new copy of the prototype of the id, null when the document has no node of that name.
    template <class T> T* createMatch(const String& id);
    // Reads the id's prototype once; an id without a node keeps a null entry.
    template <class T> void prepareMatch(const String& id);

    // One entry of the score texts: the text for a number, "XXX" standing for the score.
    struct sScoreText
    {
        UInt key = 0;
        WString text;
        Float size = 1.0f;
        Bool last = false;
    };
    const MATCHES& getMatches() const { return m_matches; }
    const std::vector<sScoreText>& getComboTexts() const { return m_comboTexts; }
    const std::vector<sScoreText>& getSingleTexts() const { return m_singleTexts; }
    // The entry for the number: the first with that key, or the last entry when its key is smaller; null for none.
    static const sScoreText* findText(const std::vector<sScoreText>& texts, UInt number);
    // Appends the entries of a "Combo" (keys from the attribute "Combo") or "Single" list (keys by position).
    static void readScoreTexts(iXML* list, Bool combo, std::vector<sScoreText>& texts);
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
    iXML* openDocument();
    static void releaseDocument(iXML* document);
    // The merge of a new match into a set of pending matches.
    static void addToSet(MATCHES& set, cMatch* match);

    MATCHES m_testMatches;
    MATCHES m_matches;
    std::map<String, cMatch*> m_prototypes;
    std::vector<sScoreText> m_comboTexts;
    std::vector<sScoreText> m_singleTexts;
    cBasicItem::eItemColor m_comboColor = Color_Any;
    UInt m_comboCount = 0;
    cBoardPattern m_matchBombPattern;
    cBoardPatterns m_bombPatterns;
    cBoardPatterns m_frogPatterns;
    cBoardPatterns m_extinguisherPatterns;
    UInt m_bombMatchLength = 4;
    UInt m_lineLightningMatchLength = 5;
    UInt m_crossLightningMatchLength = 5;
};

template <class T> void cMatcher::prepareMatch(const String& id)
{
    if (m_prototypes.count(id) != 0)
        return;
    iXML* document = openDocument();
    T* made = nullptr;
    try
    {
        iXML* node = nullptr;
        if (document != nullptr && document->get(id, node) && node != nullptr)
        {
            made = new T();
            made->loadXML(node);
        }
    }
    catch (...)
    {
        delete made;
        releaseDocument(document);
        throw;
    }
    releaseDocument(document);
    m_prototypes[id] = made;
}

template <class T> T* cMatcher::createMatch(const String& id)
{
    prepareMatch<T>(id);
    auto* prototype = dynamic_cast<T*>(m_prototypes[id]);
    return prototype != nullptr ? new T(*prototype) : nullptr;
}
