// A small program for the level-up end-to-end run: the real engine over SDL and OpenGL makes the level screen and
// the board from the shipped files on a seeded level of the story's last stage, for a player who owns every colour
// and its first upgrade. Its frames last 1/60 s whatever the machine does, so what they show does not depend on
// its speed. The script plays with the real pointer through xdotool; the probe watches the board every frame and
// reads the presented frames back.
//
// Rest 1: the probe sets up a four in a row on the board's bottom row, a move away: three pieces of one colour and,
// above the gap, a fourth of it, where nothing else lines up before or after the move (the colour of a snake first).
// It prints "setup COLUMN COLOUR".
//
// Rest 2: it keeps the presented frame and prints "drag N X1 Y1 X2 Y2": the window points of the piece above the gap
// and of the gap's piece, then "idle N". The script presses the first, drags it onto the second and lets go.
//
// The piece that closes the row is the match's main item and comes back as its colour's special of the first upgrade,
// in the gap's cell: the probe prints "appeared" and turns the board's own match pass off, so that no cascade of the
// refill takes the special away before the board rests.
//
// Rest 3: the special is still in the gap's cell. The probe reads the frame back and counts the pale pixels of the
// band below the cell's centre, where the special carries its mark (a ring), and the same in the kept frame round the
// moved piece's cell (the plain piece of that colour): "upgraded N MARK PLAIN". The special is on screen when the
// first shows the mark and the second none.
//
// Last it prints "result passed" or "result failed" (one "FAIL ..." line per fault) once the script left a file "done"
// in the current folder.
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/e2e/support/levelScreenProbe.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr UInt seed = 7;
constexpr Int framesAtRest = 30;
// Frames of 1/60 s; the run gives up after this many seconds of them.
constexpr Float lastSecond = 150;

class cProbeGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override
    {
        ++steps;
        cGame::decStep();
    }
    Int steps = 0;
};

struct sCellPoint
{
    Int column = -1;
    Int row = -1;
};

cView* g_root = nullptr;
cProbeGame* g_game = nullptr;
cSteppedClock* g_clock = nullptr;
Int g_failures = 0;
Float g_seconds = 0;
Int g_restFrames = 0;
Int g_rests = 0;

// The set-up: the row's colour, the piece to move and the gap it closes.
Int g_colour = -1;
sCellPoint g_from, g_gap;
sFrame g_before;
Bool g_appeared = false;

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

cCell* cellAt(cBoard* board, sCellPoint at)
{
    return dynamic_cast<cCell*>(board->getCell(UInt(at.column), UInt(at.row)));
}

cItem* itemAt(cBoard* board, sCellPoint at)
{
    cCell* cell = cellAt(board, at);
    return cell != nullptr ? dynamic_cast<cItem*>(cell->getItem()) : nullptr;
}

Bool plain(const cItem* item)
{
    return item != nullptr && item->getBlock() == Block_Free && item->getPrize() == Prize_None && item->getLevel() == 0;
}

Bool atRest(cBoard* board)
{
    if (!board->isPlaying() || board->getSelectedItem() != nullptr || !cMatcher::getInstance()->getMatches().empty())
        return false;
    for (cBasicCell* cell : board->getCells())
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        if (item == nullptr || !item->isIdle() || item->isMoving() || item->isInterchanging())
            return false;
    }
    return true;
}

// The colours of the plain pieces, -1 elsewhere (a special, a blocker or a prize never lines up); [row][column].
using tColours = std::vector<std::vector<Int>>;

tColours colours(cBoard* board)
{
    tColours result(board->getRows(), std::vector<Int>(board->getCols(), -1));
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
            if (cItem* item = itemAt(board, {Int(c), Int(r)}); plain(item))
                result[r][c] = item->getColor();
    return result;
}

Int colourAt(const tColours& grid, Int column, Int row)
{
    if (row < 0 || column < 0 || row >= Int(grid.size()) || column >= Int(grid[0].size()))
        return -2;
    return grid[row][column];
}

// The number of cells that lie in a line of three or more of one colour.
Int linedCells(const tColours& grid)
{
    Int count = 0;
    for (Int r = 0; r < Int(grid.size()); ++r)
        for (Int c = 0; c < Int(grid[0].size()); ++c)
        {
            const Int k = colourAt(grid, c, r);
            if (k < 0)
                continue;
            auto run = [&](Int dc, Int dr) {
                Int n = 0;
                for (Int x = c + dc, y = r + dr; colourAt(grid, x, y) == k; x += dc, y += dr)
                    ++n;
                return n;
            };
            if (run(-1, 0) + run(1, 0) + 1 >= 3 || run(0, -1) + run(0, 1) + 1 >= 3)
                ++count;
        }
    return count;
}

// Four of a colour on the bottom row from `first`, the third missing and above it: the grid as it will be, and as
// it is after the move. Neither lines up anything else.
Bool trySetup(const tColours& grid, Int first, Int colour, Int other, tColours& laid)
{
    const Int bottom = Int(grid.size()) - 1;
    laid = grid;
    for (Int k = 0; k < 4; ++k)
        laid[bottom][first + k] = k == 2 ? other : colour;
    laid[bottom - 1][first + 2] = colour;
    if (linedCells(laid) != 0)
        return false;
    tColours moved = laid;
    std::swap(moved[bottom][first + 2], moved[bottom - 1][first + 2]);
    // Exactly the four of the row, and not five.
    return linedCells(moved) == 4 && colourAt(moved, first + 4, bottom) != colour &&
           colourAt(moved, first - 1, bottom) != colour;
}

Bool setUp(cBoard* board)
{
    const tColours grid = colours(board);
    std::vector<Int> order;
    for (Int k : {4, 5, 0, 1, 2, 3})
        for (Int available : board->getAvailableColors())
            if (available == k)
                order.push_back(k);
    const Int bottom = Int(grid.size()) - 1;
    for (Int colour : order)
        for (Int other : order)
            for (Int first = 0; other != colour && first + 4 <= Int(grid[0].size()); ++first)
            {
                tColours laid;
                if (!trySetup(grid, first, colour, other, laid))
                    continue;
                for (Int r = bottom - 1; r <= bottom; ++r)
                    for (Int c = first; c < first + 4; ++c)
                    {
                        if (laid[r][c] == grid[r][c])
                            continue;
                        cCell* cell = cellAt(board, {c, r});
                        if (auto* old = dynamic_cast<cItem*>(cell->getItem()))
                            old->release();
                        board->fillCell(
                            cell, board->createItem(eItemColor(laid[r][c]), eItemLevel(0), Prize_None, Block_Free));
                    }
                g_colour = colour;
                g_from = {first + 2, bottom - 1};
                g_gap = {first + 2, bottom};
                std::printf("setup %d %d\n", first, colour);
                return true;
            }
    return false;
}

// The board at a rest: a colour digit per plain piece, the colour's letter (a for 0 ...) for a special, '*' for a
// blocker or a prize, '.' for an empty cell.
void printGrid(cBoard* board)
{
    std::printf("grid %d\n", g_rests);
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        std::string text;
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            const cItem* item = itemAt(board, {Int(c), Int(r)});
            text += item == nullptr                                                    ? '.'
                    : plain(item)                                                      ? char('0' + item->getColor())
                    : item->getBlock() == Block_Free && item->getPrize() == Prize_None ? char('a' + item->getColor())
                                                                                       : '*';
        }
        std::printf("%s\n", text.c_str());
    }
}

Vector2 centre(cBoard* board, sCellPoint at)
{
    return cellAt(board, at)->getPosition();
}

// The pale pixels of the lower middle of a piece round a cell's centre: where the special of the first upgrade has
// its mark (a ring for a mouth) and a plain piece only its own colour. The eyes lie above that band.
Int markPixels(const sFrame& frame, Vector2 at)
{
    Int pale = 0;
    for (Int dy = 6; dy <= 22; ++dy)
        for (Int dx = -10; dx <= 10; ++dx)
        {
            const UInt rgb = frame.rgb(Int(at.x) + dx, Int(at.y) + dy);
            const Int r = Int((rgb >> 16) & 0xFF), g = Int((rgb >> 8) & 0xFF), b = Int(rgb & 0xFF);
            if (std::min({r, g, b}) >= 170 && std::max({r, g, b}) - std::min({r, g, b}) <= 70)
                ++pale;
        }
    return pale;
}

void everyFrame()
{
    cBoard* board = cBoard::getInstance();
    if (board == nullptr)
        return;
    g_seconds += cTimer::getInstance()->getFrameTime();
    if (g_seconds > lastSecond)
    {
        fail(g_rests < 3 ? "the board did not come to rest " + std::to_string(g_rests + 1) + " times"
                         : std::string("the script did not finish"));
        finish();
        return;
    }
    if (g_rests == 3)
    {
        if (std::filesystem::exists("done"))
            finish();
        return;
    }
    // Once the special is in its cell the board's own match pass stops, so that no cascade of the refill takes it
    // away before the board rests.
    if (g_rests == 2 && g_game->steps >= 1 && !g_appeared)
        if (cItem* item = itemAt(board, g_gap); item != nullptr && item->getLevel() == 1)
        {
            g_appeared = true;
            board->setMatchingEnable(false);
            std::printf("appeared\n");
            std::fflush(stdout);
        }
    const Bool moved = g_rests != 2 || g_game->steps >= 1;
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
        printGrid(board);
        if (!setUp(board))
        {
            fail("no four in a row could be set up on the bottom row");
            finish();
            return;
        }
        // The new pieces are drawn and the board rests once more before the frame is kept.
        break;
    case 2:
    {
        printGrid(board);
        g_before = readPresentedFrame();
        savePresentedFrame("LEVELUP_PROBE_BEFORE_FRAME");
        const Vector2 a = centre(board, g_from), b = centre(board, g_gap);
        std::printf("drag %d %d %d %d %d\n", g_rests, Int(a.x), Int(a.y), Int(b.x), Int(b.y));
        break;
    }
    case 3:
    {
        printGrid(board);
        if (g_game->steps != 1)
            fail("the drag used " + std::to_string(g_game->steps) + " moves");
        cItem* upgraded = itemAt(board, g_gap);
        if (upgraded == nullptr || upgraded->getColor() != g_colour || upgraded->getLevel() != 1)
        {
            fail("the gap's cell holds no special of colour " + std::to_string(g_colour) + " at the first upgrade" +
                 (upgraded != nullptr ? " but " + upgraded->_toString() : std::string()));
            break;
        }
        const sFrame after = readPresentedFrame();
        savePresentedFrame("LEVELUP_PROBE_AFTER_FRAME");
        if (after.empty() || g_before.empty())
        {
            fail("no frame read back");
            break;
        }
        // The special shows its mark where the plain piece that was moved showed none.
        const Int mark = markPixels(after, centre(board, g_gap));
        const Int plainMark = markPixels(g_before, centre(board, g_from));
        std::printf("upgraded %d %d %d\n", g_rests, mark, plainMark);
        if (mark < 6 || plainMark != 0)
            fail("the special's mark is not on screen (" + std::to_string(mark) + " pale pixels in its cell, " +
                 std::to_string(plainMark) + " in the plain piece's)");
        break;
    }
    default:
        break;
    }
    std::printf("idle %d\n", g_rests);
    std::fflush(stdout);
}

Bool start(void*)
{
    delete cTimer::getInstance();
    g_clock = new cSteppedClock(1.0f / 60);
    new cBalance();
    // A player who owns the first upgrade of every colour, on the last stage of the story, whose aim lies far beyond
    // a move.
    auto* player = new cPlayer(u"Tester");
    for (UInt colour = 0; colour < 6; ++colour)
        for (UInt level = 0; level < 2; ++level)
            player->setItemAvailable(colour, level, true);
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
