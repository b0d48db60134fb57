// A small program for the glint end-to-end run: the real engine over SDL and OpenGL makes the level screen and the
// board from the shipped files on a seeded level, for a player who owns every colour with the upgrade given in
// GLINT_PROBE_UPGRADE (0, 1 or 2; the board reads a player's upgrades when it is made). Its frames last 1/60 s
// whatever the machine does.
//
// Once the board rests, the probe takes a number of samples, a third of a second apart. For each it holds time still
// (frames of no length), reads the presented frame back with the pieces' glints on, hides every glint, reads the
// frame again, and shows the glints once more before time runs on. A pixel of a plain piece's cell that differs
// clearly between the two frames is a pixel of its glint. It prints "glint COLOUR PIXELS" per colour on the board:
// the glint's pixels over all samples per piece of that colour, and "pieces N" for the pieces measured, then
// "result passed" ("result failed" and "FAIL ..." lines when a step could not be done); "grid ROW/..." gives the
// board at its first rest. The script compares the
// three upgrades. GLINT_PROBE_FRAME names a PNG file for the first sample's frame with the glints, for a person to
// look at.
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "tests/e2e/support/levelScreenProbe.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace
{

constexpr UInt seed = 11;
constexpr Float frameLength = 1.0f / 60;
constexpr Int framesAtRest = 30;
// Frames a picture is given to reach the screen after a change, whatever order the callback and the drawing take.
constexpr Int settleFrames = 3;
constexpr Int samples = 12;
constexpr Int framesBetweenSamples = 20;
// Half the square of a cell that is measured round its centre: the glint's stars sit on the rim of the piece.
constexpr Int halfCell = 31;
// The difference of a channel that marks a pixel as the glint's; the frame of a still scene reads back unchanged.
constexpr Int lit = 24;
constexpr Float lastSecond = 120;

enum class ePhase
{
    waitRest,
    holdWith,
    holdWithout,
    run,
    done
};

cView* g_root = nullptr;
cGame* g_game = nullptr;
cSteppedClock* g_clock = nullptr;
Int g_failures = 0;
Float g_seconds = 0;
Int g_frames = 0;
Int g_sample = 0;
ePhase g_phase = ePhase::waitRest;
sFrame g_with;
// Per colour: the pieces measured (in one sample) and the glint's pixels over every sample.
std::map<Int, Int> g_pieces, g_pixels;

void fail(const std::string& text)
{
    std::printf("FAIL %s\n", text.c_str());
    ++g_failures;
}

void finish()
{
    for (const auto& [colour, pixels] : g_pixels)
        std::printf("glint %d %d\n", colour, pixels / std::max(1, g_pieces[colour]));
    Int pieces = 0;
    for (const auto& entry : g_pieces)
        pieces += entry.second;
    std::printf("pieces %d\n", pieces);
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    g_phase = ePhase::done;
    cLogic::getInstance()->exit();
}

cItem* itemIn(cBasicCell* cell)
{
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
        cItem* item = itemIn(cell);
        if (item == nullptr || !item->isIdle() || item->isMoving() || item->isInterchanging())
            return false;
    }
    return true;
}

// The board's colours, "grid ROW/ROW/...", a digit per piece and '.' for an empty cell: the seeded level lays out
// the same board in every run.
void printGrid(cBoard* board)
{
    std::string grid;
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        if (r > 0)
            grid += '/';
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            const cBasicCell* cell = board->getCell(c, r);
            const cBasicItem* item = cell != nullptr ? cell->getItem() : nullptr;
            grid += item == nullptr ? '.' : static_cast<char>('0' + item->getColor());
        }
    }
    std::printf("grid %s\n", grid.c_str());
}

void showGlints(cBoard* board, Bool shown)
{
    for (cBasicCell* cell : board->getCells())
        if (cItem* item = itemIn(cell); item != nullptr && item->getOverlayEffect() != nullptr)
        {
            if (shown)
                item->getOverlayEffect()->show();
            else
                item->getOverlayEffect()->hide();
        }
}

// The pixels of the cell's square that differ clearly between the two frames.
Int changedPixels(const sFrame& with, const sFrame& without, Vector2 centre)
{
    Int changed = 0;
    for (Int dy = -halfCell; dy <= halfCell; ++dy)
        for (Int dx = -halfCell; dx <= halfCell; ++dx)
        {
            const Int x = Int(centre.x) + dx, y = Int(centre.y) + dy;
            if (!with.contains(x, y) || !without.contains(x, y))
                continue;
            const UInt a = with.rgb(x, y), b = without.rgb(x, y);
            for (Int shift : {16, 8, 0})
                if (std::abs(Int((a >> shift) & 0xFF) - Int((b >> shift) & 0xFF)) > lit)
                {
                    ++changed;
                    break;
                }
        }
    return changed;
}

void measure(cBoard* board, const sFrame& without)
{
    for (cBasicCell* cell : board->getCells())
    {
        auto* boardCell = dynamic_cast<cCell*>(cell);
        cItem* item = itemIn(cell);
        if (boardCell == nullptr || !plain(item))
            continue;
        if (g_sample == 0)
            ++g_pieces[item->getColor()];
        g_pixels[item->getColor()] += changedPixels(g_with, without, boardCell->getPosition());
    }
}

void everyFrame()
{
    cBoard* board = cBoard::getInstance();
    if (board == nullptr || g_phase == ePhase::done)
        return;
    g_seconds += frameLength;
    if (g_seconds > lastSecond)
    {
        fail("the board did not come to rest");
        finish();
        return;
    }
    ++g_frames;
    switch (g_phase)
    {
    case ePhase::waitRest:
        if (!atRest(board))
            g_frames = 0;
        else if (g_frames == framesAtRest)
        {
            printGrid(board);
            std::printf("rest\n");
            std::fflush(stdout);
            g_clock->next = 0;
            g_phase = ePhase::holdWith;
            g_frames = 0;
        }
        break;
    case ePhase::holdWith:
        if (g_frames < settleFrames)
            break;
        g_with = readPresentedFrame();
        if (g_sample == 0)
            savePresentedFrame("GLINT_PROBE_FRAME");
        showGlints(board, false);
        g_phase = ePhase::holdWithout;
        g_frames = 0;
        break;
    case ePhase::holdWithout:
    {
        if (g_frames < settleFrames)
            break;
        const sFrame without = readPresentedFrame();
        if (g_with.empty() || without.empty())
        {
            fail("no frame read back");
            finish();
            return;
        }
        measure(board, without);
        showGlints(board, true);
        g_clock->next = frameLength;
        g_phase = ePhase::run;
        g_frames = 0;
        break;
    }
    case ePhase::run:
        if (g_frames < framesBetweenSamples)
            break;
        if (++g_sample == samples)
        {
            finish();
            return;
        }
        g_clock->next = 0;
        g_phase = ePhase::holdWith;
        g_frames = 0;
        break;
    case ePhase::done:
        break;
    }
}

Bool start(void*)
{
    const char* upgradeText = std::getenv("GLINT_PROBE_UPGRADE");
    const UInt upgrade = upgradeText != nullptr ? UInt(std::atoi(upgradeText)) : 0;
    delete cTimer::getInstance();
    g_clock = new cSteppedClock(frameLength);
    new cBalance();
    auto* player = new cPlayer(u"Tester");
    for (UInt colour = 0; colour < 6; ++colour)
    {
        player->setItemAvailable(colour, 0, true);
        player->setItemUpgrade(colour, 0, upgrade);
    }
    new cEffectsManager();
    g_game = makeLevelScreen<cGame>(g_root);
    new cBoard(g_game);
    Engine::srand(seed);
    g_game->startGame(false);
    cLogic::getInstance()->setUserCallback(&everyFrame);
    std::printf("ready %u\n", upgrade);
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
