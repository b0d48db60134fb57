// A small program for the level's end-to-end run: the real program's own start and release callbacks over SDL and
// OpenGL, with every tip already done so none covers the board. Once the application has started, the probe makes
// the current player (or a new one) and starts the level module, which continues a saved level or starts a new one
// of the act and stage the environment variable LEVEL_PROBE_STAGE names ("act stage", default the first).
// Whenever the board has come to rest while the level plays (playing, every cell holding an idle item, no pending
// match, nothing selected, the screen's own enabling on) the probe prints:
//   "grid N" and eight rows of colour digits ('*' for a blocker or a piece with a prize),
//   "score N S", "moves N M": the level's score and the moves left on the time bar,
//   "move N X1 Y1 X2 Y2": the window points of the two items of a possible move,
//   "idle N".
// It prints "paused" when the pause menu has opened and "resumed" when it has gone and the level plays again. When
// the finish panel has counted everything it prints for each lit sun "sun X Y" (its centre, the middle of its fill),
// "sunring X Y" (a point on the solid ring of its rays round the fill) and "sunbeyond X Y" (a point past the rays'
// points, on the panel), then "finished S" with the level's score, and saves the presented frame (LEVEL_PROBE_FRAME).
// The window's close and the exit question end the program, which saves the level in play as the real program does.
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cApplication.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cGameModule.h"
#include "src/Game/cTimeBar.h"
#include "src/Tutorial/cTutorials.h"
#include "src/main/initializeAll.h"
#include "tests/e2e/support/probeMain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Frames the board stays at rest before it is reported, so the last fade is over.
constexpr Int framesAtRest = 20;

Int g_frame = 0;
Bool g_started = false;
Int g_restFrames = 0;
Int g_rests = 0;
Bool g_reported = false;
Bool g_paused = false;
Bool g_finished = false;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

cItem* itemAt(cBoard* board, UInt column, UInt row)
{
    cBasicCell* cell = board->getCell(column, row);
    return cell != nullptr ? dynamic_cast<cItem*>(cell->getItem()) : nullptr;
}

Bool plain(const cItem* item)
{
    return item != nullptr && item->getBlock() == Block_Free && item->getPrize() == Prize_None;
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

void report(cGame* game, cBoard* board)
{
    ++g_rests;
    std::string grid;
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            cItem* item = itemAt(board, c, r);
            grid += item == nullptr ? '.' : plain(item) ? char('0' + item->getColor()) : '*';
        }
        grid += '\n';
    }
    std::printf("grid %d\n%s", g_rests, grid.c_str());
    std::printf("score %d %lld\n", g_rests, static_cast<long long>(game->getScore()));
    std::printf("moves %d %d\n", g_rests, static_cast<Int>(game->getTimeBar()->value));
    cBoard::sPossibleMove move;
    for (Int i = 0; i < 100; ++i)
        if (board->getPossibleMove(move) && plain(dynamic_cast<cItem*>(move.first)) &&
            plain(dynamic_cast<cItem*>(move.second)))
            break;
    if (move.first != nullptr && move.second != nullptr && move.first->getCell() != nullptr &&
        move.second->getCell() != nullptr)
    {
        const Vector2 from = dynamic_cast<cCell*>(move.first->getCell())->getPosition();
        const Vector2 to = dynamic_cast<cCell*>(move.second->getCell())->getPosition();
        std::printf("move %d %d %d %d %d\n", g_rests, Int(from.x), Int(from.y), Int(to.x), Int(to.y));
    }
    print("idle " + std::to_string(g_rests));
}

void begin()
{
    if (cPlayer::getInstance() == nullptr)
        new cPlayer(u"");
    // A new level is of the act and stage LEVEL_PROBE_STAGE names ("act stage"); a saved level is continued.
    UInt act = 0, stage = 0;
    if (const char* chosen = std::getenv("LEVEL_PROBE_STAGE"))
        std::sscanf(chosen, "%u %u", &act, &stage);
    if (!cGame::isSaveGameExist())
    {
        cPlayer::getInstance()->setCurrentAct(act);
        cPlayer::getInstance()->setCurrentStage(stage);
    }
    if (cTutorials* tips = cTutorials::getInstance())
        for (Int tip = 0; tip < Int(tipCount); ++tip)
            tips->complete(eTip(tip));
    cApplication::getInstance()->startModule(cGameModule::getInstance());
    print("started");
}

void everyFrame()
{
    ++g_frame;
    if (!g_started)
    {
        if (g_frame == 5)
        {
            g_started = true;
            begin();
        }
        return;
    }
    cGame* game = cGame::getInstance();
    cBoard* board = cBoard::getInstance();
    if (game == nullptr || board == nullptr || !game->isVisible())
        return;
    cGameMenu* menu = cGameMenu::getInstance();
    const Bool menuOpen = menu != nullptr && menu->isVisible() && menu->isEnabled() && menu->getFadeState() == 0;
    if (menuOpen && !g_paused)
    {
        g_paused = true;
        print("paused");
    }
    else if (g_paused && !menuOpen && (menu == nullptr || !menu->isVisible()) && game->isPlayEnabled())
    {
        g_paused = false;
        print("resumed");
    }
    cFinishLevelPanel* panel = game->getFinishPanel();
    if (panel != nullptr && panel->isVisible() && panel->isDone() && !g_finished)
    {
        if (++g_restFrames < framesAtRest)
            return;
        g_finished = true;
        for (UInt n = 0; n < 3; ++n)
            if (cPicture* sun = panel->getSun(n); sun != nullptr && sun->isVisible())
            {
                // The sun's picture: a disc of 38/128 of its size in radius inside a solid band of rays out to 44/128
                // (their points reach 62/128). The ring point lies in the middle of that band, the point beyond
                // past the rays' points, both up and to the left of the centre, away from the glow's flare lines.
                const Vector2 at = sun->getPosition();
                const Float size = sun->getSize().x;
                const Float ring = size * 41.0f / 128.0f / std::sqrt(2.0f);
                const Float beyond = size * 72.0f / 128.0f / std::sqrt(2.0f);
                auto point = [](Float x, Float y) { return std::to_string(Int(x)) + " " + std::to_string(Int(y)); };
                print("sun " + point(at.x, at.y));
                print("sunring " + point(at.x - ring, at.y - ring));
                print("sunbeyond " + point(at.x - beyond, at.y - beyond));
            }
        print("finished " + std::to_string(game->getScore()));
        savePresentedFrame("LEVEL_PROBE_FRAME");
        return;
    }
    if (g_finished || menuOpen || !game->isPlayEnabled() || !atRest(board))
    {
        g_restFrames = 0;
        g_reported = false;
        return;
    }
    if (g_reported || ++g_restFrames != framesAtRest)
        return;
    g_reported = true;
    report(game, board);
}

Bool start(void* data)
{
    if (!initializeAll(data))
        return false;
    cLogic::getInstance()->setUserCallback(&everyFrame);
    print("ready");
    return true;
}

Bool release(void* data)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    const Bool result = releaseAll(data);
    cScavenger::freeAll();
    print("released");
    return result;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
