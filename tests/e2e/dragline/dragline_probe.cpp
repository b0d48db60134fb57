// A small program for the drag-line's end-to-end run: the real engine over SDL and OpenGL makes the level screen and
// the board from the shipped files on a seeded level, which slides in. At the first rest the probe puts a drag-line
// (colour 1, from its shipped item file, at upgrade 2 so that every shift stays) into the first row whose shift by
// one cell to the right lines nothing up, and prints:
//   "grid N" and eight rows of colour digits ('*' for a special, a blocker or a piece with a prize),
//   "line N X Y R": the window point of the drag-line and its row,
//   "idle N".
// The script presses the drag-line, drags the pointer one cell to the right and lets go. At the second rest (the
// drag-line one cell further right) the probe checks that the row turned by one cell, every other row stayed, one
// move was used and every plain cell's centre shows its item's colour, prints the same lines and "result passed"
// or "result failed" (one "FAIL ..." line per fault) once the script, done reading the screen, left a file "done"
// in the current folder.
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/cDragLineItem.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "tests/e2e/support/levelScreenProbe.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr UInt seed = 7;
constexpr Int framesAtRest = 30;
constexpr Float lastSecond = 90;

// The level screen, counting the moves used.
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

cView* g_root = nullptr;
cProbeGame* g_game = nullptr;
iBoardItem* g_proto = nullptr;
cDragLineItem* g_line = nullptr;
Int g_failures = 0;
Float g_seconds = 0;
Int g_restFrames = 0;
Int g_rests = 0;
UInt g_row = 0;
UInt g_column = 0;
std::vector<std::string> g_firstGrid;

struct sColour
{
    Int r, g, b;
};
const sColour itemColours[6] = {{234, 41, 41}, {255, 138, 28}, {255, 234, 41},
                                {55, 207, 69}, {55, 110, 255}, {165, 69, 234}};

void fail(const std::string& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

Int colourOf(const sColour& c)
{
    Int best = -1, bestDistance = 0;
    for (Int i = 0; i < 6; ++i)
    {
        const sColour& k = itemColours[i];
        const Int distance = std::abs(c.r - k.r) + std::abs(c.g - k.g) + std::abs(c.b - k.b);
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return bestDistance <= 120 ? best : -1;
}

cItem* itemAt(cBoard* board, UInt column, UInt row)
{
    cBasicCell* cell = board->getCell(column, row);
    return cell != nullptr ? dynamic_cast<cItem*>(cell->getItem()) : nullptr;
}

Bool plain(const cItem* item)
{
    return item->getBlock() == Block_Free && item->getPrize() == Prize_None && item->getLevel() == 0;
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
    return g_line == nullptr || g_line->getDragState() == 0;
}

std::vector<std::string> grid(cBoard* board)
{
    std::vector<std::string> rows;
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        std::string text;
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, c, r);
            text += item == nullptr ? '.' : plain(item) ? char('0' + item->getColor()) : '*';
        }
        rows.push_back(text);
    }
    return rows;
}

// Colours of the board with the row turned right by one cell, the drag-line counting as colour 1.
Bool shiftLinesUp(cBoard* board, UInt row)
{
    const UInt cols = board->getCols(), rows = board->getRows();
    std::vector<std::vector<Int>> colour(rows, std::vector<Int>(cols, -1));
    for (UInt r = 0; r < rows; ++r)
        for (UInt c = 0; c < cols; ++c)
            if (cItem* item = itemAt(board, c, r); item != nullptr && item->getBlock() == Block_Free)
                colour[r][c] = item->getColor();
    std::vector<Int> turned(cols);
    for (UInt c = 0; c < cols; ++c)
        turned[(c + 1) % cols] = colour[row][c];
    colour[row] = turned;
    for (UInt r = 0; r < rows; ++r)
        for (UInt c = 0; c < cols; ++c)
        {
            const Int k = colour[r][c];
            if (k < 0)
                continue;
            if (c + 2 < cols && colour[r][c + 1] == k && colour[r][c + 2] == k)
                return true;
            if (r + 2 < rows && colour[r + 1][c] == k && colour[r + 2][c] == k)
                return true;
        }
    return false;
}

Int checkPixels(cBoard* board)
{
    auto* graphics = cGraphics::getInstance();
    const Int width = graphics->getWidth(), height = graphics->getHeight();
    std::vector<Byte> pixels;
    if (graphics->getDevice()->readPresentedPixels(0, 0, width, height, pixels) != Platform::eResult::ok ||
        pixels.size() < static_cast<std::size_t>(width) * height * 4)
    {
        fail("no frame read back");
        return 1;
    }
    if (g_rests == 2)
        saveFramePng("DRAGLINE_PROBE_FRAME", pixels, width, height);
    Int wrong = 0;
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, c, r);
            if (item == nullptr || !plain(item))
                continue;
            const Vector2 at = dynamic_cast<cCell*>(board->getCell(c, r))->getPosition();
            const Byte* p = pixels.data() + (static_cast<std::size_t>(Int(at.y)) * width + Int(at.x)) * 4;
            if (colourOf(sColour{p[2], p[1], p[0]}) != item->getColor())
                ++wrong;
        }
    std::printf("pixels %d %d wrong\n", g_rests, wrong);
    return wrong;
}

void finish()
{
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

void print(const std::vector<std::string>& rows)
{
    std::printf("grid %d\n", g_rests);
    for (const std::string& row : rows)
        std::printf("%s\n", row.c_str());
}

// The drag-line from its item file, at upgrade 2, put into the row in place of the piece there.
Bool placeLine(cBoard* board)
{
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        if (shiftLinesUp(board, r))
            continue;
        g_row = r;
        g_column = 3;
        cCell* cell = dynamic_cast<cCell*>(board->getCell(g_column, g_row));
        if (auto* old = dynamic_cast<cItem*>(cell->getItem()))
            old->release();
        g_line = dynamic_cast<cDragLineItem*>(g_proto->cloneItem());
        g_line->setUpgrade(2);
        g_line->show();
        boardItems.insert(g_line);
        board->fillCell(cell, g_line);
        if (shiftLinesUp(board, r))
            continue;
        return true;
    }
    return false;
}

void everyFrame()
{
    cBoard* board = cBoard::getInstance();
    if (board == nullptr)
        return;
    g_seconds += cTimer::getInstance()->getFrameTime();
    if (g_seconds > lastSecond)
    {
        fail(g_rests < 2 ? "the board did not come to rest " + std::to_string(g_rests + 1) + " times"
                         : std::string("the script did not finish"));
        finish();
        return;
    }
    if (g_rests == 2)
    {
        if (std::filesystem::exists("done"))
            finish();
        return;
    }
    const Bool moved = g_line != nullptr && g_line->getCell() != board->getCell(g_column, g_row);
    if (!atRest(board) || (g_rests == 1 && !moved))
    {
        g_restFrames = 0;
        return;
    }
    if (++g_restFrames != framesAtRest)
        return;
    g_restFrames = 0;
    ++g_rests;
    if (g_rests == 1)
    {
        if (!placeLine(board))
        {
            fail("no row turns without a match");
            finish();
            return;
        }
        g_firstGrid = grid(board);
        print(g_firstGrid);
        const Vector2 at = g_line->getPosition();
        std::printf("line %d %d %d %u\n", g_rests, Int(at.x), Int(at.y), g_row);
        std::printf("idle %d\n", g_rests);
        std::fflush(stdout);
        return;
    }
    const std::vector<std::string> now = grid(board);
    print(now);
    for (UInt r = 0; r < now.size(); ++r)
    {
        std::string expected = g_firstGrid[r];
        if (r == g_row)
            expected = expected.back() + expected.substr(0, expected.size() - 1);
        if (now[r] != expected)
            fail("row " + std::to_string(r) + " reads " + now[r] + ", not " + expected);
    }
    if (g_line->getCell() != board->getCell((g_column + 1) % board->getCols(), g_row))
        fail("the drag-line is not one cell further right");
    if (g_game->steps != 1)
        fail(std::to_string(g_game->steps) + " moves used");
    if (checkPixels(board) != 0)
        fail("cells show other colours than their items");
    const Vector2 at = g_line->getPosition();
    std::printf("line %d %d %d %u\n", g_rests, Int(at.x), Int(at.y), g_row);
    std::printf("idle %d\n", g_rests);
    std::fflush(stdout);
}

Bool start(void*)
{
    new cBalance();
    new cEffectsManager();
    g_game = makeLevelScreen<cProbeGame>(g_root);
    cBoard* board = new cBoard(g_game);
    iXML* document = cResourceManager::getInstance()->getXML("Game/Board/Items/item11.xml");
    g_proto = SpecialItems::makePrototype(board, 1, 1, 0);
    g_proto->control().loadXML(document);
    document->release();
    g_proto->basic().setColor(eItemColor(1));
    g_proto->basic().setLevel(eItemLevel(1));
    g_proto->control().hide();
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
