// A small program for the electro snake's end-to-end run: the real engine over SDL and OpenGL makes the level screen
// and the board from the shipped files, as the board's run does. Once the seeded level rests, the probe lays the
// board out anew so that nothing matches (colours 0, 1, 2 and 4 only), puts an electro snake, made from the shipped
// "item51.xml", on cell (2, 3) and pieces of colours 3 and 5 on the two cells to its right, and prints:
//   "snake X Y", "first X Y", "second X Y": the window points of the snake and of the two pieces, then "ready".
// The script presses on the snake, drags over the two pieces and holds. Once the snake stands on both with the
// board darkened round its path, the probe reads the presented frame back and prints "lit L dark D": the mean
// brightness of the cells the snake can reach and of the others; then "drag read". The script lets go. When the
// match has run and the board rests again the probe prints "steps N" (the moves the level counted), "score S" and
// "result passed" or "result failed" (one "FAIL ..." line per fault).
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "src/Common/cBalance.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "tests/e2e/support/levelScreenProbe.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr UInt seed = 7;
constexpr Int framesAtRest = 30;
constexpr Float lastSecond = 90;
constexpr UInt snakeColumn = 2, snakeRow = 3;

// The level screen, counting the moves it is told of.
class cCountingGame : public cGame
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

cView* g_root = nullptr;
cCountingGame* g_game = nullptr;
iBoardItem* g_prototype = nullptr;
cElectroSnakeItem* g_snake = nullptr;
Int g_failures = 0;
Int g_phase = 0;
Int g_restFrames = 0;
Int g_dragFrames = 0;
Float g_seconds = 0;
Long g_scoreBefore = 0;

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

cCell* cellAt(cBoard* board, UInt column, UInt row)
{
    return dynamic_cast<cCell*>(board->getCell(column, row));
}

Bool atRest(cBoard* board)
{
    if (!board->isPlaying() || !cMatcher::getInstance()->getMatches().empty())
        return false;
    for (cBasicCell* cell : board->getCells())
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        if (item == nullptr || !item->isIdle() || item->isMoving() || item->isInterchanging())
            return false;
    }
    return true;
}

void replace(cBoard* board, UInt column, UInt row, iBoardItem* item)
{
    cCell* cell = cellAt(board, column, row);
    if (auto* old = dynamic_cast<cItem*>(cell->getItem()))
        old->release();
    board->fillCell(cell, item);
}

cElectroSnakeItem* makeSnake(cBoard* board)
{
    if (g_prototype == nullptr)
    {
        g_prototype = cItem::makePrototype(board, 5, 1, 0);
        iXML* document = cResourceManager::getInstance()->getXML("Game/Board/Items/item51.xml");
        g_prototype->control().loadXML(document);
        document->release();
        g_prototype->basic().setColor(eItemColor(5));
        g_prototype->basic().setLevel(eItemLevel(1));
        g_prototype->control().hide();
        // Pieces are drawn only inside the board's mask, as the board's own prototypes are.
        g_prototype->control().setRenderType(g_prototype->control().getRenderType() | 8);
    }
    iBoardItem* made = g_prototype->cloneItem();
    made->control().setParent(board);
    made->control().show();
    made->control().enable();
    boardItems.insert(made);
    return dynamic_cast<cElectroSnakeItem*>(made);
}

void layOut(cBoard* board)
{
    const Int colours[4] = {0, 1, 2, 4};
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
            replace(board, c, r,
                    board->createItem(eItemColor(colours[(c + 2 * r) % 4]), eItemLevel(0), Prize_None, Block_Free));
    g_snake = makeSnake(board);
    replace(board, snakeColumn, snakeRow, g_snake);
    replace(board, snakeColumn + 1, snakeRow, board->createItem(eItemColor(3), eItemLevel(0), Prize_None, Block_Free));
    replace(board, snakeColumn + 2, snakeRow, board->createItem(eItemColor(5), eItemLevel(0), Prize_None, Block_Free));
}

void printPoint(const char* name, cBoard* board, UInt column, UInt row)
{
    const Vector2 at = cellAt(board, column, row)->getPosition();
    std::printf("%s %d %d\n", name, Int(at.x), Int(at.y));
}

// The mean brightness (0 to 255) of the cells' squares, read from the presented frame.
Float brightness(const sFrame& frame, cBoard* board, Bool lit)
{
    double sum = 0;
    long count = 0;
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cCell* cell = cellAt(board, c, r);
            if (cell->isHighlighted() == lit)
                continue;
            const Vector2 at = cell->getPosition();
            for (Int y = Int(at.y) - 30; y < Int(at.y) + 30; y += 2)
                for (Int x = Int(at.x) - 30; x < Int(at.x) + 30; x += 2)
                {
                    if (!frame.contains(x, y))
                        continue;
                    const UInt rgb = frame.rgb(x, y);
                    sum += ((rgb >> 16) & 0xFF) * 0.3 + ((rgb >> 8) & 0xFF) * 0.59 + (rgb & 0xFF) * 0.11;
                    ++count;
                }
        }
    return count > 0 ? Float(sum / double(count)) : 0;
}

void readDrag(cBoard* board)
{
    const sFrame frame = readPresentedFrame();
    if (frame.empty())
    {
        fail("no frame read back during the drag");
        return;
    }
    savePresentedFrame("SNAKE_PROBE_FRAME");
    const Float lit = brightness(frame, board, true);
    const Float dark = brightness(frame, board, false);
    std::printf("lit %d dark %d\n", Int(lit), Int(dark));
    if (!(lit > dark * 1.3f))
        fail("the lit cells are not brighter than the dark ones");
}

void everyFrame()
{
    cBoard* board = cBoard::getInstance();
    if (board == nullptr)
        return;
    g_seconds += cTimer::getInstance()->getFrameTime();
    if (g_seconds > lastSecond)
    {
        fail("the run did not end in time (phase " + std::to_string(g_phase) + ")");
        finish();
        return;
    }
    switch (g_phase)
    {
    case 0:
        if (!atRest(board) || ++g_restFrames < framesAtRest)
        {
            if (!atRest(board))
                g_restFrames = 0;
            return;
        }
        layOut(board);
        g_restFrames = 0;
        g_phase = 1;
        return;
    case 1:
        if (!atRest(board) || ++g_restFrames < framesAtRest)
        {
            if (!atRest(board))
                g_restFrames = 0;
            return;
        }
        if (board->checkMatches())
            fail("the laid out board holds a ready match");
        g_scoreBefore = g_game->getScore();
        printPoint("snake", board, snakeColumn, snakeRow);
        printPoint("first", board, snakeColumn + 1, snakeRow);
        printPoint("second", board, snakeColumn + 2, snakeRow);
        std::printf("ready\n");
        std::fflush(stdout);
        g_phase = 2;
        return;
    case 2:
        // Held on both pieces, the shade faded in.
        if (!g_snake->isActive() || g_snake->getWalkedItems().size() < 3)
        {
            g_dragFrames = 0;
            return;
        }
        if (++g_dragFrames < 30)
            return;
        readDrag(board);
        std::printf("drag read\n");
        std::fflush(stdout);
        g_phase = 3;
        return;
    case 3:
        if (g_game->steps == 0 || !atRest(board) || ++g_restFrames < framesAtRest)
        {
            if (g_game->steps == 0 || !atRest(board))
                g_restFrames = 0;
            return;
        }
        std::printf("steps %d\n", g_game->steps);
        std::printf("score %lld\n", static_cast<long long>(g_game->getScore()));
        if (g_game->steps != 1)
            fail("the drag used " + std::to_string(g_game->steps) + " moves");
        if (g_game->getScore() <= g_scoreBefore)
            fail("the snake's match scored nothing");
        finish();
        g_phase = 4;
        return;
    default:
        return;
    }
}

Bool start(void*)
{
    new cBalance();
    new cEffectsManager();
    g_game = makeLevelScreen<cCountingGame>(g_root);
    new cBoard(g_game);
    Engine::srand(seed);
    g_game->startGame(false);
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("started\n");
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
