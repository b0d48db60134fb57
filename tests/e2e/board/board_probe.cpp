// A small program for the board's end-to-end run: the real engine over SDL and OpenGL makes the level screen and,
// under it, the board from the shipped "Game/Board/Board.xml", its cell and item prototypes and "Matches.xml", with
// the tuning table and the effects. A seeded level is filled at random and slides in. Whenever the board has come to
// rest (playing, every cell holding an idle item, no pending match, nothing selected) the probe reads the presented
// frame back, checks that the centre of every cell with a free piece shows the piece's colour (blockers show their
// own pictures), and prints:
//   "grid N" and eight rows of colour digits ('*' for a blocker or a piece with a prize),
//   "score N S",
//   "move N X1 Y1 X2 Y2": the window points of the two items of a possible move (first the one to click first),
//   "effects N" (the board effects still under the board: none at rest),
//   "hover N X Y": the window point of a plain piece that is not part of the move,
//   "idle N".
// The script clicks the two items; the swap makes a match, the items fall and the board refills. At the second rest
// the probe checks that the score rose and the grid changed, prints the same lines and "result passed" or "result
// failed" (one "FAIL ..." line per fault) once the script, done reading the screen, left a file "done" in the
// current folder.
// Between the two rests, when the pointer has rested on a piece long enough for its help cloud to open, the probe
// prints "cloud X Y": the window point of the middle of the open cloud. After the move, at the first frame that
// shows bursts, beams and score texts together, it reads the frame back, compares it with the frame of the first
// rest around each of them and prints "shown B W T" (how many of each differ there) and "shownkinds K".
#include "engine/core/Random.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Common/cBalance.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "src/Game/Board/Items/cItem.h"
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

constexpr UInt seed = 7;
// Frames the board stays at rest before it is read, so the last fade and the cursor's fade-out are over.
constexpr Int framesAtRest = 30;
// Given up after a minute and a half of frame time.
constexpr Float lastSecond = 90;

cView* g_root = nullptr;
cGame* g_game = nullptr;
Int g_failures = 0;
Int g_frame = 0;
Float g_seconds = 0;
Int g_restFrames = 0;
Int g_rests = 0;
Int g_rechecks = 0;
std::string g_firstGrid;
Long g_firstScore = 0;
// The frame of the first rest, the piece to hover and whether the cloud and the effects were seen.
std::vector<Byte> g_restFrame;
const cItem* g_hovered = nullptr;
Bool g_cloudSeen = false;
Bool g_effectsSeen = false;

// The item colours as the cells' centres show them (the gems' lit faces), by colour number.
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

// The colour number nearest to the pixel, or -1 when none is near.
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

// A free piece without a prize: its cell's centre shows the gem's lit face.
Bool plain(const cItem* item)
{
    return item->getBlock() == Block_Free && item->getPrize() == Prize_None;
}

// What keeps the board from resting, or an empty text when it rests.
std::string restBlocker(cBoard* board)
{
    if (!board->isPlaying())
        return board->isFinishing() ? "finishing" : "starting";
    if (board->getSelectedItem() != nullptr)
        return "a piece is selected";
    if (!cMatcher::getInstance()->getMatches().empty())
        return "matches run";
    for (cBasicCell* cell : board->getCells())
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        const std::string where = " at " + std::to_string(cell->getColumn()) + "," + std::to_string(cell->getRow());
        if (item == nullptr)
            return "no piece" + where;
        if (!item->isIdle())
            return "a piece not idle" + where;
        if (item->isMoving())
            return "a piece moving" + where;
        if (item->isInterchanging())
            return "a piece interchanging" + where;
    }
    return "";
}

Bool atRest(cBoard* board)
{
    return restBlocker(board).empty();
}

std::string grid(cBoard* board)
{
    std::string text;
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, c, r);
            text += item == nullptr ? '.' : plain(item) ? char('0' + item->getColor()) : '*';
        }
        text += '\n';
    }
    return text;
}

// Every cell's centre read back from the presented frame shows its item's colour. Quiet, it only counts the cells
// that do not.
Int checkPixels(cBoard* board, Bool quiet = false)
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
    if (g_rests == 1 && !quiet)
    {
        saveFramePng("BOARD_PROBE_FRAME", pixels, width, height);
        g_restFrame = pixels;
    }
    Int wrong = 0;
    for (UInt r = 0; r < board->getRows(); ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, c, r);
            const Vector2 at = dynamic_cast<cCell*>(board->getCell(c, r))->getPosition();
            const Int x = Int(at.x), y = Int(at.y);
            if (item != nullptr && !plain(item))
                continue;
            if (item == nullptr || x < 0 || y < 0 || x >= width || y >= height)
            {
                ++wrong;
                if (quiet)
                    continue;
                fail("cell " + std::to_string(c) + "," + std::to_string(r) + " is off the screen or empty");
                continue;
            }
            const Byte* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const sColour seen{p[2], p[1], p[0]};
            if (colourOf(seen) != item->getColor())
            {
                ++wrong;
                if (quiet)
                    continue;
                fail("cell " + std::to_string(c) + "," + std::to_string(r) + " shows " + std::to_string(seen.r) + " " +
                     std::to_string(seen.g) + " " + std::to_string(seen.b) + " for colour " +
                     std::to_string(item->getColor()));
            }
        }
    if (!quiet)
        std::printf("pixels %d %d wrong\n", g_rests, wrong);
    return wrong;
}

// The board effects under the board, by kind: bursts, beams, score texts, and every effect of any kind.
struct sEffects
{
    std::vector<cSimpleMatchEffect*> bursts;
    std::vector<cScaleEffect*> bands;
    std::vector<cFlyTextEffect*> texts;
    Int all = 0;
};

sEffects effectsUnder(cBoard* board)
{
    sEffects found;
    for (cView* child : board->getChildren())
    {
        if (auto* burst = dynamic_cast<cSimpleMatchEffect*>(child))
            found.bursts.push_back(burst);
        else if (auto* band = dynamic_cast<cScaleEffect*>(child))
            found.bands.push_back(band);
        else if (auto* text = dynamic_cast<cFlyTextEffect*>(child))
            found.texts.push_back(text);
        else
            continue;
        ++found.all;
    }
    return found;
}

// Whether the frame differs from the first rest's around the point: some pixel of the 9 x 9 square around it
// changed by more than 90 over its three channels.
Bool differsAround(const std::vector<Byte>& pixels, Int width, Int height, const Vector2& at)
{
    if (g_restFrame.size() != pixels.size())
        return false;
    for (Int dy = -4; dy <= 4; ++dy)
        for (Int dx = -4; dx <= 4; ++dx)
        {
            const Int x = Int(at.x) + dx, y = Int(at.y) + dy;
            if (x < 0 || y < 0 || x >= width || y >= height)
                continue;
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            const Int change = std::abs(Int(pixels[i]) - Int(g_restFrame[i])) +
                               std::abs(Int(pixels[i + 1]) - Int(g_restFrame[i + 1])) +
                               std::abs(Int(pixels[i + 2]) - Int(g_restFrame[i + 2]));
            if (change > 90)
                return true;
        }
    return false;
}

// After the move: the first frame with bursts, a beam half grown and score texts is read back and compared.
void checkEffects(cBoard* board)
{
    const sEffects now = effectsUnder(board);
    cScaleEffect* band = nullptr;
    for (cScaleEffect* each : now.bands)
        if (each->getGrowth() > 0.5f && each->getDeath() < 0.2f)
            band = each;
    Bool burning = false;
    for (cSimpleMatchEffect* each : now.bursts)
        burning = burning || (each->getNova() != nullptr && each->getNova()->isStarted() &&
                              each->getNova()->getRemainingDelay() <= 0);
    if (band == nullptr || !burning || now.texts.empty())
        return;
    g_effectsSeen = true;
    auto* graphics = cGraphics::getInstance();
    const Int width = graphics->getWidth(), height = graphics->getHeight();
    std::vector<Byte> pixels;
    if (graphics->getDevice()->readPresentedPixels(0, 0, width, height, pixels) != Platform::eResult::ok)
    {
        fail("no effects frame read back");
        return;
    }
    saveFramePng("BOARD_PROBE_EFFECTS_FRAME", pixels, width, height);
    Int bursts = 0, bands = 0, texts = 0;
    for (cSimpleMatchEffect* each : now.bursts)
        bursts += differsAround(pixels, width, height, each->getPosition()) ? 1 : 0;
    for (cScaleEffect* each : now.bands)
    {
        // Points of the drawn part of the beam, along its angle (degrees, counter-clockwise, y down).
        const Float a = each->getAngle() * 0.0174533f;
        Bool seen = false;
        for (Float share : {0.25f, 0.5f, 0.75f})
        {
            const Float along = (each->getDeath() + (each->getGrowth() - each->getDeath()) * share) * each->getXSize();
            const Vector2 at(each->getPosition().x + along * std::cos(a), each->getPosition().y - along * std::sin(a));
            seen = seen || differsAround(pixels, width, height, at);
        }
        bands += each->getGrowth() > each->getDeath() && seen ? 1 : 0;
    }
    for (cFlyTextEffect* each : now.texts)
        texts += differsAround(pixels, width, height, each->getPosition()) ? 1 : 0;
    std::printf("shown %d %d %d\n", bursts, bands, texts);
    std::printf("shownkinds %d\n", Int(bursts > 0) + Int(bands > 0) + Int(texts > 0));
    std::fflush(stdout);
}

// While the pointer rests on a piece: its cloud, once open, is read at its middle.
void checkCloud(cBoard* board)
{
    for (cBasicCell* cell : board->getCells())
    {
        auto* item = dynamic_cast<cItem*>(cell->getItem());
        if (item == nullptr || !item->isHelpActive())
            continue;
        g_cloudSeen = true;
        const Vector2 at = item->getHelpCloud()->getPosition();
        std::printf("cloud %d %d\n", Int(at.x), Int(at.y));
        std::fflush(stdout);
        savePresentedFrame("BOARD_PROBE_CLOUD_FRAME");
        return;
    }
}

void finish()
{
    std::printf("result %s\n", g_failures == 0 ? "passed" : "failed");
    std::fflush(stdout);
    cLogic::getInstance()->exit();
}

void report(cBoard* board)
{
    ++g_rests;
    const std::string now = grid(board);
    std::printf("grid %d\n%s", g_rests, now.c_str());
    std::printf("score %d %lld\n", g_rests, static_cast<long long>(g_game->getScore()));
    checkPixels(board);
    if (board->checkMatches())
        fail("the board at rest holds a ready match");
    // A move of two plain pieces, the first the search offers.
    cBoard::sPossibleMove move;
    for (Int i = 0; i < 100; ++i)
        if (board->getPossibleMove(move) && move.first != nullptr && move.second != nullptr &&
            plain(dynamic_cast<cItem*>(move.first)) && plain(dynamic_cast<cItem*>(move.second)))
            break;
    if (move.first == nullptr || !plain(dynamic_cast<cItem*>(move.first)) || move.first == nullptr ||
        move.second == nullptr || move.first->getCell() == nullptr || move.second->getCell() == nullptr)
        fail("the board at rest has no possible move");
    else
    {
        const Vector2 from = dynamic_cast<cCell*>(move.first->getCell())->getPosition();
        const Vector2 to = dynamic_cast<cCell*>(move.second->getCell())->getPosition();
        std::printf("move %d %d %d %d %d\n", g_rests, Int(from.x), Int(from.y), Int(to.x), Int(to.y));
    }
    if (g_rests == 1)
    {
        g_firstGrid = now;
        g_firstScore = g_game->getScore();
    }
    else
    {
        if (g_game->getScore() <= g_firstScore)
            fail("the score did not rise");
        if (now == g_firstGrid)
            fail("the grid did not change");
    }
    std::printf("effects %d %d\n", g_rests, effectsUnder(board).all);
    // A plain piece away from the move, for the pointer to rest on: the first in the middle rows.
    for (UInt r = 3; r < board->getRows() && g_rests == 1; ++r)
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, c, r);
            if (item == nullptr || !plain(item) || item->getHelpCloud() == nullptr ||
                item == dynamic_cast<cItem*>(move.first) || item == dynamic_cast<cItem*>(move.second))
                continue;
            if (move.first != nullptr && std::abs(Int(c) - Int(move.first->getCell()->getColumn())) < 2)
                continue;
            if (move.second != nullptr && std::abs(Int(c) - Int(move.second->getCell()->getColumn())) < 2)
                continue;
            g_hovered = item;
            const Vector2 at = item->getPosition();
            std::printf("hover %d %d %d\n", g_rests, Int(at.x), Int(at.y));
            r = board->getRows();
            break;
        }
    std::printf("idle %d\n", g_rests);
    std::fflush(stdout);
}

void everyFrame()
{
    ++g_frame;
    cBoard* board = cBoard::getInstance();
    if (board == nullptr)
        return;
    g_seconds += cTimer::getInstance()->getFrameTime();
    if (g_seconds > lastSecond)
    {
        fail(g_rests < 2 ? "the board did not come to rest " + std::to_string(g_rests + 1) + " times (" +
                               restBlocker(board) + ", score " + std::to_string(g_game->getScore()) + " of " +
                               std::to_string(g_game->getProgressBar()->getAim()) + ")"
                         : std::string("the script did not finish"));
        finish();
        return;
    }
    if (g_rests == 2)
    {
        // The effects of the move end by themselves: once none is left the board holds its pieces only.
        static Bool gone = false;
        if (!gone && effectsUnder(board).all == 0)
        {
            gone = true;
            std::printf("effectsgone\n");
            std::fflush(stdout);
        }
        // The script reads the screen, then leaves a file "done" in the current folder.
        if (std::filesystem::exists("done"))
            finish();
        return;
    }
    if (g_rests == 1 && !g_cloudSeen)
        checkCloud(board);
    if (g_rests == 1 && g_cloudSeen && !g_effectsSeen && g_game->getScore() != g_firstScore)
        checkEffects(board);
    const Bool rest = atRest(board);
    // The second rest counts only once the player's move has changed the score.
    if (!rest || (g_rests == 1 && g_game->getScore() == g_firstScore))
    {
        g_restFrames = 0;
        return;
    }
    if (++g_restFrames != framesAtRest)
        return;
    // A resting piece may still show a passing touch (a glint, a blink, a hover glow): a frame that does not match
    // is read again a little later, a few times, before it counts.
    if (g_rechecks < 3 && checkPixels(board, true) > 0)
    {
        ++g_rechecks;
        g_restFrames = 0;
        return;
    }
    g_rechecks = 0;
    report(board);
}

Bool start(void*)
{
    new cBalance();
    new cEffectsManager();
    g_game = makeLevelScreen<cGame>(g_root);
    new cBoard(g_game);
    // The level screen seeds from the clock; the run is the same every time.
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
