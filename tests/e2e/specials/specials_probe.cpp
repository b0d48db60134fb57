// A small program for the special items' end-to-end run: the real engine over SDL and OpenGL makes the level screen
// and the board from the shipped files, with the tuning table and the effects, on a seeded level. At the first rest
// the probe puts a lightning item into a cell of row 3 and destroys it, as a bomb or a bolt would. A quarter of a
// second later it reads the presented frame back and compares row 3 with row 1 (which the bolt does not touch): the
// bolt lies over its row brighter and more violet than before. When the board has refilled and rests again (or has
// settled to finish the level, which the bolt's hits may have won) the score has risen. It prints "bolt BEFORE DURING
// OTHER" (the rows' mean brightness), "score N" at each rest and "result passed" or "result failed" (one "FAIL ..."
// line per fault).
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "tests/e2e/support/levelScreenProbe.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <string>

namespace
{

constexpr UInt seed = 7;
constexpr UInt boltRow = 3;
constexpr Int framesAtRest = 30;
constexpr Float lastSecond = 60;

cView* g_root = nullptr;
cGame* g_game = nullptr;
Int g_failures = 0;
Float g_seconds = 0;
Int g_restFrames = 0;
Int g_stage = 0; // 0 waiting for rest, 1 bolt struck, 2 waiting for the second rest
Float g_sinceBolt = 0;
Double g_before = 0;
Double g_otherBefore = 0;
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

// Playing (or, after the bolt, finishing: its score may reach the level's aim), every cell holding an idle item and
// no match pending.
Bool atRest(cBoard* board)
{
    const Bool flowing = board->isPlaying() || (g_stage == 2 && board->isFinishing());
    if (!flowing || !cMatcher::getInstance()->getMatches().empty())
        return false;
    for (cBasicCell* cell : board->getCells())
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        if (item == nullptr || !item->isIdle() || item->isMoving())
            return false;
    }
    return true;
}

// The mean of r + g + b, and of b - g, over a band 8 pixels high through the row's centre, across the board.
struct sBand
{
    Double brightness = 0;
    Double violet = 0;
};

sBand band(cBoard* board, UInt row)
{
    const sFrame frame = readPresentedFrame();
    sBand result;
    if (frame.empty())
    {
        fail("no frame read back");
        return result;
    }
    const auto* first = dynamic_cast<cCell*>(board->getCell(0, row));
    const auto* last = dynamic_cast<cCell*>(board->getCell(board->getCols() - 1, row));
    const Int y0 = Int(first->getPosition().y);
    Int count = 0;
    for (Int y = y0 - 4; y <= y0 + 4; ++y)
        for (Int x = Int(first->getPosition().x); x <= Int(last->getPosition().x); ++x)
        {
            if (!frame.contains(x, y))
                continue;
            const UInt rgb = frame.rgb(x, y);
            const Int r = Int((rgb >> 16) & 0xFF), g = Int((rgb >> 8) & 0xFF), b = Int(rgb & 0xFF);
            result.brightness += r + g + b;
            result.violet += b - g;
            ++count;
        }
    if (count > 0)
    {
        result.brightness /= count;
        result.violet /= count;
    }
    return result;
}

void strike(cBoard* board)
{
    g_before = band(board, boltRow).brightness;
    g_otherBefore = band(board, 1).brightness;
    g_scoreBefore = g_game->getScore();
    auto* cell = dynamic_cast<cCell*>(board->getCell(3, boltRow));
    if (cBasicItem* old = cell->getItem())
        old->release();
    iBoardItem* made = board->createItem(eItemColor(5), eItemLevel(2), Prize_None, Block_Free);
    auto* lightning = made != nullptr ? dynamic_cast<cLightningItem*>(&made->control()) : nullptr;
    if (lightning == nullptr)
    {
        fail("the board made no lightning item");
        finish();
        return;
    }
    board->fillCell(cell, made);
    lightning->destroy();
    std::printf("struck\n");
    std::fflush(stdout);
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
        fail("the board did not come to rest at stage " + std::to_string(g_stage));
        std::printf("state %d matches %zu\n", board->getState(), cMatcher::getInstance()->getMatches().size());
        for (cBasicCell* cell : board->getCells())
        {
            auto* item = dynamic_cast<cItem*>(cell->getItem());
            if (item == nullptr || !item->isIdle() || item->isMoving())
                std::printf("cell %u %u: %s\n", cell->getColumn(), cell->getRow(),
                            item == nullptr ? "empty" : item->_toString().c_str());
        }
        finish();
        return;
    }
    if (g_stage == 1)
    {
        g_sinceBolt += dt;
        if (g_sinceBolt < 0.25f)
            return;
        const sBand during = band(board, boltRow);
        const sBand other = band(board, 1);
        savePresentedFrame("SPECIALS_PROBE_FRAME");
        std::printf("bolt %.1f %.1f %.1f\n", g_before, during.brightness, other.brightness);
        if (during.brightness < g_before + 40)
            fail("the bolt's row is not brighter");
        if (during.violet <= 0)
            fail("the bolt's row is not violet");
        if (other.brightness > g_otherBefore + 20 || other.brightness < g_otherBefore - 20)
            fail("another row changed");
        g_stage = 2;
        g_restFrames = 0;
        return;
    }
    if (!atRest(board))
    {
        g_restFrames = 0;
        return;
    }
    if (++g_restFrames != framesAtRest)
        return;
    std::printf("score %lld\n", static_cast<long long>(g_game->getScore()));
    std::fflush(stdout);
    if (g_stage == 0)
    {
        strike(board);
        g_stage = 1;
        return;
    }
    if (g_game->getScore() <= g_scoreBefore)
        fail("the bolt scored nothing");
    finish();
}

Bool start(void*)
{
    new cBalance();
    // A player who owns the purple pieces and the lightning, so the board holds their prototypes.
    auto* player = new cPlayer(u"Tester");
    player->setItemAvailable(5, 0, true);
    player->setItemAvailable(5, 2, true);
    new cEffectsManager();
    g_game = makeLevelScreen<cGame>(g_root);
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
