// Every stage of the shipped tuning table is playable: a greedy player plays it on the level model
// (tests/src/Game/greedyLevel.h: the logical board, refilled and paid as the level's board is) at the act's lowest
// and highest difficulty with five seeds.
// The player, who bought nothing, wins within the start moves in four seeds of five, and within three times them in
// every seed. A weaker hand, a random player, takes any matching swap; the two players' medians and win rates bound
// the levels' tension (see the second test), played by a player who owns what the shop has sold by each level.
#include "tests/src/Common/BalanceWorld.h"
#include "tests/src/Game/greedyLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace
{

TEST(GreedyLevels, EveryStageIsWonByAGreedyPlayerAtBothEndsOfItsDifficulty)
{
    cBalanceWorld world;
    cBalance& balance = world.load(shippedBalance());
    cPlayer& player = world.player();
    cMatcher matcher;
    boardMatchingPass = false;
    constexpr UInt seeds = 5;
    for (UInt act = 0; act < balance.getActsCount(); ++act)
    {
        // A player who bought nothing in the shop: the colours come with the acts alone.
        if (act > 0)
        {
            player.setCurrentAct(act - 1);
            balance.completeAct();
        }
        const sActData& data = balance.getActData(act);
        const UInt lowest = UInt(data.minDifficulty);
        for (const UInt difficulty : {lowest, lowest + UInt(data.rangeDifficulty)})
            for (UInt stage = 0; stage < data.stages.size(); ++stage)
            {
                player.setCurrentAct(act);
                player.setCurrentStage(stage);
                player.setDifficulty(difficulty);
                const UInt start = UInt(std::lround(balance.getStartTime()));
                ASSERT_GT(start, 0u);
                std::vector<UInt> moves;
                UInt withinStart = 0;
                for (UInt seed = 1; seed <= seeds; ++seed)
                {
                    Engine::srand(seed * 7919u + act * 131u + stage);
                    cGreedyLevel level(balance, matcher, player);
                    moves.push_back(level.play(3 * start));
                    withinStart += moves.back() != 0 && moves.back() <= start ? 1 : 0;
                }
                String line = "act " + std::to_string(act) + " stage " + std::to_string(stage) + " difficulty " +
                              std::to_string(difficulty) + ": win " + std::to_string(balance.getCurrentWinScores()) +
                              ", start " + std::to_string(start) + ", moves";
                for (UInt m : moves)
                    line += " " + (m != 0 ? std::to_string(m) : String("-"));
                std::printf("%s\n", line.c_str());
                EXPECT_GE(withinStart, seeds - 1) << line;
                EXPECT_EQ(std::count(moves.begin(), moves.end(), 0u), 0) << line;
            }
    }
}

// The median of the moves of a few plays; a play that missed the aim counts as more than any win.
UInt medianMoves(std::vector<UInt> moves)
{
    for (UInt& m : moves)
        m = m != 0 ? m : ~0u;
    std::sort(moves.begin(), moves.end());
    return moves[moves.size() / 2];
}

String movesText(UInt moves)
{
    return moves != ~0u ? std::to_string(moves) : String("-");
}

struct sStagePlay
{
    std::vector<UInt> moves;
    UInt wins = 0;
    UInt threeStars = 0;
};

// A few plays of the current stage by one kind of player; wins count within the start moves, three stars within
// the moves that leave the silver time.
sStagePlay playStage(cBalance& balance, cMatcher& matcher, const cPlayer& player, UInt act, UInt stage,
                     eGreedyHand kind, UInt seeds, Float aim = 0)
{
    const UInt start = UInt(std::lround(balance.getStartTime()));
    const UInt forThree = start - UInt(std::lround(balance.getSilverTime()));
    sStagePlay result;
    for (UInt seed = 1; seed <= seeds; ++seed)
    {
        Engine::srand(seed * 104729u + act * 977u + stage * 31u + (kind == eGreedyHand::Random ? 17u : 0u));
        cGreedyLevel level(balance, matcher, player, kind);
        const UInt moves = level.play(3 * start, aim);
        result.moves.push_back(moves);
        result.wins += moves != 0 && moves <= start ? 1 : 0;
        result.threeStars += moves != 0 && moves <= forThree ? 1 : 0;
    }
    return result;
}

// The medal (0 none, 1 bronze, 2 silver, 3 gold) and the stars of the current level finished with these moves left,
// as the finish panel pays them: the medal's stars and its bonus stars by the fill of the medal's ring on the time
// bar. Moves left below zero (the aim reached after they ran out) pay the normal stars.
std::pair<UInt, ULong> levelPay(const cBalance& balance, Float left)
{
    const Float bronze = balance.getBronzeTime(), silver = balance.getSilverTime(), gold = balance.getGoldTime();
    auto pay = [](ULong stars, ULong bonus, Float fill) {
        return ULong(std::trunc(Float(stars) + Float(bonus) * fill));
    };
    if (left >= silver)
        return {3, pay(balance.getLevelGoldStars(), balance.getLevelGoldBonusStars(),
                       left > gold ? 1.0f : (gold > silver ? (left - silver) / (gold - silver) : 0.0f))};
    if (left >= bronze)
        return {2, pay(balance.getLevelSilverStars(), balance.getLevelSilverBonusStars(),
                       (left - bronze) / (silver - bronze))};
    if (left >= 0)
        return {1, pay(balance.getLevelBronzeStars(), balance.getLevelBronzeBonusStars(), left / bronze)};
    return {0, balance.getLevelNormalStars()};
}

// A player who goes through the story as the whole-story run's greedy hand does, to tell what the shop has sold by
// each level. Each level it plays is booked by the game's own rules (the finish panel's stars, the stages they
// pay). After every level it visits the shop and buys as the run does: colour by colour, the second item's unlock
// and steps, then the third item's, and the first item's own steps once every colour has its second item; at most
// three steps of one item a visit, each at its price in stars from the tuning table, never one that asks for houses
// (the run builds none). The run buys while the act's last stage drops, so the act is closed (bringing the next
// act's colour) after the visit.
class cStoryPlayer
{
public:
    cStoryPlayer(cBalance& balance, cPlayer& player) : m_balance(balance), m_player(player) {}

    // The act and stage of the level the player plays next.
    UInt act() const { return m_player.getCurrentAct(); }
    UInt stage() const { return m_player.getCurrentStage(); }

    // Books the next level, won in these moves of the start moves (0: the aim was missed), then visits the shop.
    void finishLevel(UInt moves, UInt start)
    {
        const Float left = moves != 0 ? Float(start) - Float(moves) : -1.0f;
        const auto [medal, stars] = levelPay(m_balance, left);
        m_balance.completeLevel(0, stars, medal);
        for (UInt c = 0; c < cPlayer::colours; ++c)
            if (m_player.getItemAvailable(c, 0))
                for (const UInt level : {1u, 2u, 0u})
                {
                    if (level == 0 && !secondItemsOwned())
                        break;
                    for (UInt steps = 0; steps < 3 && buy(c, level); ++steps)
                    {
                    }
                }
        if (act() < m_balance.getActsCount() && stage() >= m_balance.getActData(act()).stages.size())
            m_balance.completeAct();
    }

    // What the player owns, by colour and level: 0 not owned, else 1 + the step bought.
    using sOwned = std::vector<UInt>;
    sOwned owned() const
    {
        sOwned items;
        for (UInt c = 0; c < cPlayer::colours; ++c)
            for (UInt l = 0; l < cPlayer::itemLevels; ++l)
                items.push_back(m_player.getItemAvailable(c, l) ? 1 + m_player.getItemUpgrade(c, l) : 0);
        return items;
    }
    void own(const sOwned& items)
    {
        for (UInt c = 0; c < cPlayer::colours; ++c)
            for (UInt l = 0; l < cPlayer::itemLevels; ++l)
            {
                const UInt item = items[c * cPlayer::itemLevels + l];
                m_player.setItemAvailable(c, l, item != 0);
                m_player.setItemUpgrade(c, l, item != 0 ? item - 1 : 0);
            }
    }
    // Each item owned as colour.level, with the step bought when there is one.
    static String text(const sOwned& items)
    {
        String text;
        for (UInt i = 0; i < items.size(); ++i)
            if (items[i] != 0)
            {
                text += (text.empty() ? "" : " ") + std::to_string(i / cPlayer::itemLevels) + "." +
                        std::to_string(i % cPlayer::itemLevels);
                if (items[i] > 1)
                    text += "+" + std::to_string(items[i] - 1);
            }
        return text;
    }

private:
    Bool secondItemsOwned() const
    {
        for (UInt c = 0; c < cPlayer::colours; ++c)
            if (m_player.getItemAvailable(c, 0) && !m_player.getItemAvailable(c, 1))
                return false;
        return true;
    }

    // The next step of the item (its unlock when the item is not owned, which needs the item below it), as the
    // shop's scroll sells it; false when it is not for sale or the stars do not cover it.
    Bool buy(UInt colour, UInt level)
    {
        const Bool owned = m_player.getItemAvailable(colour, level);
        if (!owned && (level == 0 || !m_player.getItemAvailable(colour, level - 1)))
            return false;
        const UInt step = owned ? m_player.getItemUpgrade(colour, level) + 1 : 0;
        if (step > m_balance.getMaxUpgrade(colour, level))
            return false;
        const sUpgradeData& data = m_balance.getUpgradeData(colour, level, step);
        if (data.NeedHouseCount != 0 || data.Price == 0 || m_player.getStars() < data.Price)
            return false;
        m_player.setStars(m_player.getStars() - data.Price);
        m_player.setItemAvailable(colour, level, true);
        m_player.setItemUpgrade(colour, level, step);
        return true;
    }

    cBalance& m_balance;
    cPlayer& m_player;
};

// The levels have tension at the act's lowest difficulty, where every act begins, for a player who owns what the
// shop has sold by each level (the story player above, whose own levels are booked by the greedy player's median
// board): past the first level the greedy player needs at least half the start moves and still wins nearly always
// (8 boards of 9 at least); a random player, a weaker hand, fails a fair share of the levels of the last two acts;
// three stars ask for better play than the greedy player's: from the third level on it takes them on at most a
// third of its boards, at most a third of all its plays take them, yet each act has a board where they are within
// its reach; and the aims rise through the story.
TEST(GreedyLevels, LevelsHaveTensionForAGreedyAndARandomPlayer)
{
    cBalanceWorld world;
    cBalance& balance = world.load(shippedBalance());
    cPlayer& player = world.player();
    cMatcher matcher;
    boardMatchingPass = false;
    constexpr UInt seeds = 9;
    // Tuning aid: with KAV_TUNE_PACE set to a fraction, each stage's aim that makes the greedy median that share of
    // the start moves is searched and printed.
    const char* pace = std::getenv("KAV_TUNE_PACE");
    UInt lastAim = 0;
    UInt greedyThreeAll = 0, greedyPlaysAll = 0;
    cStoryPlayer story(balance, player);
    cStoryPlayer::sOwned played = story.owned();
    UInt playedAct = 0;
    for (UInt act = 0; act < balance.getActsCount(); ++act)
    {
        const sActData& data = balance.getActData(act);
        UInt randomWins = 0, randomPlays = 0, greedyThreeAct = 0;
        for (UInt stage = 0; stage < data.stages.size(); ++stage)
        {
            // A stage the story player passed by (a level's stars paid two stages) is played with what it owned at
            // the level of the act that paid it, or with what it owns now when that level was in the act before
            // (this act's colour came after it); the story's own place and what it owns now are kept aside
            // meanwhile.
            const UInt storyAct = story.act(), storyStage = story.stage();
            const Bool storyLevel = storyAct == act && storyStage == stage;
            const cStoryPlayer::sOwned owns = story.owned();
            if (storyLevel || playedAct != act)
            {
                played = owns;
                playedAct = act;
            }
            story.own(played);
            player.setCurrentAct(act);
            player.setCurrentStage(stage);
            player.setDifficulty(UInt(data.minDifficulty));
            const UInt start = UInt(std::lround(balance.getStartTime()));
            const UInt aim = balance.getCurrentWinScores();
            if (pace != nullptr)
            {
                const UInt target = UInt(std::lround(std::atof(pace) * Float(start)));
                Float low = Float(aim) / 2, high = Float(aim) * 8;
                for (Int step = 0; step < 12; ++step)
                {
                    const Float mid = (low + high) / 2;
                    const UInt m = medianMoves(
                        playStage(balance, matcher, player, act, stage, eGreedyHand::Greedy, seeds, mid).moves);
                    (m == ~0u || m > target ? high : low) = mid;
                }
                std::printf("tune act %u stage %u: aim %.0f for %u of %u moves\n", act, stage, low, target, start);
            }
            const sStagePlay greedy = playStage(balance, matcher, player, act, stage, eGreedyHand::Greedy, seeds);
            const sStagePlay random = playStage(balance, matcher, player, act, stage, eGreedyHand::Random, seeds);
            const UInt greedyMedian = medianMoves(greedy.moves);
            const UInt randomMedian = medianMoves(random.moves);
            const UInt forThree = start - UInt(std::lround(balance.getSilverTime()));
            String line = "act " + std::to_string(act) + " stage " + std::to_string(stage) + ": aim " +
                          std::to_string(aim) + ", start " + std::to_string(start) + ", three stars within " +
                          std::to_string(forThree) + "; greedy median " + movesText(greedyMedian) + ", wins " +
                          std::to_string(greedy.wins) + "/" + std::to_string(seeds) + ", three stars " +
                          std::to_string(greedy.threeStars) + " (moves";
            std::vector<UInt> sorted = greedy.moves;
            for (UInt& m : sorted)
                m = m != 0 ? m : ~0u;
            std::sort(sorted.begin(), sorted.end());
            for (UInt m : sorted)
                line += " " + movesText(m);
            line += "); random median " + movesText(randomMedian) + ", wins " + std::to_string(random.wins) + "/" +
                    std::to_string(seeds) + "; owns " + cStoryPlayer::text(played) +
                    (storyLevel ? "; the story player's level" : "");
            std::printf("%s\n", line.c_str());
            randomWins += random.wins;
            randomPlays += seeds;
            greedyThreeAll += greedy.threeStars;
            greedyPlaysAll += seeds;
            greedyThreeAct += greedy.threeStars;
            const Bool firstLevel = act == 0 && stage == 0;
            if (!firstLevel)
            {
                EXPECT_GE(2 * greedyMedian, start) << line;
                EXPECT_GE(greedy.wins, seeds - 1) << line;
            }
            // From the third level on, three stars need better play than the greedy player's.
            const Bool firstTwoLevels = act == 0 && stage < 2;
            if (!firstTwoLevels)
            {
                EXPECT_LE(3 * greedy.threeStars, seeds) << line;
            }
            EXPECT_GT(aim, lastAim) << line;
            lastAim = aim;
            // The moves for three stars leave at least a fifth of the start: a quarter more than the aim's pace.
            EXPECT_LE(5 * forThree, 4 * start) << line;
            story.own(owns);
            if (storyLevel)
                story.finishLevel(greedyMedian != ~0u ? greedyMedian : 0, start);
            else
            {
                player.setCurrentAct(storyAct);
                player.setCurrentStage(storyStage);
            }
        }
        std::printf("act %u: the random player wins %u of %u\n", act, randomWins, randomPlays);
        EXPECT_GT(greedyThreeAct, 0u) << "act " << act << ": three stars out of every board's reach";
        if (act >= 2)
        {
            EXPECT_LE(4 * randomWins, 3 * randomPlays) << "act " << act;
        }
    }
    std::printf("three stars for the greedy player: %u of %u\n", greedyThreeAll, greedyPlaysAll);
    EXPECT_LE(3 * greedyThreeAll, greedyPlaysAll);
}

} // namespace
