// A small program for the drag and bomb end-to-end run: the real engine over SDL and OpenGL makes the level screen
// and the board from the shipped files on a seeded level of the story's last stage (whose aim lies far), for a
// player who owns the bomb. The script plays with the real pointer through xdotool; the probe watches the board
// every frame and reads the presented frames back.
//
// Rest 1: the probe picks two neighbouring plain pieces whose exchange lines up the one moved onto the other's cell
// and leaves the other (the partner) where nothing above a cleared cell can move it, and prints
//   "grid N" and eight rows of colour digits ('*' for a special, a blocker or a piece with a prize),
//   "score N S", "aim N AIM PROGRESS", "drag N X1 Y1 X2 Y2": the window points of the piece to press and of its
//   neighbour, "idle N".
// The script presses the first piece, drags the pointer onto the neighbour in small steps and lets go. From the frame
// the two pieces took each other's cells on, the probe reads every presented frame back until it has seen the
// pressed piece's colour on the neighbour's cell and the partner's on the pressed piece's cell (the drawn pieces
// trail their cells by a frame or two), and prints "swapped A B". At rest 2 the score has risen, one move was used,
// every plain cell's centre shows its item's colour, and "partner N stays" (or "moved", when a match of the refill
// took it away) tells whether the partner still stands on its new cell; the probe puts a bomb into a cell near a side
// whose eight neighbours are plain pieces and where it lines nothing up.
// Rest 3: it keeps the presented frame and prints "grid", "score", "bomb N X Y" (the bomb's window point) and
// "idle N". The script clicks the bomb twice: the first click selects it, the second press arms it and its release
// fires it ("fired": a move used). The bomb's match takes it off its cell ("exploding"); once the nine cells of its
// pattern are all empty ("cleared") the frame two frames later shows none of them as it was, while the board's far
// edge column, shaken by the blast's wave, still shows its pieces' colours: "exploded CHANGED KEPT". At rest 4 (the
// board may be finishing: the blast may reach the level's aim) the score has risen, at least the eight pieces round
// the bomb scored one by one ("hits N"), and the bomb used exactly one move.
// Last it prints "result passed" or "result failed" (one "FAIL ..." line per fault) once the script, done reading
// the screen, left a file "done" in the current folder.
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/e2e/support/levelScreenProbe.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr UInt seed = 11;
constexpr Int framesAtRest = 30;
constexpr Float lastSecond = 120;
// How long after the pieces took each other's cells the frames may take to show them there.
constexpr Float swapSeconds = 0.5f;

// The level screen, counting the moves used and the score handed to it.
class cProbeGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override
    {
        ++steps;
        cGame::decStep();
    }
    void addScore(const Long& score) override
    {
        ++scores;
        cGame::addScore(score);
    }
    void finishGame() override
    {
        std::printf("finishing at %.0f of %.0f\n", getProgressBar()->getProgress(), getProgressBar()->getAim());
        cGame::finishGame();
    }
    Int steps = 0;
    Int scores = 0;
};

struct sCellPoint
{
    Int column = -1;
    Int row = -1;
};

cView* g_root = nullptr;
cProbeGame* g_game = nullptr;
Int g_failures = 0;
Float g_seconds = 0;
Int g_restFrames = 0;
Int g_rests = 0;
Long g_score = 0;

// The drag: the pressed piece, its neighbour (the partner) and their cells.
sCellPoint g_from, g_to;
const void* g_pressed = nullptr;
const void* g_partner = nullptr;
Int g_pressedColour = -1, g_partnerColour = -1;
Bool g_swapSeen = false;
Bool g_seenOnFrom = false, g_seenOnTo = false;
Float g_swapSeconds = 0;

// The bomb, its cell and the frame before it fired; what the blast has done so far: the move used, the bomb off its
// cell, the frames since its pattern's cells were all empty (or since it left, while they are not), the scores.
cBombItem* g_bomb = nullptr;
sCellPoint g_bombCell;
sFrame g_beforeBomb;
Bool g_fired = false;
Bool g_exploding = false;
Int g_emptyFrames = 0;
Int g_explodingFrames = 0;
Int g_scoresAtFire = 0;
Bool g_explosionRead = false;

constexpr UInt itemColours[6] = {0xEA2929, 0xFF8A1C, 0xFFEA29, 0x37CF45, 0x376EFF, 0xA545EA};

void fail(const std::string& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

void finish()
{
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

// The item colour a pixel shows, or -1 when it is none of them.
Int colourOf(UInt rgb)
{
    Int best = -1, bestDistance = 0;
    for (Int i = 0; i < 6; ++i)
    {
        const UInt k = itemColours[i];
        Int distance = 0;
        for (Int shift : {16, 8, 0})
            distance += std::abs(Int((rgb >> shift) & 0xFF) - Int((k >> shift) & 0xFF));
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return bestDistance <= 120 ? best : -1;
}

cCell* cellAt(cBoard* board, sCellPoint at)
{
    if (at.column < 0 || at.row < 0)
        return nullptr;
    return dynamic_cast<cCell*>(board->getCell(UInt(at.column), UInt(at.row)));
}

cItem* itemAt(cBoard* board, Int column, Int row)
{
    cCell* cell = cellAt(board, sCellPoint{column, row});
    return cell != nullptr ? dynamic_cast<cItem*>(cell->getItem()) : nullptr;
}

Bool plain(const cItem* item)
{
    return item != nullptr && item->getBlock() == Block_Free && item->getPrize() == Prize_None && item->getLevel() == 0;
}

// Playing (or, after the bomb, finishing: its score may reach the level's aim), nothing selected, no match pending,
// every cell holding an idle item.
Bool atRest(cBoard* board)
{
    const Bool flowing = board->isPlaying() || (g_rests == 3 && board->isFinishing());
    if (!flowing || board->getSelectedItem() != nullptr || !cMatcher::getInstance()->getMatches().empty())
        return false;
    for (cBasicCell* cell : board->getCells())
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        if (item == nullptr || !item->isIdle() || item->isMoving() || item->isInterchanging())
            return false;
    }
    return true;
}

// The colours of the plain pieces, -1 elsewhere; [row][column].
using tColours = std::vector<std::vector<Int>>;

tColours colours(cBoard* board)
{
    tColours result(board->getRows(), std::vector<Int>(board->getCols(), -1));
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
            if (cItem* item = itemAt(board, Int(c), Int(r)); plain(item))
                result[r][c] = item->getColor();
    return result;
}

Int colourAt(const tColours& grid, Int column, Int row)
{
    if (row < 0 || column < 0 || row >= Int(grid.size()) || column >= Int(grid[0].size()))
        return -2;
    return grid[row][column];
}

// Whether the cell's colour lines up three or more along its row or its column.
Bool linesUp(const tColours& grid, Int column, Int row)
{
    const Int k = colourAt(grid, column, row);
    if (k < 0)
        return false;
    auto run = [&](Int dc, Int dr) {
        Int n = 0;
        for (Int c = column + dc, r = row + dr; colourAt(grid, c, r) == k; c += dc, r += dr)
            ++n;
        return n;
    };
    return run(-1, 0) + run(1, 0) + 1 >= 3 || run(0, -1) + run(0, 1) + 1 >= 3;
}

// The cells of the lines through the cell, as the match would clear them.
std::vector<sCellPoint> lineCells(const tColours& grid, Int column, Int row)
{
    std::vector<sCellPoint> cells;
    const Int k = colourAt(grid, column, row);
    for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}})
    {
        std::vector<sCellPoint> line{{column, row}};
        for (Int c = column - dc, r = row - dr; colourAt(grid, c, r) == k; c -= dc, r -= dr)
            line.push_back({c, r});
        for (Int c = column + dc, r = row + dr; colourAt(grid, c, r) == k; c += dc, r += dr)
            line.push_back({c, r});
        if (line.size() >= 3)
            cells.insert(cells.end(), line.begin(), line.end());
    }
    return cells;
}

Bool anyLine(const tColours& grid)
{
    for (Int r = 0; r < Int(grid.size()); ++r)
        for (Int c = 0; c < Int(grid[0].size()); ++c)
            if (linesUp(grid, c, r))
                return true;
    return false;
}

// A drag of one plain piece onto a plain neighbour that lines up the pressed piece on its new cell and nothing
// through the partner, where no cleared cell lies below the partner's new cell in its column.
Bool chooseDrag(cBoard* board)
{
    const tColours grid = colours(board);
    const Int rows = Int(grid.size()), cols = Int(grid[0].size());
    for (Int r = 0; r < rows; ++r)
        for (Int c = 0; c < cols; ++c)
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}})
            {
                const Int c2 = c + dc, r2 = r + dr;
                if (colourAt(grid, c, r) < 0 || colourAt(grid, c2, r2) < 0 || grid[r][c] == grid[r2][c2])
                    continue;
                tColours swapped = grid;
                std::swap(swapped[r][c], swapped[r2][c2]);
                if (!linesUp(swapped, c2, r2) || linesUp(swapped, c, r))
                    continue;
                Bool partnerStays = true;
                for (const sCellPoint& cleared : lineCells(swapped, c2, r2))
                    if (cleared.column == c && cleared.row > r)
                        partnerStays = false;
                if (!partnerStays)
                    continue;
                g_from = {c, r};
                g_to = {c2, r2};
                g_pressed = itemAt(board, c, r);
                g_partner = itemAt(board, c2, r2);
                g_pressedColour = grid[r][c];
                g_partnerColour = grid[r2][c2];
                return true;
            }
    return false;
}

// The bomb in a cell one or two cells from the left or right edge (so the far edge's column lies five or six cells
// away) whose eight neighbours are plain pieces, where its colour lines nothing up, away from the dragged cell.
Bool placeBomb(cBoard* board)
{
    const tColours grid = colours(board);
    const Int rows = Int(grid.size()), cols = Int(grid[0].size());
    for (Int r = 1; r < rows - 1; ++r)
        for (Int c : {1, cols - 2, 2, cols - 3})
        {
            Bool neighbours = true;
            for (Int dr = -1; dr <= 1; ++dr)
                for (Int dc = -1; dc <= 1; ++dc)
                    neighbours = neighbours && colourAt(grid, c + dc, r + dr) >= 0;
            tColours withBomb = grid;
            withBomb[r][c] = eItemColor(4);
            if (!neighbours || anyLine(withBomb) || (c == g_from.column && r == g_from.row))
                continue;
            cCell* cell = cellAt(board, {c, r});
            iBoardItem* made = board->createItem(eItemColor(4), eItemLevel(2), Prize_None, Block_Free);
            g_bomb = made != nullptr ? dynamic_cast<cBombItem*>(&made->control()) : nullptr;
            if (g_bomb == nullptr)
            {
                fail("the board made no bomb");
                return false;
            }
            if (auto* old = dynamic_cast<cItem*>(cell->getItem()))
                old->release();
            board->fillCell(cell, made);
            g_bombCell = {c, r};
            return true;
        }
    fail("no cell for the bomb");
    return false;
}

void printRest(cBoard* board)
{
    std::printf("grid %d\n", g_rests);
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        std::string text;
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, Int(c), Int(r));
            text += item == nullptr ? '.' : plain(item) ? char('0' + item->getColor()) : '*';
        }
        std::printf("%s\n", text.c_str());
    }
    std::printf("score %d %lld\n", g_rests, static_cast<long long>(g_game->getScore()));
    std::printf("aim %d %.0f %.0f\n", g_rests, g_game->getProgressBar()->getAim(),
                g_game->getProgressBar()->getProgress());
}

Vector2 centre(cBoard* board, sCellPoint at)
{
    return cellAt(board, at)->getPosition();
}

// The colour shown at the cell's centre (the middle of a 5 x 5 patch that agrees), or -1.
Int shownColour(const sFrame& frame, cBoard* board, sCellPoint at)
{
    const Vector2 p = centre(board, at);
    return colourOf(frame.rgb(Int(p.x), Int(p.y)));
}

// Every plain cell's centre shows its item's colour; the count of those that do not.
Int wrongCells(cBoard* board, const sFrame& frame)
{
    Int wrong = 0;
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, Int(c), Int(r));
            if (plain(item) && shownColour(frame, board, {Int(c), Int(r)}) != item->getColor())
                ++wrong;
        }
    return wrong;
}

// From the frame the two pieces took each other's cells on, until the pressed piece's match clears it: each frame
// read back shows at each cell's centre the colour it shows; the swap is seen once the neighbour's cell showed the
// pressed piece's colour and the pressed piece's cell the partner's.
void watchSwap(cBoard* board, Float dt)
{
    if (g_swapSeen || g_swapSeconds > swapSeconds)
        return;
    if (g_swapSeconds == 0)
    {
        cItem* atFrom = itemAt(board, g_from.column, g_from.row);
        cItem* atTo = itemAt(board, g_to.column, g_to.row);
        if (atFrom != g_partner || atTo != g_pressed)
            return;
    }
    g_swapSeconds += dt;
    const sFrame frame = readPresentedFrame();
    if (frame.empty())
    {
        fail("no frame read back at the swap");
        g_swapSeconds = swapSeconds + 1;
        return;
    }
    const Int onFrom = shownColour(frame, board, g_from), onTo = shownColour(frame, board, g_to);
    g_seenOnFrom = g_seenOnFrom || onFrom == g_partnerColour;
    g_seenOnTo = g_seenOnTo || onTo == g_pressedColour;
    if (g_seenOnFrom && g_seenOnTo)
    {
        g_swapSeen = true;
        savePresentedFrame("DRAGBOMB_PROBE_SWAP_FRAME");
        std::printf("swapped %d %d\n", onFrom, onTo);
        std::fflush(stdout);
    }
    else if (g_swapSeconds > swapSeconds)
        fail(std::string("the frames never showed ") + (g_seenOnTo
                                                            ? "the partner's colour on the pressed piece's cell"
                                                            : "the pressed piece's colour on the neighbour's cell"));
}

// The cells the bomb's pattern covers, the bomb's own first.
std::vector<sCellPoint> patternCells()
{
    std::vector<sCellPoint> cells{g_bombCell};
    for (Int dr = -1; dr <= 1; ++dr)
        for (Int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0)
                cells.push_back({g_bombCell.column + dc, g_bombCell.row + dr});
    return cells;
}

// The board's edge column farther from the bomb: the blast's wave barely moves its pieces, nothing falls there.
Int farColumn(cBoard* board)
{
    return g_bombCell.column >= Int(board->getCols()) / 2 ? 0 : Int(board->getCols()) - 1;
}

void watchBomb(cBoard* board)
{
    if (!g_fired)
    {
        if (g_game->steps < 2)
            return;
        g_fired = true;
        g_scoresAtFire = g_game->scores;
        std::printf("fired\n");
        std::fflush(stdout);
    }
    // The bomb's match runs first; its destroy, which leaves the cell empty, sets off the explosion.
    if (!g_exploding)
    {
        if (cellAt(board, g_bombCell)->getItem() == static_cast<cBasicItem*>(g_bomb))
            return;
        g_exploding = true;
        std::printf("exploding\n");
        std::fflush(stdout);
        return;
    }
    // Every cell of the pattern empty at once: the explosion has hit them all. The frame two frames later shows it.
    if (g_emptyFrames == 0)
    {
        if (++g_explodingFrames > 180)
        {
            fail("the explosion never emptied its pattern's cells at once");
            g_explosionRead = true;
            return;
        }
        for (const sCellPoint& at : patternCells())
            if (cellAt(board, at)->getItem() != nullptr)
                return;
        std::printf("cleared\n");
        std::fflush(stdout);
    }
    ++g_emptyFrames;
    if (g_explosionRead || g_emptyFrames < 3)
        return;
    g_explosionRead = true;
    const sFrame frame = readPresentedFrame();
    if (frame.empty() || g_beforeBomb.empty())
    {
        fail("no frame read back at the explosion");
        return;
    }
    savePresentedFrame("DRAGBOMB_PROBE_BOMB_FRAME");
    Int changed = 0;
    for (const sCellPoint& at : patternCells())
    {
        const Vector2 p = centre(board, at);
        if (!sFrame::near(frame.rgb(Int(p.x), Int(p.y)), g_beforeBomb.rgb(Int(p.x), Int(p.y)), 40))
            ++changed;
    }
    // The far column's pieces, all of them, shaken by the blast's wave but in place: the explosion does not reach
    // them and nothing falls there.
    Int kept = 0;
    const Int column = farColumn(board);
    for (Int r = 0; r < Int(board->getRows()); ++r)
    {
        const Vector2 p = centre(board, {column, r});
        const Int before = colourOf(g_beforeBomb.rgb(Int(p.x), Int(p.y)));
        if (before < 0 || colourOf(frame.rgb(Int(p.x), Int(p.y))) == before)
            ++kept;
    }
    std::printf("exploded %d %d\n", changed, kept);
    std::fflush(stdout);
    if (changed != 9)
        fail("only " + std::to_string(changed) + " of the 9 cells of the bomb's pattern changed");
    if (kept != Int(board->getRows()))
        fail("only " + std::to_string(kept) + " cells of the far column kept their look");
}

void everyFrame()
{
    cBoard* board = cBoard::getInstance();
    if (board == nullptr)
        return;
    const Float dt = cTimer::getInstance()->getFrameTime();
    g_seconds += dt;
    if (g_seconds > lastSecond)
    {
        fail(g_rests < 4 ? "the board did not come to rest " + std::to_string(g_rests + 1) + " times"
                         : std::string("the script did not finish"));
        std::printf("aim %.0f progress %.0f\n", g_game->getProgressBar()->getAim(),
                    g_game->getProgressBar()->getProgress());
        std::printf("state %d matches %zu selected %d\n", board->getState(),
                    cMatcher::getInstance()->getMatches().size(), board->getSelectedItem() != nullptr);
        for (cBasicCell* cell : board->getCells())
        {
            auto* item = dynamic_cast<cItem*>(cell->getItem());
            if (item == nullptr || !item->isIdle() || item->isMoving() || item->isInterchanging())
                std::printf("cell %u %u: %s\n", cell->getColumn(), cell->getRow(),
                            item == nullptr ? "empty" : item->_toString().c_str());
        }
        finish();
        return;
    }
    if (g_rests == 4)
    {
        if (std::filesystem::exists("done"))
            finish();
        return;
    }
    if (g_rests == 1)
        watchSwap(board, dt);
    if (g_rests == 3)
        watchBomb(board);
    // Each rest after the first waits for the script's move.
    const Bool moved =
        g_rests == 0 || (g_rests == 1 && g_game->steps >= 1) || (g_rests == 2) || (g_rests == 3 && g_explosionRead);
    if (!moved || !atRest(board))
    {
        g_restFrames = 0;
        return;
    }
    if (++g_restFrames != framesAtRest)
        return;
    g_restFrames = 0;
    ++g_rests;
    switch (g_rests)
    {
    case 1:
        printRest(board);
        if (!chooseDrag(board))
        {
            fail("no drag lines up one piece and leaves its partner");
            finish();
            return;
        }
        {
            const Vector2 a = centre(board, g_from), b = centre(board, g_to);
            std::printf("drag %d %d %d %d %d\n", g_rests, Int(a.x), Int(a.y), Int(b.x), Int(b.y));
        }
        break;
    case 2:
    {
        printRest(board);
        if (!g_swapSeen)
            fail("the two pieces were never seen in each other's cells");
        if (g_game->getScore() <= g_score)
            fail("the drag scored nothing");
        if (g_game->steps != 1)
            fail("the drag used " + std::to_string(g_game->steps) + " moves");
        // A later fall's match may take the partner away, which is no fault: the script then reads nothing there.
        std::printf("partner %d %s\n", g_rests,
                    itemAt(board, g_from.column, g_from.row) == g_partner ? "stays" : "moved");
        const sFrame frame = readPresentedFrame();
        const Int wrong = frame.empty() ? -1 : wrongCells(board, frame);
        std::printf("pixels %d %d wrong\n", g_rests, wrong);
        if (wrong != 0)
            fail("cells show other colours than their items");
        if (!placeBomb(board))
        {
            finish();
            return;
        }
        // The bomb is drawn and the board rests once more before the frame is kept.
        break;
    }
    case 3:
    {
        printRest(board);
        g_beforeBomb = readPresentedFrame();
        savePresentedFrame("DRAGBOMB_PROBE_FRAME");
        const Vector2 p = centre(board, g_bombCell);
        std::printf("bomb %d %d %d\n", g_rests, Int(p.x), Int(p.y));
        break;
    }
    case 4:
    {
        printRest(board);
        if (g_game->getScore() <= g_score)
            fail("the bomb scored nothing");
        if (g_game->steps != 2)
            fail("the bomb used " + std::to_string(g_game->steps - 1) + " moves");
        // Every piece the explosion hit scores alone.
        const Int scored = g_game->scores - g_scoresAtFire;
        std::printf("hits %d\n", scored);
        if (scored < 8)
            fail("only " + std::to_string(scored) + " pieces scored after the bomb fired");
        break;
    }
    default:
        break;
    }
    g_score = g_game->getScore();
    std::printf("idle %d\n", g_rests);
    std::fflush(stdout);
}

Bool start(void*)
{
    new cBalance();
    // A player who owns the bomb, so the board holds its prototype, on the last stage of the story, whose aim lies
    // far beyond a few moves.
    auto* player = new cPlayer(u"Tester");
    player->setItemAvailable(4, 2, true);
    player->setCurrentAct(3);
    player->setCurrentStage(11);
    new cEffectsManager();
    g_game = makeLevelScreen<cProbeGame>(g_root);
    new cBoard(g_game);
    Engine::srand(seed);
    g_game->startGame(false);
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    releaseLevelScreen(g_root);
    g_game = nullptr;
    return true;
}

} // namespace

int main()
{
    if (runProbe(&start, &release) != 0)
        return 1;
    return g_failures == 0 ? 0 : 1;
}
