/*
 * Checks the rule queries of cBalance against small tables built from sActXml parts. The queries
 * covered are scores, star and bonus counts, round times, blocker shares and the blocker draw.
 * Each test loads a two-act table through the fixture: act 0 holds the values under test and act 1
 * holds distinct ones. Tests then move the player's current act or difficulty to see which act and
 * entry a query reads. Blocker draws are checked two ways: by their shares over many seeded draws,
 * and by seeds whose first value lands on the ends of the generator's range.
 */
#include "src/Common/cBalance.h"

#include "engine/core/Random.h"
#include "tests/src/Common/BalanceWorld.h"

#include <array>

namespace
{

// A table whose act 0 carries the parts a rules test sets, and whose act 1 differs in every score, so a query
// that reads the wrong act shows.
class BalanceRules : public ::testing::Test
{
protected:
    // Act 1 sets every part a rules test reads except long and combo matches. So after
    // setCurrentAct(1) those two give their no-table results, factor 1 and score 0. The player is
    // set up only after the table is loaded, and tests then change its act and difficulty through
    // player().
    cBalance& load(const sActXml& first)
    {
        sActXml second;
        second.crystal = "9999";
        second.match = "<Level0><Up0>999</Up0></Level0><Level1/><Level2/>";
        second.blockers = "<Free>91</Free><Locked>92</Locked><Binded1>93</Binded1><Binded2>94</Binded2>"
                          "<Blocked>95</Blocked>";
        second.levelStars = R"(normal="90" bronze="91" silver="92" gold="93" bronzeBonus="94" silverBonus="95"
                               goldBonus="96")";
        second.levelScores = R"(normalBonus="81" bronzeBonus="82" silverBonus="83" goldBonus="84")";
        second.time = R"(<Entry difficulty="0" bronze="1" silver="2" gold="3" start="4"/>)";
        second.matchLength = R"(<MatchLength match="7" upgrade1="8" upgrade2="9"/>)";
        cBalance& balance = world.load({first, second});
        world.player();
        return balance;
    }
    cPlayer& player() { return *cPlayer::getInstance(); }

    cBalanceWorld world;
};

// The shares of the kinds 0 to 4 over draws of a stage with the given probabilities.
std::array<double, 5> shares(cBalance& balance, Bool canLocked, Bool canBlocked, int draws = 10000)
{
    // A fixed seed gives the same draws on every run, so the caller's 0.02 tolerance and its
    // exact-zero checks give the same result each time.
    Engine::srand(4242);
    std::array<double, 5> result{};
    for (int i = 0; i < draws; ++i)
        result[balance.getBlocker(canLocked, canBlocked)] += 1.0 / draws;
    return result;
}

} // namespace

TEST_F(BalanceRules, ScoresOfTheCurrentAct)
{
    sActXml act;
    act.match = "<Level0><Up0>10</Up0><Up1>20</Up1><Up2>30</Up2></Level0><Level1/><Level2><Up0>5</Up0></Level2>";
    act.longMatch = R"(<LongMatch min="4" max="6"><Length4>1.5</Length4><Length5>2</Length5><Length6>3</Length6>
                       </LongMatch>)";
    act.comboMatch = R"(<ComboMatch max="2"><Combo1>50</Combo1><Combo2>100</Combo2></ComboMatch>)";
    cBalance& balance = load(act);

    struct sMatch
    {
        UInt level, upgrade;
        ULong score;
    };
    // An upgrade past a row's end gives the row's last score: 0/7 gives 30 and 2/3 gives 5. An
    // empty row, or a level past the table, gives 0.
    for (const sMatch& c :
         {sMatch{0, 0, 10}, sMatch{0, 1, 20}, sMatch{0, 7, 30}, sMatch{1, 0, 0}, sMatch{2, 3, 5}, sMatch{3, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "match " << c.level << "/" << c.upgrade);
        EXPECT_EQ(balance.getMatchScore(c.level, c.upgrade), c.score);
    }
    // A length below min gives the plain factor 1, a length within min..max gives its own factor,
    // and a length above max gives the factor of max (9 gives 3).
    for (auto [length, factor] :
         {std::pair<UInt, Float>{0, 1.0f}, {3, 1.0f}, {4, 1.5f}, {5, 2.0f}, {6, 3.0f}, {9, 3.0f}})
    {
        SCOPED_TRACE(testing::Message() << "long match " << length);
        EXPECT_EQ(balance.getLongMatchScore(length), factor);
    }
    // Combo 0 scores 0, and counts past max keep the last score (10 gives 100).
    for (auto [combo, score] : {std::pair<UInt, ULong>{0, 0}, {1, 50}, {2, 100}, {10, 100}})
    {
        SCOPED_TRACE(testing::Message() << "combo " << combo);
        EXPECT_EQ(balance.getComboMatchScore(combo), score);
    }
    // Kinds 0 to 4 read the unblock scores this act leaves as sActXml gives them, 1 to 5. Kind 5
    // is past the five kinds and gives 0.
    for (UInt kind = 0; kind < 6; ++kind)
        EXPECT_EQ(balance.getUnblockScore(kind), kind < 5 ? kind + 1 : 0u) << "blocker " << kind;
    // Crystal and matchLength are left as sActXml gives them, which reads as 500 and lengths 3, 3
    // and 4.
    EXPECT_EQ(balance.getCrystalScore(), 500u);
    EXPECT_EQ(balance.getMatchLengthForMatch(), 3u);
    EXPECT_EQ(balance.getMatchLengthForUpgrade(), 3u);
    EXPECT_EQ(balance.getMatchLengthForUpgrade2(), 4u);

    // The next act's values once it is current, and the last act's beyond the table.
    for (UInt current : {1u, 5u})
    {
        SCOPED_TRACE(testing::Message() << "act " << current);
        // Act 5 is past the two acts loaded, so it reads act 1, the last one.
        player().setCurrentAct(current);
        EXPECT_EQ(balance.getMatchScore(0, 2), 999u);
        EXPECT_EQ(balance.getMatchScore(1, 0), 0u);
        // Act 1 has no long-match or combo table, so length 50 scores the plain factor 1 and combo
        // 3 scores 0.
        EXPECT_EQ(balance.getLongMatchScore(50), 1.0f);
        EXPECT_EQ(balance.getComboMatchScore(3), 0u);
        EXPECT_EQ(balance.getUnblockScore(4), 95u);
        EXPECT_EQ(balance.getCrystalScore(), 9999u);
        EXPECT_EQ(balance.getMatchLengthForMatch(), 7u);
        EXPECT_EQ(balance.getMatchLengthForUpgrade(), 8u);
        EXPECT_EQ(balance.getMatchLengthForUpgrade2(), 9u);
    }
}

// With min 6 above max 4, no length counts as long and Length4 is never used. Every length, 4
// included, scores 1.
TEST_F(BalanceRules, ALongMatchTableWithMinAboveMaxScoresPlainly)
{
    sActXml act;
    act.longMatch = R"(<LongMatch min="6" max="4"><Length4>9</Length4></LongMatch>)";
    cBalance& balance = load(act);
    for (UInt length : {3u, 4u, 6u, 20u})
        EXPECT_EQ(balance.getLongMatchScore(length), 1.0f) << length;
}

TEST_F(BalanceRules, StarsAndBonusesOfAFinishedLevel)
{
    sActXml act;
    act.levelStars = R"(normal="10" bronze="12" silver="15" gold="20" normalBonus="4" bronzeBonus="5"
                        silverBonus="6" goldBonus="7")";
    act.levelScores = R"(normalBonus="100" bronzeBonus="200" silverBonus="300" goldBonus="400")";
    // The same table with multiBonusByDif set. The flag multiplies the bonus stars by the
    // difficulty, but not the base stars or the bonus scores.
    sActXml multiplied = act;
    multiplied.levelStars += R"( multiBonusByDif="1")";

    struct sCase
    {
        const sActXml* act;
        UInt difficulty;
        ULong bronze, silver, gold;
    };
    // With the flag, bonus stars 5, 6 and 7 at difficulty 3 become 15, 18 and 21, and at
    // difficulty 0 the product is 0. Without the flag, difficulty 3 leaves them as written.
    for (const sCase& c : {sCase{&act, 3, 5, 6, 7}, sCase{&multiplied, 3, 15, 18, 21}, sCase{&multiplied, 0, 0, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        cBalance& balance = load(*c.act);
        player().setDifficulty(c.difficulty);
        EXPECT_EQ(balance.getLevelNormalStars(), 10u);
        EXPECT_EQ(balance.getLevelBronzeStars(), 12u);
        EXPECT_EQ(balance.getLevelSilverStars(), 15u);
        EXPECT_EQ(balance.getLevelGoldStars(), 20u);
        EXPECT_EQ(balance.getLevelBronzeBonusStars(), c.bronze);
        EXPECT_EQ(balance.getLevelSilverBonusStars(), c.silver);
        EXPECT_EQ(balance.getLevelGoldBonusStars(), c.gold);
        EXPECT_EQ(balance.getLevelNormalBonusScores(), 100u);
        EXPECT_EQ(balance.getLevelBronzeBonusScores(), 200u);
        EXPECT_EQ(balance.getLevelSilverBonusScores(), 300u);
        EXPECT_EQ(balance.getLevelGoldBonusScores(), 400u);
    }
    // The flag belongs to an act. Act 1 lacks it, so at difficulty 0 its gold bonus reads 96 as
    // written rather than 0.
    player().setCurrentAct(1);
    EXPECT_EQ(cBalance::getInstance()->getLevelGoldBonusStars(), 96u);
    EXPECT_EQ(cBalance::getInstance()->getLevelGoldBonusScores(), 84u);
}

TEST_F(BalanceRules, TimesOfADifficulty)
{
    struct sCase
    {
        String entries;
        UInt difficulty;
        UInt chosen;
    };
    // Entries are looked up sorted by difficulty, whatever their file order. Each entry's gold
    // time is 100 plus its difficulty, so the gold read shows which entry was picked.
    const String zeroThreeSix = R"(<T difficulty="0" gold="100"/><T difficulty="3" gold="103"/>
                                   <T difficulty="6" gold="106"/>)";
    const String twoFive = R"(<T difficulty="5" gold="105"/><T difficulty="2" gold="102"/>)";
    // The entry chosen has the highest difficulty not above the one asked: 4 picks 3, 100 picks 6
    // and 0xFFFFFFFF picks 5. Below every entry the lowest is taken, so 1 picks 2 from 2 and 5.
    const sCase cases[] = {
        {zeroThreeSix, 0, 0},   {zeroThreeSix, 2, 0}, {zeroThreeSix, 4, 3},      {zeroThreeSix, 6, 6},
        {zeroThreeSix, 100, 6}, {twoFive, 1, 2},      {twoFive, 0xFFFFFFFFu, 5},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entries << " at " << c.difficulty);
        sActXml act;
        act.time = c.entries;
        cBalance& balance = load(act);
        const sRoundTimes times = balance.getRoundTimes(c.difficulty);
        EXPECT_EQ(times.difficulty, c.chosen);
        EXPECT_EQ(times.gold, 100.0f + c.chosen);
        // The getters without an argument use the player's difficulty. An entry with no start
        // takes its gold time as start, and missing bronze and silver read 10 and 20.
        player().setDifficulty(c.difficulty);
        EXPECT_EQ(balance.getGoldTime(), 100.0f + c.chosen);
        EXPECT_EQ(balance.getStartTime(), 100.0f + c.chosen);
        EXPECT_EQ(balance.getBronzeTime(), 10.0f);
        EXPECT_EQ(balance.getSilverTime(), 20.0f);
    }
}

TEST_F(BalanceRules, TheShareOfCellsWithBlockers)
{
    sActXml act;
    act.attributes = R"(blockers="0.1" blockersPerDifficulty="0.05" blockersOnlyStart="1")";
    cBalance& balance = load(act);
    EXPECT_TRUE(balance.isBlockersOnlyStart());
    // The share is blockers plus blockersPerDifficulty once for every two steps of difficulty,
    // rounded up. Difficulty 0 adds nothing, 1 and 2 add 0.05, and 3 adds 0.1.
    for (auto [difficulty, share] : {std::pair<UInt, Float>{0, 0.1f}, {1, 0.15f}, {2, 0.15f}, {3, 0.2f}})
    {
        player().setDifficulty(difficulty);
        EXPECT_FLOAT_EQ(balance.getCurrentBlockers(), share) << "difficulty " << difficulty;
    }
    // Act 1 sets no blocker attributes, so it has no share and no start-only rule.
    player().setCurrentAct(1);
    EXPECT_FALSE(balance.isBlockersOnlyStart());
    EXPECT_EQ(balance.getCurrentBlockers(), 0.0f);
}

TEST_F(BalanceRules, BlockerKindsAreDrawnInProportion)
{
    struct sCase
    {
        String name;
        String probabilities;
        Bool canLocked, canBlocked;
        std::array<double, 5> expected;
    };
    // Empty attributes leave the stage at a quarter per kind. Kinds are 1 locked, 2 binded1, 3
    // binded2 and 4 blocked; 0 comes only when nothing can be drawn.
    const String quarters;
    const String withZeros =
        R"(lockedProbability="0.5" binded1Probability="0" binded2Probability="0.25" blockedProbability="0")";
    const String withNegative =
        R"(lockedProbability="0.3" binded1Probability="-0.2" binded2Probability="0.3" blockedProbability="0.3")";
    const String none = R"(lockedProbability="0" binded1Probability="0" binded2Probability="0" blockedProbability="0")";
    const double third = 1.0 / 3;
    // Forbidden ends and kinds of zero or negative probability drop out, and the rest share the
    // draw in proportion. For example, locked 0.5 and binded2 0.25 give two thirds and one third.
    const sCase cases[] = {
        {"quarters, all allowed", quarters, true, true, {0, 0.25, 0.25, 0.25, 0.25}},
        {"quarters, neither end", quarters, false, false, {0, 0, 0.5, 0.5, 0}},
        {"quarters, no locked", quarters, false, true, {0, 0, third, third, third}},
        {"quarters, no blocked", quarters, true, false, {0, third, third, third, 0}},
        {"zeros are never drawn", withZeros, true, true, {0, 2 * third, 0, third, 0}},
        {"zeros without locked", withZeros, false, true, {0, 0, 0, 1, 0}},
        {"a negative share is never drawn", withNegative, true, true, {0, third, 0, third, third}},
        {"nothing to draw", none, true, true, {1, 0, 0, 0, 0}},
        {"only blocked, not allowed",
         R"(lockedProbability="0" binded1Probability="0" binded2Probability="0")",
         true,
         false,
         {1, 0, 0, 0, 0}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sActXml act;
        act.stages = {"needStars=\"1\" " + c.probabilities};
        cBalance& balance = load(act);
        const std::array<double, 5> drawn = shares(balance, c.canLocked, c.canBlocked);
        for (size_t kind = 0; kind < 5; ++kind)
        {
            EXPECT_NEAR(drawn[kind], c.expected[kind], 0.02) << "kind " << kind;
            // A kind with no share never comes at all.
            if (c.expected[kind] == 0)
            {
                EXPECT_EQ(drawn[kind], 0.0) << "kind " << kind;
            }
        }
    }
}

TEST_F(BalanceRules, TheBlockerDrawCutsItsRangeAtTheForbiddenEnds)
{
    // Seeds whose first draw is the generator's lowest and highest value put r on the edges of the range.
    auto seedDrawing = [](Int wanted) {
        // Seeds are tried from 1 upward until the first value after srand equals the wanted one.
        for (UInt seed = 1;; ++seed)
        {
            Engine::srand(seed);
            if (Engine::rand() == wanted)
                return seed;
        }
    };
    const UInt lowest = seedDrawing(0);
    const UInt highest = seedDrawing(Engine::randMax);

    // An empty act leaves the stage's probabilities unset, which gives the quarter limits named
    // below.
    cBalance& balance = load(sActXml{});
    struct sCase
    {
        Bool canLocked, canBlocked;
        UInt atLowest, atHighest;
    };
    // Limits 0.25, 0.5, 0.75, 1.0: a forbidden locked kind moves the bottom to 0.25, where binded1 is drawn; a
    // forbidden blocked kind moves the top to 0.75, where binded2 is drawn.
    for (const sCase& c :
         {sCase{true, true, 1, 4}, sCase{false, false, 2, 3}, sCase{false, true, 2, 4}, sCase{true, false, 1, 3}})
    {
        SCOPED_TRACE(testing::Message() << "canLocked " << c.canLocked << ", canBlocked " << c.canBlocked);
        Engine::srand(lowest);
        // With both ends allowed, the lowest value draws locked (1) and the highest draws blocked
        // (4).
        EXPECT_EQ(balance.getBlocker(c.canLocked, c.canBlocked), c.atLowest);
        Engine::srand(highest);
        EXPECT_EQ(balance.getBlocker(c.canLocked, c.canBlocked), c.atHighest);
    }
}
