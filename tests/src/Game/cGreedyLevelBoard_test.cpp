// The tuning tests' level model (tests/src/Game/greedyLevel.h) pays what the level's own board pays, so that the
// band the tuning test draws from it describes the game. Each board is a real board over the shipped data (board,
// item, blocker, prize and match files, the tuning table) for a player who owns what the story's greedy player owns
// at that level, with the level screen whose progress bar takes the score and holds the stage's crystal socket. It is
// dealt by its own random fill and played frame by frame as a level plays it (the frame driver's walk over the
// pieces and the effects, the falls, the match pass, the collector, the refill); the model's greedy hand chooses each
// move on a copy of it. The model then makes the same swap from the same grid, combo and bar, its refills dealt the
// pieces that entered each column of the real board, and the two are compared move by move: what the move paid, the
// bar after it, the grid they came to rest on and what the move cleared (pieces, cage layers, locks, crystals, keys,
// stones).
//
// The model plays a move as passes that take no time: a pass runs every match the last one lined up, all at once.
// The board's rules are compared on the board played the same way (its match pass run only when it rests) without
// the effects, whose times decide some things on the real board: a bomb's shake holds another match back until
// pieces have fallen beneath its explosion, a key flies to a lock a bolt is about to take. The game as it is played
// (the effects, the match pass every frame, cascades that start while pieces still fall) is compared by what the
// moves pay in all.
#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "tests/src/Game/Board/boardWorld.h"
#include "tests/src/Game/greedyLevel.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>

namespace
{

// What a grid holds of the things a move may clear: pieces, cage layers, locks, crystals, keys and stones.
struct sClearedCount
{
    Long pieces = 0;
    Long cages = 0;
    Long locks = 0;
    Long crystals = 0;
    Long keys = 0;
    Long stones = 0;

    void add(eItemBlock block, eItemPrize prize, Long sign)
    {
        pieces += sign;
        cages += sign * (block == Block_Binded2 ? 2 : block == Block_Binded1 ? 1 : 0);
        locks += sign * (block == Block_Locked ? 1 : 0);
        stones += sign * (block == Block_Blocked ? 1 : 0);
        crystals += sign * (prize == Prize_Crystal ? 1 : 0);
        keys += sign * (prize == Prize_Key ? 1 : 0);
    }
    void add(const sClearedCount& other)
    {
        pieces += other.pieces;
        cages += other.cages;
        locks += other.locks;
        crystals += other.crystals;
        keys += other.keys;
        stones += other.stones;
    }
    Bool operator==(const sClearedCount& other) const
    {
        return std::tie(pieces, cages, locks, crystals, keys, stones) ==
               std::tie(other.pieces, other.cages, other.locks, other.crystals, other.keys, other.stones);
    }
    String text() const
    {
        return std::to_string(pieces) + " pieces, " + std::to_string(cages) + " cage layers, " + std::to_string(locks) +
               " locks, " + std::to_string(crystals) + " crystals, " + std::to_string(keys) + " keys, " +
               std::to_string(stones) + " stones";
    }
};

using sDealt = cGreedyLevel::sDealt;
using DEALT = std::vector<std::vector<sDealt>>;

// What a move cleared: what lay on the grid before and was dealt during it, less what lies on it after.
sClearedCount cleared(const cCellTable& before, const DEALT& dealt, const cCellTable& after)
{
    sClearedCount count;
    for (const cBasicCell* cell : before.getCells())
        if (const cBasicItem* item = cell->getItem())
            count.add(item->getBlock(), item->getPrize(), 1);
    for (const std::vector<sDealt>& column : dealt)
        for (const sDealt& piece : column)
            count.add(piece.block, piece.prize, 1);
    for (const cBasicCell* cell : after.getCells())
        if (const cBasicItem* item = cell->getItem())
            count.add(item->getBlock(), item->getPrize(), -1);
    return count;
}

// A level of the shipped table and what the player owns there (colour, level, step bought); on some of them the
// first grid also gets a few pieces of the owned special items in place of plain ones, to meet them sooner.
struct sLevelCase
{
    const char* name = "";
    UInt act = 0;
    UInt stage = 0;
    std::vector<std::tuple<UInt, UInt, UInt>> owns;
    UInt specials = 0;
};

// A level of each act (one with a crystal socket in the first three acts; the last has none), with what the story's
// greedy player owns there (the tuning test's story player): the drag line from the second act on, the corner and
// the frog from the third, a step of the corner and the other drag line in the fourth.
std::vector<sLevelCase> storyLevels()
{
    return {
        {"act 0 stage 3", 0, 3, {{1, 0, 0}, {2, 0, 0}, {4, 0, 0}}},
        {"act 1 stage 4", 1, 4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {4, 0, 0}}, 2},
        {"act 2 stage 6",
         2,
         6,
         {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}},
         3},
        {"act 3 stage 9",
         3,
         9,
         {{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 0, 0}},
         3},
    };
}

// The figures of a comparison: boards and moves played, what each side paid, what the board cleared, and the moves
// on which the model differed.
struct sAgreement
{
    UInt boards = 0;
    UInt moves = 0;
    UInt payDiffers = 0;
    UInt barDiffers = 0;
    UInt gridDiffers = 0;
    UInt clearedDiffers = 0;
    UInt differs = 0;
    // Of those, the moves on which the two parted only on which lock a key opened: on the first pass on which they
    // part, each had paid the same and lies with as many locks.
    UInt keyParts = 0;
    // The moves on which they parted on a key and the lock nearest to it that went in the same pass: the first pass
    // on which they part is one in which the model raced a key and its lock, and the two lie with as many locks but
    // for one a race may have opened or spared.
    UInt raceParts = 0;
    // The moves on which they parted only in the bar, where a crystal opened a socket: the board's bar took at most
    // what the model's held back at that socket.
    UInt barParts = 0;
    // The moves on which the model paid more, and less, than the board.
    UInt modelMore = 0;
    UInt modelLess = 0;
    Long realPaid = 0;
    Long modelPaid = 0;
    sClearedCount realCleared;

    void add(const sAgreement& other)
    {
        boards += other.boards;
        moves += other.moves;
        payDiffers += other.payDiffers;
        barDiffers += other.barDiffers;
        gridDiffers += other.gridDiffers;
        clearedDiffers += other.clearedDiffers;
        differs += other.differs;
        keyParts += other.keyParts;
        raceParts += other.raceParts;
        barParts += other.barParts;
        modelMore += other.modelMore;
        modelLess += other.modelLess;
        realPaid += other.realPaid;
        modelPaid += other.modelPaid;
        realCleared.add(other.realCleared);
    }

    String text() const
    {
        return std::to_string(boards) + " boards, " + std::to_string(moves) + " moves: the board paid " +
               std::to_string(realPaid) + ", the model " + std::to_string(modelPaid) + "; the board cleared " +
               realCleared.text() + "; the model differed on " + std::to_string(differs) + " moves (in pay on " +
               std::to_string(payDiffers) + ", in the bar on " + std::to_string(barDiffers) +
               ", in what was cleared on " + std::to_string(clearedDiffers) + ", in the grid on " +
               std::to_string(gridDiffers) + "), of which " + std::to_string(keyParts) +
               " parted on which lock a key opened, " + std::to_string(raceParts) +
               " on a key and its lock that went in the same pass and " + std::to_string(barParts) +
               " only in the bar a crystal opened; the model paid more on " + std::to_string(modelMore) +
               " moves, less on " + std::to_string(modelLess);
    }
};

// The level screen, keeping each score given as well.
class cScoreListGame : public cCountingGame
{
public:
    using cCountingGame::cCountingGame;
    void addScore(const Long& value) override
    {
        scores.push_back(value);
        cCountingGame::addScore(value);
    }
    std::vector<Long> scores;
};

class GreedyLevelBoardTest : public cBoardWorld
{
protected:
    void SetUp() override
    {
        Engine::srand(1);
        cBoard::itemFactory = &SpecialItems::makePrototype;
        cBoard::prizeFactory = &makePrize;
        world.writeGeneratedData();
        start(false);
    }
    void TearDown() override
    {
        drop();
        cBoard::prizeFactory = nullptr;
        cBoardWorld::TearDown();
    }

    void drop()
    {
        board = nullptr;
        game = nullptr;
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
    }

    // A new level's board for the case: the player owns its items and stands at its stage, at the act's lowest
    // difficulty; the progress bar's aim is out of reach (no move ends the level) and its sockets are the stage's.
    void makeLevel(const sLevelCase& level)
    {
        drop();
        player.reset();
        player = std::make_unique<cPlayer>(u"Tester");
        for (const auto& [colour, item, step] : level.owns)
        {
            player->setItemAvailable(colour, item, true);
            player->setItemUpgrade(colour, item, step);
        }
        if (!balance)
            balance = std::make_unique<cBalance>();
        player->setCurrentAct(level.act);
        player->setCurrentStage(level.stage);
        player->setDifficulty(UInt(balance->getActData(level.act).minDifficulty));
        parent = std::make_unique<cView>(nullptr);
        if (!effects && withEffects)
            effects = std::make_unique<cEffectsManager>();
        board = new cBoard(parent.get());
        matchingAllowed = true;
        game = scoreList = new cScoreListGame(parent.get());
        // The level screen's own step (its time bar, its counters) has no part here; its bar takes the score.
        game->disable();
        // The frame driver walks the board, its pieces and the effects on them as the level's screen is walked.
        parent->show();
        parent->enable();
        board->show();
        board->enable();
        cProgressBar* bar = game->getProgressBar();
        bar->setAim(1.0e9f);
        bar->pullAllCrystals();
        sockets.clear();
        for (Float at : balance->getCrystals())
        {
            sockets.push_back(at * Float(balance->getCurrentWinScores()));
            bar->putCrystal(sockets.back());
        }
    }

    // One frame of the level as it plays: every piece's step, the falls, the match pass (when asked), the collector
    // and the refill, the end of frame. The pieces the refill brings in are added to their columns' lists.
    void playFrame(DEALT& dealt, Bool matchPass)
    {
        timer->step = 1.0f / 60;
        logic->process();
        board->fall();
        if (matchPass)
            board->processMatches();
        cMatcher::getInstance()->matchAll();
        std::set<iBoardItem*> before(boardItems.begin(), boardItems.end());
        board->fill();
        for (iBoardItem* item : boardItems)
            if (before.count(item) == 0 && item->basic().getCell() != nullptr)
            {
                const cBasicItem& piece = item->basic();
                dealt[piece.getCell()->getColumn()].push_back(
                    {piece.getColor(), piece.getLevel(), piece.getPrize(), piece.getBlock()});
            }
        cScavenger::freeAll();
    }

    // Whether the board rests: its own test, and no crystal or key is still on its way.
    Bool rests() const
    {
        if (!board->isAtRest())
            return false;
        const cProgressBar* bar = game->getProgressBar();
        if (bar->getOpenedCrystals() + bar->getCrystalsLeft() != sockets.size())
            return false;
        for (iBoardItem* item : boardItems)
            if (item->basic().getBlock() == Block_Locked && item->basic().isKeyClaimed())
                return false;
        return true;
    }

    // Whether a line on the board is ready for the match pass.
    Bool lineReady() const
    {
        for (cBasicCell* cell : board->getCells())
            if (cell->getItem() != nullptr && cell->getItem()->checkMatch(nullptr))
                return true;
        return false;
    }

    // A pass of a move as the board came to rest after it: what the move paid so far and the grid; on the model's
    // side, the keys it raced with their locks and what its bar held back at a socket a crystal of the pass opened.
    struct sPass
    {
        Long paid = 0;
        String grid;
        UInt keyRaces = 0;
        Float heldBack = 0;
    };

    // Frames until the board rests with no line ready, at most a minute of them; the pieces dealt meanwhile, by
    // column. In passes the match pass runs only on a resting board, once each time, so that each pass of the
    // board takes what the model's pass takes: what the last pass and its refill lined up, all at once; the board
    // at each rest is added to the passes given.
    DEALT playOut(Bool inPasses, std::vector<sPass>* passes = nullptr)
    {
        DEALT dealt(board->getCols());
        const Long from = game->score;
        Bool matchPass = !inPasses;
        for (Int i = 0; i < 3600; ++i)
        {
            playFrame(dealt, matchPass);
            const Bool resting = rests();
            if (resting && inPasses && passes != nullptr)
                passes->push_back({game->score - from, text()});
            if (resting && !lineReady())
                return dealt;
            matchPass = !inPasses || resting;
        }
        ADD_FAILURE() << "the board did not come to rest:\n" << text();
        return dealt;
    }

    // The first grid: the board's own random fill, settled.
    void deal(UInt specials)
    {
        board->fillRandom(true);
        playOut(false);
        // Pieces of the owned special items (levels 1 and 2) in place of plain ones of their colour.
        for (UInt placed = 0, tries = 0; placed < specials && tries < 100; ++tries)
        {
            // The row is drawn before the column, in their own statements: the order of a call's arguments is
            // the compiler's choice, and the boards must be the same from every build.
            const UInt row = cGreedyLevel::randomIndex(board->getRows());
            const UInt column = cGreedyLevel::randomIndex(board->getCols());
            cItem* piece = at(column, row);
            const UInt level = 1 + cGreedyLevel::randomIndex(2);
            if (piece == nullptr || piece->getLevel() != 0 || piece->getBlock() != Block_Free ||
                !board->isItemAvailable(piece->getColor(), eItemLevel(level)))
                continue;
            piece->replaceBy(piece->getColor(), eItemLevel(level), piece->getPrize(), Block_Free);
            ++placed;
        }
        playOut(false);
    }

    // The model's grid, combo and bar made the real board's.
    void copyInto(cGreedyLevel& model) const
    {
        cCellTable& table = model.table();
        table.clearAll();
        table.generateTable(board->getCols(), board->getRows());
        copyGrid(*board, table);
        const cMatcher* matcher = cMatcher::getInstance();
        model.setCombo(matcher->getComboColor(), matcher->getComboCount());
        cGreedyLevel::sBar& bar = model.bar();
        bar.aim = game->getProgressBar()->getAim();
        bar.value = game->getProgressBar()->getProgress();
        bar.closed.assign(sockets.end() - game->getCrystalsLeft(), sockets.end());
    }

    static void copyGrid(const cCellTable& from, cCellTable& to)
    {
        for (UInt c = 0; c < from.getColumns(); ++c)
            for (UInt r = 0; r < from.getRows(); ++r)
                if (const cBasicItem* item = from.getCell(c, r)->getItem())
                {
                    cBasicItem* record = cGreedyLevel::copyRecord(*item);
                    record->setCell(to.getCell(c, r));
                    to.getCell(c, r)->setItem(record);
                }
    }

    // Plays the levels' boards on both sides, each for a number of moves or until the hand finds none, the board in
    // passes or as the game plays it; the figures, and an account of each move on which the model differed other
    // than on which lock a key opened.
    sAgreement compare(const std::vector<sLevelCase>& levels, UInt boards, UInt moves, Bool inPasses,
                       std::vector<String>& differing)
    {
        sAgreement figures;
        for (const sLevelCase& level : levels)
            for (UInt seed = 1; seed <= boards; ++seed)
            {
                makeLevel(level);
                Engine::srand(seed * 7717u + level.act * 101u + level.stage);
                deal(level.specials);
                cGreedyLevel model(*balance, *cMatcher::getInstance(), *player);
                ++figures.boards;
                for (UInt move = 0; move < moves; ++move)
                    if (!compareMove(model, inPasses,
                                     String(level.name) + ", board " + std::to_string(seed) + ", move " +
                                         std::to_string(move + 1),
                                     figures, differing))
                        break;
            }
        return figures;
    }

    // The hand's next move on both sides, compared and added to the figures; false when the hand finds none.
    Bool compareMove(cGreedyLevel& model, Bool inPasses, const String& name, sAgreement& figures,
                     std::vector<String>& differing)
    {
        copyInto(model);
        cCellTable before;
        before.generateTable(board->getCols(), board->getRows());
        copyGrid(*board, before);
        UInt c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        if (!model.choose(c1, r1, c2, r2))
            return false;
        const String swap = "(" + std::to_string(c1) + "," + std::to_string(r1) + ")-(" + std::to_string(c2) + "," +
                            std::to_string(r2) + ")";
        const String grid = text();

        const Long scoreBefore = game->score;
        scoreList->scores.clear();
        // A frog trades places only with its jumps' targets: its neighbour is the one that moves onto it.
        const Bool forward = at(c1, r1)->interchange(*at(c2, r2));
        if (!forward && !at(c2, r2)->interchange(*at(c1, r1)))
        {
            ADD_FAILURE() << name << ": the board refuses the swap " << swap << " of\n" << grid;
            return false;
        }
        std::vector<sPass> realPasses;
        const DEALT dealt = playOut(inPasses, &realPasses);
        const Long realPaid = game->score - scoreBefore;
        const sClearedCount realCleared = cleared(before, dealt, *board);

        DEALT given = dealt;
        std::vector<sPass> modelPasses;
        model.dealFrom(&given);
        model.afterPass = [&](const cGreedyLevel::sPassReport& pass) {
            modelPasses.push_back({pass.paid, TextGrid::toText(model.table()), pass.keyRaces, pass.heldBack});
        };
        const Long modelPaid = forward ? model.move(c1, r1, c2, r2) : model.move(c2, r2, c1, r1);
        model.afterPass = nullptr;
        model.dealFrom(nullptr);
        DEALT used = dealt;
        for (UInt c = 0; c < used.size(); ++c)
            used[c].resize(used[c].size() - given[c].size());
        const sClearedCount modelCleared = cleared(before, used, model.table());

        const Float realBar = game->getProgressBar()->getProgress();
        const String realGrid = text();
        const String modelGrid = TextGrid::toText(model.table());
        ++figures.moves;
        figures.realPaid += realPaid;
        figures.modelPaid += modelPaid;
        figures.realCleared.add(realCleared);
        const Bool payDiffers = realPaid != modelPaid;
        const Bool barDiffers = realBar != model.bar().value;
        const Bool gridDiffers = realGrid != modelGrid;
        const Bool clearedDiffers = !(realCleared == modelCleared);
        figures.payDiffers += payDiffers ? 1 : 0;
        figures.modelMore += modelPaid > realPaid ? 1 : 0;
        figures.modelLess += modelPaid < realPaid ? 1 : 0;
        figures.barDiffers += barDiffers ? 1 : 0;
        figures.gridDiffers += gridDiffers ? 1 : 0;
        figures.clearedDiffers += clearedDiffers ? 1 : 0;
        if (!payDiffers && !barDiffers && !gridDiffers && !clearedDiffers)
            return true;
        ++figures.differs;
        // The first pass on which the two part, after the grid both started from.
        Bool keyPart = false;
        Bool racePart = false;
        String account = name + ": swap " + swap + " of\n" + grid + "\nthe board paid " + std::to_string(realPaid) +
                         " (bar " + std::to_string(Long(realBar)) + ", cleared " + realCleared.text() +
                         "), the model " + std::to_string(modelPaid) + " (bar " +
                         std::to_string(Long(model.bar().value)) + ", cleared " + modelCleared.text() + ")";
        for (size_t p = 0; p < std::max(realPasses.size(), modelPasses.size()); ++p)
        {
            const sPass real = p < realPasses.size() ? realPasses[p] : sPass{-1, "(none)"};
            const sPass made = p < modelPasses.size() ? modelPasses[p] : sPass{-1, "(none)"};
            if (real.paid == made.paid && real.grid == made.grid)
                continue;
            keyPart = real.paid == made.paid && locks(real.grid) == locks(made.grid);
            const Long lockScore = Long(balance->getUnblockScore(Block_Locked));
            racePart = !keyPart && made.keyRaces > 0 &&
                       std::abs(locks(real.grid) - locks(made.grid)) <= Long(made.keyRaces) &&
                       std::abs(real.paid - made.paid) <= Long(made.keyRaces) * lockScore &&
                       (real.paid - made.paid) % lockScore == 0;
            account += "\npass " + std::to_string(p + 1) + ": the board had paid " + std::to_string(real.paid) +
                       " and rests as\n" + real.grid + "\nthe model had paid " + std::to_string(made.paid) +
                       " and rests as\n" + made.grid;
            break;
        }
        String scores;
        for (Long each : scoreList->scores)
            scores += " " + std::to_string(each);
        // Where no pass parts them, only the bar can: a crystal that the board took before the pass's other pieces.
        Float heldBack = 0;
        for (const sPass& made : modelPasses)
            heldBack += made.heldBack;
        const Bool barPart = !payDiffers && !gridDiffers && !clearedDiffers && realBar > model.bar().value &&
                             realBar - model.bar().value <= heldBack + 0.5f;
        if (keyPart)
            ++figures.keyParts;
        else if (racePart)
            ++figures.raceParts;
        else if (barPart)
            ++figures.barParts;
        else
            differing.push_back(account + "\nthe board's scores:" + scores);
        return true;
    }

    // The locks of a grid written as text.
    static Long locks(const String& grid) { return Long(std::count(grid.begin(), grid.end(), 'L')); }

    // Set before the first level: the effect cache over the shipped effects, as the game has it.
    Bool withEffects = true;
    std::vector<Float> sockets;
    cScoreListGame* scoreList = nullptr;
};

// Played in passes without the effects' times, every move pays the same on both sides, and they rest on the same
// grid, but where two locks lie as near to a key, or a key and the lock it would fly to go in the same instant: the
// board then takes the piece it made first, which the model does not know. Such a move parts the two on which lock
// the key opened, nothing else, and what follows on the two grids is no longer compared.
TEST_F(GreedyLevelBoardTest, EachMovePaysOnTheModelWhatItPaysOnTheBoard)
{
    withEffects = false;
    std::vector<String> differing;
    const sAgreement figures = compare(storyLevels(), 3, 15, true, differing);
    std::printf("in passes, without the effects: %s\n", figures.text().c_str());
    String accounts;
    for (const String& account : differing)
        accounts += "\n" + account;
    EXPECT_GT(figures.moves, 150u);
    EXPECT_TRUE(differing.empty()) << figures.text() << accounts;
}

// As the game plays (the effects, the match pass every frame), the moves' cascades part now and then: on the board
// a line is taken as soon as its pieces rest (a piece that enters a column emptied first can line up with pieces of
// the next column that have not yet fallen), a match waits while a bomb shakes the board and a crystal or a key
// arrives after its flight, where the model takes what a pass lined up all at once. What the moves pay in all stays
// within a tenth (a move or two of the tuning's levels); each level's figures are printed, with the moves on which
// the model paid more and less than the board.
TEST_F(GreedyLevelBoardTest, TheMovesPayOnTheModelWhatTheyPayInTheGame)
{
    sAgreement figures;
    for (const sLevelCase& level : storyLevels())
    {
        std::vector<String> differing;
        const sAgreement played = compare({level}, 3, 15, false, differing);
        std::printf("as the game plays, %s: %s\n", level.name, played.text().c_str());
        figures.add(played);
    }
    std::printf("as the game plays: %s\n", figures.text().c_str());
    EXPECT_GT(figures.moves, 150u);
    EXPECT_LE(10 * std::abs(figures.modelPaid - figures.realPaid), figures.realPaid) << figures.text();
}

} // namespace
