#pragma once
// The tuning tests' model of a level: the logical board (plain cells and item records, the game's match rules and
// the collector's test set) played by a hand. The greedy hand takes the swap whose first pass the collector pays
// best (lines and combo), but while the progress bar waits at a closed socket it plays for the crystal as the
// whole-story run's hand does; the random hand, a weaker one, takes any swap that matches.
// The board is refilled as the level's board fills (no ready match, blockers, keys for the locks, one crystal while
// sockets are closed), and a move is paid as the board pays it (tests/src/Game/cGreedyLevelBoard_test.cpp plays
// both side by side): the swap hands the collector the moved pieces' own matches, the one of the combo's colour
// carrying the move; the collector scores the matches in turn (item scores, long matches, combos); a long match's
// explosion or bolts (two across a straight line) take the pieces around it, paid with the multiplier that match
// ran with; cages break and locks open as on the board, each key flying to the lock nearest to it; a corner
// matches by the corner's rule. The score is gated by the bar's sockets. The board deals the colours the player
// owns and their pieces at the steps bought in the shop; a long match of the player's move raises one of its pieces
// to the colour's next item where the player owns it.
// What the model does not know is when things happen on the board: a pass runs every match the last one lined up,
// all at once, and pieces that go in the same instant on the board go in no order the model can tell.
#include "engine/core/Random.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cMatchGraph.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCellTable.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

// A corner (the special of colour 0 at level 1) on the model's board: a match through it gathers its arms in all four
// directions at once, and a line that reaches it goes on straight and turns to both sides, as the board's corner
// does.
class cGreedyCorner : public cBasicItem
{
public:
    explicit cGreedyCorner(const cBasicItem& source) : cBasicItem(source) {}

    Bool checkMatch(cMatchGraph* match) override
    {
        if (!isMatchable() || getCell() == nullptr || isMatched())
            return false;
        cMatchGraph graph;
        setMatching(true);
        graph.addNode(this);
        for (Int d = 0; d < 4; ++d)
            if (cBasicItem* next = joinable(eCellDirection(d)))
                next->continueMatch(eCellDirection(d), this, graph);
        const Bool accepted = graph.getSize() >= getMatchLength();
        if (accepted && match != nullptr)
            match->addGraph(graph);
        graph.forEach(&cMatchGraph::eachMatchingDisable);
        setMatching(false);
        return accepted;
    }

    UInt continueMatch(const eCellDirection& direction, cBasicItem* from, cMatchGraph& match) override
    {
        if (!isMatching())
        {
            setMatching(true);
            match.addNode(this);
            match.addArc(from, this, direction);
        }
        UInt count = 1;
        for (Int d = 0; d < 4; ++d)
        {
            const auto way = eCellDirection(d);
            cBasicItem* next = way != cBasicCell::opposite(direction) ? joinable(way) : nullptr;
            if (next != nullptr && next != from)
                count += next->continueMatch(way, this, match) + 1;
        }
        return count;
    }

private:
    cBasicItem* joinable(eCellDirection direction) const
    {
        cBasicItem* next = getNeighborItem(direction);
        return next != nullptr && next->isMatchable() && canMatchingWith(next) ? next : nullptr;
    }
};

// The greedy hand takes the best immediate move; the random hand, a weaker one, any move that matches.
enum class eGreedyHand
{
    Greedy,
    Random
};

class cGreedyLevel
{
public:
    static constexpr UInt side = 8;

    // A new record like the source, but on no cell: a corner's follows the corner's rule.
    static cBasicItem* copyRecord(const cBasicItem& source)
    {
        if (source.getColor() == 0 && source.getLevel() == 1)
            return new cGreedyCorner(source);
        return new cBasicItem(source);
    }

    // A random index below n, from the one random sequence.
    static UInt randomIndex(UInt n) { return UInt(Float(n) * (Float(Engine::rand()) * (1.0f / 32768.0f))); }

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

    cGreedyLevel(cBalance& balance, cMatcher& matcher, const cPlayer& player, eGreedyHand kind = eGreedyHand::Greedy)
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
        start(aim);
        UInt moves = 0;
        while (moves < limit && !m_bar.full())
        {
            cBasicItem* first = nullptr;
            cBasicItem* second = nullptr;
            if (!(m_kind == eGreedyHand::Greedy ? bestMove(first, second) : randomMove(first, second)))
            {
                // No move left: the board is dealt anew, which costs no move.
                m_table.clearAll();
                m_table.generateTable(side, side);
                refill(true);
                continue;
            }
            ++moves;
            first->swap(*second);
            settle(first, second);
        }
        return m_bar.full() ? moves : 0;
    }

    // A new level: the bar's aim (the stage's win score unless one is given) and its closed sockets, no combo
    // running, the board dealt.
    void start(Float aim = 0)
    {
        m_bar.aim = aim > 0 ? aim : Float(m_balance.getCurrentWinScores());
        m_bar.closed.clear();
        m_bar.value = 0;
        for (Float at : m_balance.getCrystals())
            m_bar.closed.push_back(at * m_bar.aim);
        m_comboColor = Color_Any;
        m_comboCount = 0;
        refill(true);
    }

    // The swap the hand takes on the board as it lies, as two cells; false when no swap makes a match.
    Bool choose(UInt& c1, UInt& r1, UInt& c2, UInt& r2)
    {
        cBasicItem* first = nullptr;
        cBasicItem* second = nullptr;
        if (!(m_kind == eGreedyHand::Greedy ? bestMove(first, second) : randomMove(first, second)))
            return false;
        c1 = first->getCell()->getColumn();
        r1 = first->getCell()->getRow();
        c2 = second->getCell()->getColumn();
        r2 = second->getCell()->getRow();
        return true;
    }

    // The swap of the pieces in the two cells and all that it sets off, paid onto the bar; what it paid (before
    // the bar's sockets held any of it back).
    Long move(UInt c1, UInt r1, UInt c2, UInt r2)
    {
        cBasicItem* moved = m_table.getCell(c1, r1)->getItem();
        cBasicItem* partner = m_table.getCell(c2, r2)->getItem();
        moved->swap(*partner);
        return settle(moved, partner);
    }

    // The pieces each column is dealt, in the order they enter it (the first comes to rest lowest). While they are
    // given, a refill deals them before it draws its own, which it draws only for the cells whose column has none
    // left.
    struct sDealt
    {
        eItemColor color = eItemColor(0);
        eItemLevel level = eItemLevel(0);
        eItemPrize prize = Prize_None;
        eItemBlock block = Block_Free;
    };
    void dealFrom(std::vector<std::vector<sDealt>>* columns) { m_dealt = columns; }

    // A pass of a move as it ended (its matches run, paid, fallen and refilled): what the move paid so far, and what
    // of the pass the board may have done in another order, as its pieces go in an order the model does not know and
    // its refill deals while they go: the keys that raced a lock (see openLocks), and what the bar held back at a
    // socket that a crystal of the same pass opened (the board's crystal may arrive before the pass's other pieces
    // go, and the bar then takes them).
    struct sPassReport
    {
        Long paid = 0;
        UInt keyRaces = 0;
        Float heldBack = 0;
    };
    std::function<void(const sPassReport&)> afterPass;

    cCellTable& table() { return m_table; }
    sBar& bar() { return m_bar; }
    eItemColor comboColor() const { return m_comboColor; }
    UInt comboCount() const { return m_comboCount; }
    void setCombo(eItemColor color, UInt count)
    {
        m_comboColor = color;
        m_comboCount = count;
    }

private:
    // What the matches of a pass took beyond their own score: its pay and the prizes collected.
    struct sOutcome
    {
        Long score = 0;
        UInt crystals = 0;
        // The cells of the keys collected.
        std::vector<std::pair<const cBasicCell*, Bool>> keys;
    };

    // Calls visit(c, r, dc, dr, a, b) for every swap of two neighbouring pieces that makes a match, rows of a column
    // first, the right neighbour before the one below.
    template <typename fVisit> void forEachMatchingSwap(fVisit visit)
    {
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
                        visit(c, r, dc, dr, a, b);
                }
            }
    }

    // The swap with the best immediate outcome; false when no swap makes a match. While the bar waits at a closed
    // socket the hand plays as the whole-story run's does: a swap that collects a crystal comes first, then one
    // after which a crystal can be collected, then one that clears pieces beneath a crystal so that it falls.
    Bool bestMove(cBasicItem*& first, cBasicItem*& second)
    {
        Bool found = false;
        std::tuple<UInt, UInt, UInt, Long> bestRank;
        const Bool wantCrystal = m_bar.waits();
        forEachMatchingSwap([&](UInt c, UInt r, UInt dc, UInt dr, cBasicItem* a, cBasicItem* b) {
            const sTry tried = tryMove(c, r, c + dc, r + dr, wantCrystal);
            const std::tuple<UInt, UInt, UInt, Long> rank =
                wantCrystal ? std::tuple{tried.crystals, tried.crystalNext ? 1u : 0u, tried.beneath, tried.score}
                            : std::tuple{0u, 0u, 0u, tried.score};
            if (!found || rank > bestRank)
            {
                found = true;
                bestRank = rank;
                first = a;
                second = b;
            }
        });
        return found;
    }

    // Any swap that makes a match, each as likely; false when none does.
    Bool randomMove(cBasicItem*& first, cBasicItem*& second)
    {
        std::vector<std::pair<cBasicItem*, cBasicItem*>> moves;
        forEachMatchingSwap([&](UInt, UInt, UInt, UInt, cBasicItem* a, cBasicItem* b) { moves.emplace_back(a, b); });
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
                    cBasicItem* record = copyRecord(*item);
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
        cBasicItem* moved = copy.getCell(c1, r1)->getItem();
        cBasicItem* partner = copy.getCell(c2, r2)->getItem();
        moved->swap(*partner);
        const eItemColor comboColor = m_comboColor;
        const UInt comboCount = m_comboCount;
        sTry tried;
        if (matchMove(*moved, *partner))
        {
            tried.score = scorePass(passOrder());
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

    // The matches of a swap as the moved pieces hand them to the collector: the match of the piece moved first,
    // then its partner's; when both match, the one of the running combo's colour carries the move (the first when
    // neither is), and the other is scored as a cascade's match. Whether either matched.
    Bool matchMove(cBasicItem& moved, cBasicItem& partner)
    {
        cBasicMatch* mine = moved.createMatch();
        cBasicMatch* theirs = partner.createMatch();
        const Bool okMine = moved.checkMatch(mine);
        const Bool okTheirs = partner.checkMatch(theirs);
        if (okMine && okTheirs)
        {
            mine->analyze();
            theirs->analyze();
            (mine->hasColor(m_comboColor) || !theirs->hasColor(m_comboColor) ? mine : theirs)->setMoveMatch(true);
        }
        else if (okMine)
            mine->setMoveMatch(true);
        else if (okTheirs)
            theirs->setMoveMatch(true);
        for (auto [match, ok] : {std::pair{mine, okMine}, std::pair{theirs, okTheirs}})
        {
            if (ok)
                m_matcher.addTestMatch(match);
            else
                match->realise();
        }
        return okMine || okTheirs;
    }

    // The matches of a pass in the order the collector runs them, and the one that carries the move, if any.
    struct sPassOrder
    {
        std::vector<cMatch*> matches;
        const cMatch* moveMatch = nullptr;
    };
    sPassOrder passOrder() const
    {
        sPassOrder order;
        for (cMatch* match : m_matcher.getTestMatches())
        {
            order.matches.push_back(match);
            if (match->isMoveMatch())
                order.moveMatch = match;
        }
        return order;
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

    // The score of a pass's matches, as the collector scores them (lines and combos) in their order. With a list
    // asked for, each match's multiplier as it runs: the running combo's length when the match is of the combo's
    // colour, else none.
    Long scorePass(const sPassOrder& order, std::vector<Long>* multipliers = nullptr)
    {
        Long total = 0;
        for (cMatch* match : order.matches)
        {
            Long score = lineScore(*match);
            if (match == order.moveMatch)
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
            if (multipliers != nullptr)
                multipliers->push_back(match->hasColor(m_comboColor) ? Long(m_comboCount) : 0);
        }
        return total;
    }

    // What a long match sets off from its main piece (the first when it has none), as the board's match does,
    // match by match in the pass's order: a crossing match of the cross length or more a bolt along both axes, a
    // straight one of the line length or more two bolts across its line (through the main piece and through its
    // end: the first piece, or the last when the first is the main one), a shorter straight one of the bomb length
    // or more the explosion around the main piece. The matches' own pieces are spared. Each piece taken is paid
    // with the factor of the match that took it (its multiplier and one), by its entry among the pieces before.
    void fireSpecials(const sPassOrder& order, const std::vector<Long>& multipliers, const std::vector<sPiece>& before,
                      std::vector<Long>& factors)
    {
        for (size_t i = 0; i < order.matches.size(); ++i)
        {
            cMatch& match = *order.matches[i];
            cBasicItem* main = match.getMainNode() != nullptr ? match.getMainNode() : match.getNodes().front();
            cBasicCell* cell = main != nullptr ? main->getCell() : nullptr;
            if (cell == nullptr)
                continue;
            const UInt size = match.getSize();
            if (match.isCrossMatch())
            {
                if (size >= m_matcher.getCrossLightningMatchLength())
                    cLightningItem::silentLightningBolt(cell);
            }
            else if (size >= m_matcher.getLineLightningMatchLength())
            {
                const auto arcs = match.getArcs(main);
                if (arcs.empty())
                    continue;
                const auto across = eCellDirection((arcs.front()->direction + 1) % 4);
                cBasicItem* end = match.getNodes().front() != main ? match.getNodes().front() : match.getNodes().back();
                cLightningItem::lightningBolt(cell, across);
                if (end->getCell() != nullptr)
                    cLightningItem::lightningBolt(end->getCell(), across);
            }
            else if (size >= m_matcher.getBombMatchLength())
                cBombItem::silentBombExplosion(m_matcher.getMatchBombPattern(), cell);
            for (size_t k = 0; k < before.size(); ++k)
                if (factors[k] == 0 && before[k].cell->getItem() != before[k].item)
                    factors[k] = multipliers[i] + 1;
        }
    }

    // The factor on what the specials among a pass's matched pieces take when they go (a bomb, an extinguisher, a
    // lightning): the one of the first match that holds such a piece.
    static Long specialsFactor(const sPassOrder& order, const std::vector<Long>& multipliers)
    {
        for (size_t i = 0; i < order.matches.size(); ++i)
            for (const cBasicItem* node : order.matches[i]->getNodes())
                if (node->getLevel() == 2)
                    return multipliers[i] + 1;
        return 1;
    }

    // The matches of a move and their cascades: scored, run (with the explosions and bolts of long matches), what
    // they took paid as the board pays it, the keys open locks, the crystals open sockets, then the board falls and
    // is refilled.
    Long settle(cBasicItem* moved, cBasicItem* partner)
    {
        Long paid = 0;
        Bool move = true;
        for (Int pass = 0; pass < 100; ++pass, move = false)
        {
            if (!(move && moved != nullptr ? matchMove(*moved, *partner) : m_table.processMatches()))
                break;
            const sPassOrder order = passOrder();
            std::vector<Long> multipliers;
            const Long score = scorePass(order, &multipliers);
            std::vector<sLevelUp> levelUps;
            if (move)
                levelUps = chooseLevelUps();
            const std::vector<sPiece> before = pieces();
            std::vector<Long> factors(before.size(), 0);
            fireSpecials(order, multipliers, before, factors);
            const Long fallback = specialsFactor(order, multipliers);
            m_matcher.testMatchAll();
            for (size_t k = 0; k < before.size(); ++k)
                if (factors[k] == 0)
                    factors[k] = fallback;
            sOutcome outcome = collect(before, factors);
            outcome.score += score;
            for (const sLevelUp& up : levelUps)
                if (up.cell->getItem() == nullptr)
                    place(up.cell, up.color, up.level);
            const sKeysOpened opened = openLocks(outcome.keys, before);
            outcome.score += opened.score;
            const Float room = m_bar.gate() - m_bar.value;
            const Float heldBack =
                outcome.crystals > 0 && !m_bar.closed.empty() ? std::max(Float(outcome.score) - room, 0.0f) : 0.0f;
            m_bar.add(Float(outcome.score));
            paid += outcome.score;
            for (UInt k = 0; k < outcome.crystals && !m_bar.closed.empty(); ++k)
            {
                m_bar.closed.erase(m_bar.closed.begin());
                m_bar.add(Float(m_balance.getCrystalScore()));
                paid += Long(m_balance.getCrystalScore());
            }
            m_table.fall();
            const UInt locks = lockCount();
            refill(false);
            const UInt races = opened.races + (lockCount() > locks ? opened.lockless : 0);
            if (afterPass)
                afterPass({paid, races, heldBack});
        }
        return paid;
    }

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
    // explosion or a bolt took scores as if matched, a lock or a cage its unblock score, both times the factor it
    // was taken with, a stone its unblock score once; the prizes of the pieces gone are collected.
    sOutcome collect(const std::vector<sPiece>& before, const std::vector<Long>& factors)
    {
        sOutcome taken;
        for (size_t k = 0; k < before.size(); ++k)
        {
            const sPiece& piece = before[k];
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
                taken.score +=
                    (piece.block == Block_Blocked ? 1 : factors[k]) *
                    Long(piece.block == Block_Free ? m_balance.getMatchScore(UInt(piece.level), piece.upgrade)
                                                   : m_balance.getUnblockScore(UInt(piece.block)));
            taken.crystals += piece.prize == Prize_Crystal ? 1 : 0;
            if (piece.prize == Prize_Key)
                taken.keys.emplace_back(piece.cell, piece.inMatch);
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
        cBasicItem blank;
        blank.setColor(color);
        blank.setLevel(level);
        cBasicItem* record = copyRecord(blank);
        record->setUpgrade(m_player.getItemUpgrade(UInt(color), UInt(level)));
        record->setCell(cell);
        cell->setItem(record);
        return record;
    }

    // Each key collected flies to the lock nearest to it that no other key of the pass went to, and opens it,
    // which pays the lock's unblock score. The keys that an explosion or a bolt took go as the pieces around them
    // do, so each flies to a lock that lay on the board as the pass began and is lost with it when the pass took that
    // lock too; the keys of the matches' own pieces go after them, to the locks left.
    // On the board the pieces of a pass go in an order the model does not know, and its refill deals while they go.
    // The keys that race a lock are counted: a key of which a lock as near as any unclaimed one, as the pass began,
    // went in the pass (there the key may open that lock before it goes, and the piece freed stays), and a key that
    // found no lock (there it may find one the pass's refill dealt); the second kind is counted by the caller, who
    // knows whether the refill dealt a lock.
    using KEYS = std::vector<std::pair<const cBasicCell*, Bool>>;
    struct sKeysOpened
    {
        Long score = 0;
        UInt races = 0;
        UInt lockless = 0;
    };
    sKeysOpened openLocks(const KEYS& keys, const std::vector<sPiece>& before)
    {
        sKeysOpened opened;
        std::vector<const sPiece*> claimed;
        for (const Bool matched : {false, true})
            for (const auto& [key, inMatch] : keys)
            {
                if (inMatch != matched)
                    continue;
                const sPiece* nearest = nullptr;
                Long best = 0;
                // The nearest unclaimed lock as the pass began, and whether it, or one as near, went in the pass.
                Long bestAny = -1;
                Bool raced = false;
                for (const sPiece& piece : before)
                {
                    if (piece.block != Block_Locked ||
                        std::find(claimed.begin(), claimed.end(), &piece) != claimed.end())
                        continue;
                    const Long dx = Long(piece.cell->getColumn()) - Long(key->getColumn());
                    const Long dy = Long(piece.cell->getRow()) - Long(key->getRow());
                    const Long distance = dx * dx + dy * dy;
                    const Bool gone = piece.cell->getItem() != piece.item;
                    if (bestAny < 0 || distance < bestAny)
                    {
                        bestAny = distance;
                        raced = gone;
                    }
                    else if (distance == bestAny)
                        raced = raced || gone;
                    const Bool left = !gone && piece.item->getBlock() == Block_Locked;
                    if (matched && !left)
                        continue;
                    if (nearest == nullptr || distance < best)
                    {
                        nearest = &piece;
                        best = distance;
                    }
                }
                opened.races += raced ? 1 : 0;
                if (nearest == nullptr)
                {
                    ++opened.lockless;
                    continue;
                }
                claimed.push_back(nearest);
                if (cBasicItem* lock = nearest->cell->getItem(); lock != nullptr && lock == nearest->item)
                {
                    lock->setBlock(Block_Free);
                    opened.score += Long(m_balance.getUnblockScore(Block_Locked));
                }
            }
        return opened;
    }

    // The locks on the table now.
    UInt lockCount() const
    {
        UInt locks = 0;
        for (const cBasicCell* cell : m_table.getCells())
            locks += cell->getItem() != nullptr && cell->getItem()->getBlock() == Block_Locked ? 1 : 0;
        return locks;
    }

    // New records in the empty cells: random colours that make no ready match, blockers up to the act's share (on
    // the first fill only when the act says so), a key for each lock without one, a crystal while sockets are
    // closed and none lies on the board.
    void refill(Bool start)
    {
        if (m_dealt != nullptr)
            dealGiven();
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

    // The given pieces into the empty cells, each column's from its lowest empty cell up.
    void dealGiven()
    {
        for (UInt c = 0; c < side && c < m_dealt->size(); ++c)
        {
            std::vector<sDealt>& column = (*m_dealt)[c];
            for (UInt r = side; r-- > 0 && !column.empty();)
            {
                cBasicCell* cell = m_table.getCell(c, r);
                if (cell->getItem() != nullptr)
                    continue;
                const sDealt piece = column.front();
                column.erase(column.begin());
                cBasicItem* record = place(cell, piece.color, piece.level);
                record->setPrize(piece.prize);
                record->setBlock(piece.block);
            }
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
    eGreedyHand m_kind = eGreedyHand::Greedy;
    std::vector<std::vector<sDealt>>* m_dealt = nullptr;
};
