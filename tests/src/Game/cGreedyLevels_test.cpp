// Every stage of the shipped tuning table is playable: a greedy player plays it on the logical board (plain cells
// and item records, the game's match rules and the collector's test set) at the act's lowest and highest
// difficulty with five seeds. The player takes the move with the best immediate score over all legal swaps, but a
// move that collects a crystal comes first while the progress bar waits at a closed socket. The board is refilled
// as the level's board fills (no ready match, blockers, keys for the locks, one crystal while sockets are closed),
// the score follows the collector's rules (item scores, long matches, combos) and is gated by the bar's sockets.
// The board holds the colours a player has in the act: three at first, one more with each act completed.
// The player wins within the start moves in four seeds of five, and within three times them in every seed.
// A weaker hand, a random player, takes any matching swap; the two players' medians and win rates bound the
// levels' tension (see the second test).
#include "engine/core/Random.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCellTable.h"
#include "tests/src/Common/BalanceWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <tuple>
#include <vector>

namespace
{

constexpr UInt side = 8;
// A new player has three colours; completing acts 0, 1 and 2 brings one more each.
UInt coloursOfAct(UInt act)
{
    return 3 + std::min(act, 3u);
}

UInt randomIndex(UInt n)
{
    return UInt(Float(n) * (Float(Engine::rand()) * (1.0f / 32768.0f)));
}

// The level's progress bar: the score climbs to the aim but never past the next closed socket.
struct sBar
{
    Float aim = 0;
    std::vector<Float> closed;
    Float value = 0;

    Float gate() const { return closed.empty() ? aim : std::min(closed.front(), aim); }
    Bool waits() const { return !closed.empty() && value >= closed.front(); }
    Bool full() const { return value >= aim; }
    void add(Float score) { value = std::min(value + score, gate()); }
};

struct sOutcome
{
    Long score = 0;
    UInt crystals = 0;
    UInt keys = 0;
};

// The greedy player takes the best immediate move; the random player, a weaker hand, any move that matches.
enum class ePlayer
{
    Greedy,
    Random
};

class cGreedyLevel
{
public:
    cGreedyLevel(cBalance& balance, cMatcher& matcher, UInt colours, ePlayer kind = ePlayer::Greedy)
        : m_balance(balance), m_matcher(matcher), m_colours(colours), m_kind(kind)
    {
        m_table.generateTable(side, side);
    }

    // Plays until the bar is full or the limit of moves is spent; the moves made, or 0 when the limit ran out.
    // The aim is the stage's win score unless one is given.
    UInt play(UInt limit, Float aim = 0)
    {
        m_bar.aim = aim > 0 ? aim : Float(m_balance.getCurrentWinScores());
        for (Float at : m_balance.getCrystals())
            m_bar.closed.push_back(at * m_bar.aim);
        m_comboColor = Color_Any;
        m_comboCount = 0;
        refill(true);
        UInt moves = 0;
        while (moves < limit && !m_bar.full())
        {
            cBasicItem* first = nullptr;
            cBasicItem* second = nullptr;
            if (!(m_kind == ePlayer::Greedy ? bestMove(first, second) : randomMove(first, second)))
            {
                // No move left: the board is dealt anew, which costs no move.
                m_table.clearAll();
                m_table.generateTable(side, side);
                refill(true);
                continue;
            }
            ++moves;
            first->swap(*second);
            settle();
        }
        return m_bar.full() ? moves : 0;
    }

private:
    // The swap with the best immediate outcome; false when no swap makes a match.
    Bool bestMove(cBasicItem*& first, cBasicItem*& second)
    {
        Bool found = false;
        Bool bestCrystal = false;
        Long bestScore = -1;
        const Bool wantCrystal = m_bar.waits();
        for (UInt c = 0; c < side; ++c)
            for (UInt r = 0; r < side; ++r)
            {
                cBasicItem* a = m_table.getCell(c, r)->getItem();
                if (a == nullptr || !a->isInterchangeable())
                    continue;
                for (const auto& [dc, dr] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
                {
                    cBasicCell* other = m_table.getCell(c + dc, r + dr);
                    cBasicItem* b = other != nullptr ? other->getItem() : nullptr;
                    if (b == nullptr || !b->isInterchangeable() || a->getColor() == b->getColor())
                        continue;
                    a->swap(*b);
                    const Bool matches = a->checkMatch(nullptr) || b->checkMatch(nullptr);
                    a->swap(*b);
                    if (!matches)
                        continue;
                    const sOutcome outcome = tryMove(c, r, c + dc, r + dr);
                    const Bool crystal = wantCrystal && outcome.crystals > 0;
                    if (!found || (crystal && !bestCrystal) || (crystal == bestCrystal && outcome.score > bestScore))
                    {
                        found = true;
                        bestCrystal = crystal;
                        bestScore = outcome.score;
                        first = a;
                        second = b;
                    }
                }
            }
        return found;
    }

    // Any swap that makes a match, each as likely; false when none does.
    Bool randomMove(cBasicItem*& first, cBasicItem*& second)
    {
        std::vector<std::pair<cBasicItem*, cBasicItem*>> moves;
        for (UInt c = 0; c < side; ++c)
            for (UInt r = 0; r < side; ++r)
            {
                cBasicItem* a = m_table.getCell(c, r)->getItem();
                if (a == nullptr || !a->isInterchangeable())
                    continue;
                for (const auto& [dc, dr] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
                {
                    cBasicCell* other = m_table.getCell(c + dc, r + dr);
                    cBasicItem* b = other != nullptr ? other->getItem() : nullptr;
                    if (b == nullptr || !b->isInterchangeable() || a->getColor() == b->getColor())
                        continue;
                    a->swap(*b);
                    const Bool matches = a->checkMatch(nullptr) || b->checkMatch(nullptr);
                    a->swap(*b);
                    if (matches)
                        moves.emplace_back(a, b);
                }
            }
        if (moves.empty())
            return false;
        std::tie(first, second) = moves[randomIndex(UInt(moves.size()))];
        return true;
    }

    // The first pass of a swap on a copy of the board: its score and what it collects.
    sOutcome tryMove(UInt c1, UInt r1, UInt c2, UInt r2)
    {
        cCellTable copy;
        copy.generateTable(side, side);
        for (UInt c = 0; c < side; ++c)
            for (UInt r = 0; r < side; ++r)
                if (const cBasicItem* item = m_table.getCell(c, r)->getItem())
                {
                    auto* record = new cBasicItem(*item);
                    record->setCell(copy.getCell(c, r));
                    copy.getCell(c, r)->setItem(record);
                }
        copy.getCell(c1, r1)->getItem()->swap(*copy.getCell(c2, r2)->getItem());
        const eItemColor comboColor = m_comboColor;
        const UInt comboCount = m_comboCount;
        sOutcome outcome;
        if (copy.processMatches())
            outcome = scorePass(true);
        m_matcher.testMatchAll();
        m_comboColor = comboColor;
        m_comboCount = comboCount;
        return outcome;
    }

    // The score of the matches waiting in the collector's test set, as the collector scores them.
    sOutcome scorePass(Bool move)
    {
        sOutcome outcome;
        for (cMatch* match : m_matcher.getTestMatches())
        {
            Long score = 0;
            for (cBasicItem* node : match->getNodes())
            {
                if (node->getBlock() == Block_Free)
                    score += Long(m_balance.getMatchScore(UInt(node->getLevel()), node->getUpgrade()));
                outcome.crystals += node->getPrize() == Prize_Crystal ? 1 : 0;
                outcome.keys += node->getPrize() == Prize_Key ? 1 : 0;
            }
            score = Long(Float(score) * m_balance.getLongMatchScore(match->getSize()));
            if (move)
            {
                if (match->hasColor(m_comboColor))
                    ++m_comboCount;
                else
                {
                    m_comboCount = 0;
                    m_comboColor = match->getColor();
                }
                score += Long(m_balance.getComboMatchScore(m_comboCount));
            }
            else if (match->hasColor(m_comboColor))
            {
                if (m_balance.isAutoComboEnable())
                    ++m_comboCount;
                score += Long(m_balance.getComboMatchScore(m_comboCount));
            }
            outcome.score += score;
        }
        return outcome;
    }

    // The matches of a move and their cascades: scored, run, the keys open locks, the crystals open sockets, then
    // the board falls and is refilled.
    void settle()
    {
        Bool move = true;
        for (Int pass = 0; pass < 100 && m_table.processMatches(); ++pass, move = false)
        {
            const sOutcome outcome = scorePass(move);
            m_matcher.testMatchAll();
            for (UInt k = 0; k < outcome.keys; ++k)
                openLock();
            m_bar.add(Float(outcome.score));
            for (UInt k = 0; k < outcome.crystals && !m_bar.closed.empty(); ++k)
            {
                m_bar.closed.erase(m_bar.closed.begin());
                m_bar.add(Float(m_balance.getCrystalScore()));
            }
            m_table.fall();
            refill(false);
        }
    }

    void openLock()
    {
        for (cBasicCell* cell : m_table.getCells())
            if (cBasicItem* item = cell->getItem(); item != nullptr && item->getBlock() == Block_Locked)
            {
                item->setBlock(Block_Free);
                return;
            }
    }

    // New records in the empty cells: random colours that make no ready match, blockers up to the act's share (on
    // the first fill only when the act says so), a key for each lock without one, a crystal while sockets are
    // closed and none lies on the board.
    void refill(Bool start)
    {
        std::vector<cBasicCell*> empties;
        Int crystals = 0, keys = 0, locks = 0, blockers = 0;
        for (cBasicCell* cell : m_table.getCells())
        {
            const cBasicItem* item = cell->getItem();
            if (item == nullptr)
            {
                empties.push_back(cell);
                continue;
            }
            crystals += item->getPrize() == Prize_Crystal ? 1 : 0;
            keys += item->getPrize() == Prize_Key ? 1 : 0;
            locks += item->getBlock() == Block_Locked ? 1 : 0;
            blockers += item->getBlock() != Block_Free ? 1 : 0;
        }
        if (empties.empty())
            return;
        const UInt count = UInt(empties.size());
        std::vector<eItemBlock> kinds(count, Block_Free);
        std::vector<eItemPrize> prizes(count, Prize_None);
        Int left = (start || !m_balance.isBlockersOnlyStart())
                       ? Int(m_balance.getCurrentBlockers() * Float(side * side)) - blockers
                       : 0;
        Int keysLeft = locks - keys;
        for (Int tries = 10; left > 0 && tries > 0;)
        {
            const UInt i = randomIndex(count);
            if (kinds[i] != Block_Free)
            {
                --tries;
                continue;
            }
            const UInt kind = m_balance.getBlocker(Int(count) - keysLeft - left != 0, false);
            kinds[i] = eItemBlock(kind <= 4 ? kind : 0);
            --left;
            keysLeft += kind == 1 ? 1 : 0;
        }
        Bool needCrystal = crystals == 0 && !m_bar.closed.empty();
        for (Int tries = 10; needCrystal && tries > 0; --tries)
        {
            const UInt i = randomIndex(count);
            if (prizes[i] == Prize_None && kinds[i] != Block_Blocked)
            {
                prizes[i] = Prize_Crystal;
                needCrystal = false;
            }
        }
        for (Int tries = 10; keysLeft > 0 && tries > 0;)
        {
            const UInt i = randomIndex(count);
            if (prizes[i] == Prize_None && kinds[i] != Block_Locked && kinds[i] != Block_Blocked)
            {
                prizes[i] = Prize_Key;
                --keysLeft;
            }
            else
                --tries;
        }
        for (UInt k = 0; k < count; ++k)
        {
            auto* record = new cBasicItem();
            record->setColor(eItemColor(randomIndex(m_colours)));
            record->setPrize(prizes[k]);
            record->setBlock(kinds[k]);
            record->setCell(empties[k]);
            empties[k]->setItem(record);
            for (Int budget = 20; record->checkMatch(nullptr) && budget > 0; --budget)
                record->setColor(eItemColor(randomIndex(m_colours)));
        }
    }

    cBalance& m_balance;
    cMatcher& m_matcher;
    cCellTable m_table;
    sBar m_bar;
    eItemColor m_comboColor = Color_Any;
    UInt m_comboCount = 0;
    UInt m_colours = 6;
    ePlayer m_kind = ePlayer::Greedy;
};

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
                    cGreedyLevel level(balance, matcher, coloursOfAct(act));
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
sStagePlay playStage(cBalance& balance, cMatcher& matcher, UInt act, UInt stage, ePlayer kind, UInt seeds,
                     Float aim = 0)
{
    const UInt start = UInt(std::lround(balance.getStartTime()));
    const UInt forThree = start - UInt(std::lround(balance.getSilverTime()));
    sStagePlay result;
    for (UInt seed = 1; seed <= seeds; ++seed)
    {
        Engine::srand(seed * 104729u + act * 977u + stage * 31u + (kind == ePlayer::Random ? 17u : 0u));
        cGreedyLevel level(balance, matcher, coloursOfAct(act), kind);
        const UInt moves = level.play(3 * start, aim);
        result.moves.push_back(moves);
        result.wins += moves != 0 && moves <= start ? 1 : 0;
        result.threeStars += moves != 0 && moves <= forThree ? 1 : 0;
    }
    return result;
}

// The levels have tension at the act's lowest difficulty, where every act begins: past the first level the greedy
// player needs at least half the start moves and still wins nearly always (7 boards of 9 at least); a random
// player, a weaker hand, fails a fair share of the levels of the last two acts; three stars ask for better play
// than the greedy player's: from the third level on it takes them on at most a third of its boards, at most a third
// of all its plays take them, yet each act has a board where they are within its reach; and the aims rise through
// the story.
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
    for (UInt act = 0; act < balance.getActsCount(); ++act)
    {
        const sActData& data = balance.getActData(act);
        UInt randomWins = 0, randomPlays = 0, greedyThreeAct = 0;
        for (UInt stage = 0; stage < data.stages.size(); ++stage)
        {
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
                    const UInt m =
                        medianMoves(playStage(balance, matcher, act, stage, ePlayer::Greedy, seeds, mid).moves);
                    (m == ~0u || m > target ? high : low) = mid;
                }
                std::printf("tune act %u stage %u: aim %.0f for %u of %u moves\n", act, stage, low, target, start);
            }
            const sStagePlay greedy = playStage(balance, matcher, act, stage, ePlayer::Greedy, seeds);
            const sStagePlay random = playStage(balance, matcher, act, stage, ePlayer::Random, seeds);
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
                    std::to_string(seeds);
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
                EXPECT_GE(greedy.wins, seeds - 2) << line;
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
            EXPECT_LE(5 * (start - UInt(std::lround(balance.getSilverTime()))), 4 * start) << line;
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
