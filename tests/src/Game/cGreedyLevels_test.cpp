// Every stage of the shipped tuning table is playable: a greedy player plays it on the logical board (plain cells
// and item records, the game's match rules and the collector's test set) at the act's lowest and highest
// difficulty with five seeds. The player takes the swap whose first pass the collector pays best (lines and combo),
// but while the progress bar waits at a closed socket it plays for the crystal as the whole-story run's hand does.
// The board is refilled as the level's board fills (no ready match, blockers, keys for the locks, one crystal while
// sockets are closed), and a move is paid as the board pays it: the collector's scores (item scores, long matches,
// combos), the pieces that the explosions and bolts of long matches take, the cages that matches break and the
// locks that keys open; the score is gated by the bar's sockets. The board deals the colours the player owns and
// their pieces at the steps bought in the shop; a long match of the player's move raises one of its pieces to the
// colour's next item where the player owns it.
// The player, who bought nothing, wins within the start moves in four seeds of five, and within three times them in
// every seed. A weaker hand, a random player, takes any matching swap; the two players' medians and win rates bound
// the levels' tension (see the second test), played by a player who owns what the shop has sold by each level.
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

// What the matches of a pass took beyond their own score: its pay and the prizes collected.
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
    cGreedyLevel(cBalance& balance, cMatcher& matcher, const cPlayer& player, ePlayer kind = ePlayer::Greedy)
        : m_balance(balance), m_matcher(matcher), m_player(player), m_kind(kind)
    {
        for (UInt c = 0; c < cPlayer::colours; ++c)
            if (player.getItemAvailable(c, 0))
                m_colours.push_back(c);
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
    // The swap with the best immediate outcome; false when no swap makes a match. While the bar waits at a closed
    // socket the hand plays as the whole-story run's does: a swap that collects a crystal comes first, then one
    // after which a crystal can be collected, then one that clears pieces beneath a crystal so that it falls.
    Bool bestMove(cBasicItem*& first, cBasicItem*& second)
    {
        Bool found = false;
        std::tuple<UInt, UInt, UInt, Long> bestRank;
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
                    const sTry tried = tryMove(c, r, c + dc, r + dr, wantCrystal);
                    const std::tuple<UInt, UInt, UInt, Long> rank =
                        wantCrystal
                            ? std::tuple{tried.crystals, tried.crystalNext ? 1u : 0u, tried.beneath, tried.score}
                            : std::tuple{0u, 0u, 0u, tried.score};
                    if (!found || rank > bestRank)
                    {
                        found = true;
                        bestRank = rank;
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

    // What a swap's first pass does on a copy of the board: its score as the collector pays it (lines and combo),
    // the crystals it collects and, when asked, whether a crystal can be collected by the next swap and how many of
    // its pieces lie beneath a crystal.
    struct sTry
    {
        Long score = 0;
        UInt crystals = 0;
        Bool crystalNext = false;
        UInt beneath = 0;
    };

    static void copyBoard(cCellTable& copy, const cCellTable& from)
    {
        copy.generateTable(side, side);
        for (UInt c = 0; c < side; ++c)
            for (UInt r = 0; r < side; ++r)
                if (const cBasicItem* item = from.getCell(c, r)->getItem())
                {
                    auto* record = new cBasicItem(*item);
                    record->setCell(copy.getCell(c, r));
                    copy.getCell(c, r)->setItem(record);
                }
    }

    static Bool swappable(const cCellTable& table, UInt c1, UInt r1, UInt c2, UInt r2)
    {
        const cBasicCell* one = table.getCell(c1, r1);
        const cBasicCell* two = table.getCell(c2, r2);
        const cBasicItem* a = one != nullptr ? one->getItem() : nullptr;
        const cBasicItem* b = two != nullptr ? two->getItem() : nullptr;
        return a != nullptr && b != nullptr && a->isInterchangeable() && b->isInterchangeable() &&
               a->getColor() != b->getColor();
    }

    sTry tryMove(UInt c1, UInt r1, UInt c2, UInt r2, Bool forCrystal)
    {
        std::vector<std::pair<UInt, UInt>> crystals;
        for (UInt c = 0; forCrystal && c < side; ++c)
            for (UInt r = 0; r < side; ++r)
                if (const cBasicItem* item = m_table.getCell(c, r)->getItem();
                    item != nullptr && item->getPrize() == Prize_Crystal)
                    crystals.emplace_back(c, r);
        cCellTable copy;
        copyBoard(copy, m_table);
        copy.getCell(c1, r1)->getItem()->swap(*copy.getCell(c2, r2)->getItem());
        const eItemColor comboColor = m_comboColor;
        const UInt comboCount = m_comboCount;
        sTry tried;
        if (copy.processMatches())
        {
            tried.score = scorePass(true);
            for (cMatch* match : m_matcher.getTestMatches())
                for (cBasicItem* node : match->getNodes())
                {
                    tried.crystals += node->getPrize() == Prize_Crystal ? 1 : 0;
                    for (const auto& [x, y] : crystals)
                        tried.beneath += node->getCell() != nullptr && node->getCell()->getColumn() == x &&
                                         node->getCell()->getRow() > y;
                }
        }
        m_matcher.testMatchAll();
        m_comboColor = comboColor;
        m_comboCount = comboCount;
        if (forCrystal && tried.crystals == 0)
        {
            copy.fall();
            tried.crystalNext = crystalWithinReach(copy);
        }
        return tried;
    }

    // Whether some swap near a crystal collects it on this grid (a swap that lines it up lies within two cells).
    Bool crystalWithinReach(const cCellTable& table)
    {
        for (UInt x = 0; x < side; ++x)
            for (UInt y = 0; y < side; ++y)
            {
                const cBasicItem* item = table.getCell(x, y)->getItem();
                if (item == nullptr || item->getPrize() != Prize_Crystal)
                    continue;
                for (UInt c = x >= 2 ? x - 2 : 0; c <= x + 2 && c < side; ++c)
                    for (UInt r = y >= 2 ? y - 2 : 0; r <= y + 2 && r < side; ++r)
                        for (const auto& [dc, dr] : {std::pair<UInt, UInt>{1, 0}, {0, 1}})
                        {
                            if (!swappable(table, c, r, c + dc, r + dr))
                                continue;
                            cCellTable copy;
                            copyBoard(copy, table);
                            copy.getCell(c, r)->getItem()->swap(*copy.getCell(c + dc, r + dr)->getItem());
                            Bool collects = false;
                            if (copy.processMatches())
                                for (cMatch* match : m_matcher.getTestMatches())
                                    for (cBasicItem* node : match->getNodes())
                                        collects = collects || node->getPrize() == Prize_Crystal;
                            m_matcher.testMatchAll();
                            if (collects)
                                return true;
                        }
            }
        return false;
    }

    // A match's own score: its free pieces' item scores times the long-match factor.
    Long lineScore(const cMatch& match) const
    {
        Long score = 0;
        for (cBasicItem* node : match.getNodes())
            if (node->getBlock() == Block_Free)
                score += Long(m_balance.getMatchScore(UInt(node->getLevel()), node->getUpgrade()));
        return Long(Float(score) * m_balance.getLongMatchScore(match.getSize()));
    }

    // The score of the matches waiting in the collector's test set, as the collector scores them (lines and combos).
    Long scorePass(Bool move)
    {
        Long total = 0;
        for (cMatch* match : m_matcher.getTestMatches())
        {
            Long score = lineScore(*match);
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
            total += score;
        }
        return total;
    }

    // The matches of a move and their cascades: scored, run (with the explosions and bolts of long matches), what
    // they took paid as the board pays it, the keys open locks, the crystals open sockets, then the board falls and
    // is refilled.
    void settle()
    {
        Bool move = true;
        for (Int pass = 0; pass < 100 && m_table.processMatches(); ++pass, move = false)
        {
            const Long score = scorePass(move);
            std::vector<sLevelUp> levelUps;
            if (move)
                levelUps = chooseLevelUps();
            const std::vector<sPiece> before = pieces();
            m_matcher.testMatchAll();
            sOutcome outcome = collect(before);
            outcome.score += score;
            for (const sLevelUp& up : levelUps)
                if (up.cell->getItem() == nullptr)
                    place(up.cell, up.color, up.level);
            for (UInt k = 0; k < outcome.keys; ++k)
                outcome.score += openLock();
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

    // A piece on the board as a pass's matches are about to run.
    struct sPiece
    {
        const cBasicItem* item = nullptr;
        cBasicCell* cell = nullptr;
        eItemColor color = Color_Any;
        eItemLevel level = eItemLevel(0);
        UInt upgrade = 0;
        eItemBlock block = Block_Free;
        eItemPrize prize = Prize_None;
        Bool inMatch = false;
    };

    std::vector<sPiece> pieces() const
    {
        std::vector<sPiece> all;
        for (cBasicCell* cell : m_table.getCells())
            if (const cBasicItem* item = cell->getItem())
            {
                Bool inMatch = false;
                for (cMatch* match : m_matcher.getTestMatches())
                    inMatch = inMatch || match->hasNode(item);
                all.push_back({item, cell, item->getColor(), item->getLevel(), item->getUpgrade(), item->getBlock(),
                               item->getPrize(), inMatch});
            }
        return all;
    }

    // What the pass's matches took from the board, as the board pays it beyond the matches' own score: a caged
    // piece in a match loses one cage for its unblock score and stays (freed after its last cage); a piece that an
    // explosion or a bolt took scores as if matched, a blocker its unblock score, both times the combo's
    // multiplier; the prizes of the pieces gone are collected.
    sOutcome collect(const std::vector<sPiece>& before)
    {
        Bool comboMatch = false;
        for (cMatch* match : m_matcher.getTestMatches())
            comboMatch = comboMatch || match->hasColor(m_comboColor);
        const Long multiplier = comboMatch ? Long(m_comboCount) + 1 : 1;
        sOutcome taken;
        for (const sPiece& piece : before)
        {
            if (piece.cell->getItem() == piece.item)
                continue;
            const Bool caged = piece.block == Block_Binded1 || piece.block == Block_Binded2;
            if (piece.inMatch && caged)
            {
                taken.score += Long(m_balance.getUnblockScore(UInt(piece.block)));
                if (piece.cell->getItem() == nullptr)
                {
                    cBasicItem* freed = place(piece.cell, piece.color, piece.level);
                    freed->setBlock(piece.block == Block_Binded2 ? Block_Binded1 : Block_Free);
                    freed->setPrize(piece.prize);
                }
                continue;
            }
            if (!piece.inMatch)
                taken.score += multiplier * Long(piece.block == Block_Free
                                                     ? m_balance.getMatchScore(UInt(piece.level), piece.upgrade)
                                                     : m_balance.getUnblockScore(UInt(piece.block)));
            taken.crystals += piece.prize == Prize_Crystal ? 1 : 0;
            taken.keys += piece.prize == Prize_Key ? 1 : 0;
        }
        return taken;
    }

    // A piece that a long match of the move leaves behind as its colour's next item.
    struct sLevelUp
    {
        cBasicCell* cell = nullptr;
        eItemColor color = Color_Any;
        eItemLevel level = eItemLevel(0);
    };

    // As the board's typical match chooses: in a match of at least the upgrade length, its main piece or the first
    // piece of a higher level rises one level when the player owns the colour's next item.
    std::vector<sLevelUp> chooseLevelUps() const
    {
        std::vector<sLevelUp> ups;
        const UInt length = m_balance.getMatchLengthForUpgrade();
        for (cMatch* match : m_matcher.getTestMatches())
        {
            if (match->getSize() < length || match->getNodes().empty())
                continue;
            cBasicItem* candidate = match->getMainNode() != nullptr ? match->getMainNode() : match->getNodes().front();
            for (cBasicItem* node : match->getNodes())
                if (node->getLevel() > candidate->getLevel())
                    candidate = node;
            const UInt next = UInt(candidate->getLevel()) + 1;
            if (next < cPlayer::itemLevels && candidate->getCell() != nullptr &&
                m_player.getItemAvailable(UInt(candidate->getColor()), next))
                ups.push_back({candidate->getCell(), candidate->getColor(), eItemLevel(next)});
        }
        return ups;
    }

    // A free piece of the colour and level, at the step the player bought for it.
    cBasicItem* place(cBasicCell* cell, eItemColor color, eItemLevel level)
    {
        auto* record = new cBasicItem();
        record->setColor(color);
        record->setLevel(level);
        record->setUpgrade(m_player.getItemUpgrade(UInt(color), UInt(level)));
        record->setCell(cell);
        cell->setItem(record);
        return record;
    }

    // A key opens a lock, which pays the lock's unblock score.
    Long openLock()
    {
        for (cBasicCell* cell : m_table.getCells())
            if (cBasicItem* item = cell->getItem(); item != nullptr && item->getBlock() == Block_Locked)
            {
                item->setBlock(Block_Free);
                return Long(m_balance.getUnblockScore(Block_Locked));
            }
        return 0;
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
            cBasicItem* record = place(empties[k], randomColor(), eItemLevel(0));
            record->setPrize(prizes[k]);
            record->setBlock(kinds[k]);
            for (Int budget = 20; record->checkMatch(nullptr) && budget > 0; --budget)
                record->setColor(randomColor());
            record->setUpgrade(m_player.getItemUpgrade(UInt(record->getColor()), 0));
        }
    }

    eItemColor randomColor() const { return eItemColor(m_colours[randomIndex(UInt(m_colours.size()))]); }

    cBalance& m_balance;
    cMatcher& m_matcher;
    const cPlayer& m_player;
    cCellTable m_table;
    sBar m_bar;
    eItemColor m_comboColor = Color_Any;
    UInt m_comboCount = 0;
    // The colours of the plain pieces the player owns: the board deals only these.
    std::vector<UInt> m_colours;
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
sStagePlay playStage(cBalance& balance, cMatcher& matcher, const cPlayer& player, UInt act, UInt stage, ePlayer kind,
                     UInt seeds, Float aim = 0)
{
    const UInt start = UInt(std::lround(balance.getStartTime()));
    const UInt forThree = start - UInt(std::lround(balance.getSilverTime()));
    sStagePlay result;
    for (UInt seed = 1; seed <= seeds; ++seed)
    {
        Engine::srand(seed * 104729u + act * 977u + stage * 31u + (kind == ePlayer::Random ? 17u : 0u));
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
                    const UInt m =
                        medianMoves(playStage(balance, matcher, player, act, stage, ePlayer::Greedy, seeds, mid).moves);
                    (m == ~0u || m > target ? high : low) = mid;
                }
                std::printf("tune act %u stage %u: aim %.0f for %u of %u moves\n", act, stage, low, target, start);
            }
            const sStagePlay greedy = playStage(balance, matcher, player, act, stage, ePlayer::Greedy, seeds);
            const sStagePlay random = playStage(balance, matcher, player, act, stage, ePlayer::Random, seeds);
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
