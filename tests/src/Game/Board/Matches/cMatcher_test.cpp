/*
 * Tests cMatcher, the single match collector. It reads its tuning from Game/Board/Matches.xml: the
 * special match lengths, the match-bomb pattern and the bomb, frog and extinguisher pattern lists.
 * The tests also cover how it reports a missing or malformed file, how test matches that share an
 * item are merged, and which pending matches it runs and which it keeps. The fixture starts the
 * collector either from the shipped data or from a given document. Only one instance may exist, so
 * a second construction throws, and getInstance returns null once the owned one is reset.
 */
#include "src/Game/Board/Matches/cMatcher.h"

#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

// A match that is never ready, and notes how many of its kind still live.
class cWaitingMatch : public cBasicMatch
{
public:
    // The count rises and falls with each instance, so a test can see whether the collector
    // deleted the matches it kept.
    cWaitingMatch() { ++alive; }
    ~cWaitingMatch() override { --alive; }
    // Never ready, so testMatchAll leaves it pending instead of running it.
    Bool isReady() const override { return false; }
    // Shared by all tests; it returns to zero only once every instance has been destroyed.
    static inline Int alive = 0;
};

// Items belong to the fixture's vector, while matches are made with new and handed to the
// collector, which deletes the ones still pending when it is destroyed.
class MatcherTest : public cBoardLogicFixture
{
protected:
    // Each call adds a fresh item; its address stays fixed while the vector grows because the
    // vector holds unique_ptrs, not the items themselves.
    cBasicItem* item()
    {
        items.push_back(std::make_unique<cBasicItem>());
        return items.back().get();
    }

    // Builds a heap match of type T with the nodes in the given order; the caller then hands it to
    // addTestMatch.
    template <class T = cBasicMatch> T* match(const std::vector<cBasicItem*>& nodes)
    {
        auto* made = new T();
        for (cBasicItem* node : nodes)
            made->addNode(node);
        return made;
    }

    // The error a construction of the collector raises, lowered.
    String failure()
    {
        try
        {
            // Construction reads Matches.xml and reports failure by throwing a String; a
            // construction that succeeds is destroyed at the end of this block.
            cMatcher made;
        }
        catch (const String& error)
        {
            String text = error;
            // The characters go through unsigned char so tolower always gets a valid argument, and
            // the expected texts are all lower case.
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text;
        }
        // Returned when nothing throws; it contains none of the expected messages.
        return "no failure";
    }

    std::vector<std::unique_ptr<cBasicItem>> items;
};

} // namespace

TEST_F(MatcherTest, TheShippedTuningHasALengthForEachSpecialAndAPatternPerUpgrade)
{
    startMatcher();
    EXPECT_EQ(matcher->getBombMatchLength(), 4u);
    EXPECT_EQ(matcher->getLineLightningMatchLength(), 5u);
    EXPECT_EQ(matcher->getCrossLightningMatchLength(), 5u);
    EXPECT_EQ(matcher->getMatchBombPattern().getPoints().size(), 9u);
    EXPECT_FALSE(matcher->getMatchBombPattern().isForAll());
    for (const cBoardPatterns* list :
         {&matcher->getBombPatterns(), &matcher->getFrogPatterns(), &matcher->getExtinguisherPatterns()})
        EXPECT_EQ(list->getCount(), 3u);
    EXPECT_EQ(matcher->getBombPattern(0).getPoints().size(), 9u);
    EXPECT_EQ(matcher->getBombPattern(1).getPoints().size(), 13u);
    EXPECT_EQ(matcher->getBombPattern(2).getPoints().size(), 25u);
    EXPECT_TRUE(matcher->getFrogPattern(2).isForAll());
    // One pattern for every upgrade the shipped tuning table lets the bomb, the frog and the extinguisher reach.
    startBalance();
    // Each list holds one pattern per level, from 0 up to the balance table's highest upgrade,
    // hence the + 1.
    EXPECT_EQ(matcher->getBombPatterns().getCount(), balance->getMaxUpgrade(4, 2) + 1);
    EXPECT_EQ(matcher->getFrogPatterns().getCount(), balance->getMaxUpgrade(2, 1) + 1);
    EXPECT_EQ(matcher->getExtinguisherPatterns().getCount(), balance->getMaxUpgrade(3, 2) + 1);
    EXPECT_EQ(matcher->getExtinguisherPattern(0).getPoints().size(), 4u);
    EXPECT_EQ(cMatcher::getInstance(), matcher.get());
    // No key of the shipped file is unknown to its reader: every point read, nothing logged.
    EXPECT_EQ(world.syslog().find("pattern"), String::npos);
}

TEST_F(MatcherTest, AbsentNodesKeepTheDefaults)
{
    // With an empty Matches element the lengths fall back to 4, 5 and 5 and every pattern list is
    // empty.
    startMatcher("<Matches/>");
    EXPECT_EQ(matcher->getBombMatchLength(), 4u);
    EXPECT_EQ(matcher->getLineLightningMatchLength(), 5u);
    EXPECT_EQ(matcher->getCrossLightningMatchLength(), 5u);
    EXPECT_TRUE(matcher->getMatchBombPattern().getPoints().empty());
    EXPECT_EQ(matcher->getBombPatterns().getCount(), 0u);
    EXPECT_TRUE(matcher->getBombPattern(1).getPoints().empty()) << "an empty list gives an empty pattern";

    // A number given in an attribute overrides the default, while an empty value keeps it.
    startMatcher(R"(<Matches><SpecMatches BombMatchLength="3" LineLightningMatchLength=""/></Matches>)");
    EXPECT_EQ(matcher->getBombMatchLength(), 3u);
    EXPECT_EQ(matcher->getLineLightningMatchLength(), 5u);
}

TEST_F(MatcherTest, ABadFileIsAClearErrorNamingIt)
{
    struct sCase
    {
        const char* name;
        const char* document; // null: no file at all
        const char* expected;
    };
    // Each expected text must appear inside the lowered error: the file path, the node path, the
    // pattern index and element name, the child index and name, and the bad point text.
    const sCase cases[] = {
        {"missing", nullptr, "game/board/matches.xml"},
        {"not XML", "<Matches><SpecMatches>", "game/board/matches.xml"},
        {"three numbers", R"(<Matches><SpecMatches><BombPatterns><Pattern><C Point="1,2"/><C Point="1;2;3"/>
            </Pattern></BombPatterns></SpecMatches></Matches>)",
         "game/board/matches.xml: specmatches/bombpatterns: pattern 0 (\"pattern\"): the child 1 (\"c\") has the "
         "point \"1;2;3\""},
        {"not a number", R"(<Matches><SpecMatches><MatchBombPattern><Cell Point="a,b"/></MatchBombPattern>
            </SpecMatches></Matches>)",
         "game/board/matches.xml: specmatches/matchbombpattern: the child 0 (\"cell\") has the point \"a,b\""},
        {"beyond the integers", R"(<Matches><SpecMatches><FrogPatterns><A/><B><C Point="3e9,0"/></B></FrogPatterns>
            </SpecMatches></Matches>)",
         "specmatches/frogpatterns: pattern 1 (\"b\"): the child 0 (\"c\") has the point \"3e9,0\""},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removing the shipped file makes the construction fail because the file is missing, not
        // because it is malformed.
        if (c.document == nullptr)
            std::filesystem::remove(world.install / "Data/Game/Board/Matches.xml");
        startFiles(c.document != nullptr ? c.document : "");
        const String text = failure();
        EXPECT_NE(text.find(c.expected), String::npos) << text;
        // A failed construction leaves no instance registered.
        EXPECT_EQ(cMatcher::getInstance(), nullptr);
    }
}

TEST_F(MatcherTest, MatchesSharingAnItemBecomeOne)
{
    startMatcher();
    // shared is the last node of first and the first node of second, so the two matches overlap in
    // one item.
    cBasicItem* shared = item();
    cBasicMatch* first = match({item(), shared});
    cBasicMatch* second = match({shared, item(), item()});
    const cBasicItem* firstMain = first->getMainNode();
    matcher->addTestMatch(first);
    matcher->addTestMatch(second);
    // second is merged into first, which keeps its main node and ends with 2 + 3 − 1 = 4 items.
    ASSERT_EQ(matcher->getTestMatches().size(), 1u);
    EXPECT_EQ(*matcher->getTestMatches().begin(), first);
    EXPECT_EQ(first->getSize(), 4u);
    EXPECT_EQ(first->getMainNode(), firstMain);
    EXPECT_TRUE(shared->isMatched());

    // Apart stays apart.
    cBasicMatch* apart = match({item(), item()});
    matcher->addTestMatch(apart);
    EXPECT_EQ(matcher->getTestMatches().size(), 2u);
}

TEST_F(MatcherTest, AMatchOverlappingTwoJoinsThemAllInCreationOrder)
{
    startMatcher();
    cBasicItem* a = item();
    cBasicItem* b = item();
    // Made first, added last: the set walks matches in the order they were made.
    cBasicMatch* early = match({a, item()});
    cBasicMatch* late = match({b, item()});
    matcher->addTestMatch(late);
    matcher->addTestMatch(early);
    ASSERT_EQ(matcher->getTestMatches().size(), 2u);
    EXPECT_EQ(*matcher->getTestMatches().begin(), early);

    // The first pending match met absorbs the new one, then the other absorbs that.
    matcher->addTestMatch(match({a, b, item()}));
    ASSERT_EQ(matcher->getTestMatches().size(), 1u);
    // early absorbed the new match, then late absorbed early, so late keeps its main node b and
    // holds the five distinct items a, b and the three fresh ones.
    EXPECT_EQ(*matcher->getTestMatches().begin(), late);
    EXPECT_EQ(late->getSize(), 5u);
    EXPECT_TRUE(late->hasNode(a));
    EXPECT_EQ(late->getMainNode(), b);
}

TEST_F(MatcherTest, OnlyReadyMatchesRunAndTheRestAreDeletedWithTheCollector)
{
    startMatcher();
    matcher->addTestMatch(match<cWaitingMatch>({item()}));
    EXPECT_EQ(cWaitingMatch::alive, 1);
    // No pending match is ready, so testMatchAll reports that nothing ran.
    EXPECT_FALSE(matcher->testMatchAll());
    EXPECT_EQ(matcher->getTestMatches().size(), 1u);

    auto table = TextGrid::makeTable("1 1 1");
    // The row of three 1s gives a ready match, which testMatchAll runs and which clears the row;
    // the waiting match stays pending.
    ASSERT_TRUE(table->processMatches());
    EXPECT_TRUE(matcher->testMatchAll());
    EXPECT_EQ(TextGrid::toText(*table), ". . .");
    EXPECT_EQ(matcher->getTestMatches().size(), 1u) << "the waiting match";

    // Destroying the collector deletes the waiting match it still holds.
    matcher.reset();
    EXPECT_EQ(cWaitingMatch::alive, 0);
}

TEST_F(MatcherTest, ThereIsOnlyOne)
{
    startMatcher();
    // Constructing a second collector throws while one exists, and the first stays registered.
    EXPECT_ANY_THROW(cMatcher second);
    EXPECT_EQ(cMatcher::getInstance(), matcher.get());
    matcher.reset();
    EXPECT_EQ(cMatcher::getInstance(), nullptr);
}
