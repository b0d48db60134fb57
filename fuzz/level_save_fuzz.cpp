// Feeds arbitrary bytes to the whole reader of the level save: the progress bar, the time bar and the board part
// (a 2 x 2 board) of a level screen whose bar has an aim of 1000 and sockets at 250 and 600. A file either loads
// (then the progress lies within the open sockets, the moves are a finite number and the file held exactly one
// record per cell) or is refused with an error that changed nothing; never a crash.
#include "engine/core/cScavenger.h"
#include "fuzz/support/fuzzWorld.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cTimeBar.h"
#include "src/Game/saveBytes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
cView* root = nullptr;
cGame* game = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cTestWorld& world = fuzzWorld();
    world.writeData("Game/Game.xml", "<Game><Back1/><Back2/><Back3/><Back4/></Game>");
    world.writeData("Game/BuyStepsPanel.xml", R"(<BuyStepsPanel Cost="10" StepsCount="5"/>)");
    world.writeData("Shop/HeartsButton.xml", "<HeartsButton/>");
    world.writeData("Game/Board/Board.xml", R"(<Board cols="2" rows="2" delta="128,128"><CellProto/></Board>)");
    world.writeData("Game/Board/Matches.xml", "<Matches/>");
    for (const char* prize : {"prize1.xml", "prize2.xml"})
        world.writeData(String("Game/Board/Items/Prizes/") + prize, "<Prize/>");
    startFuzzFiles();
    root = new cView(nullptr);
    game = new cGame(root);
    // No piece can be made: only empty cells read back, which keeps the pools empty between runs.
    cBoard::itemFactory = nullptr;
    new cBoard(game);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cProgressBar* bar = game->getProgressBar();
    bar->setProgress(0);
    bar->setAim(1000);
    bar->pullAllCrystals();
    bar->putCrystal(250);
    bar->putCrystal(600);
    game->getTimeBar()->setTime(30);
    cScavenger::freeAll();
    SaveBytes::cMemoryFile file(std::vector<Byte>(data, data + size));
    try
    {
        game->load(&file);
    }
    catch (const Engine::cTrace&)
    {
        // Refused: nothing of the file reached the level.
        if (bar->getProgress() != 0 || bar->getOpenedCrystals() != 0 || game->getTimeBar()->value != 30)
            std::abort();
        return 0;
    }
    const Float limit = bar->getNextCrystalValue();
    if (size != 24 + 4 * 2 * 2 || !(bar->getProgress() >= 0) || !(bar->getProgress() <= limit) ||
        !std::isfinite(game->getTimeBar()->value))
        std::abort();
    return 0;
}
