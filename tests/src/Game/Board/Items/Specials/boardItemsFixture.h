#pragma once
// Real board pieces laid from a text grid (tests/support/TextGrid.h, with its "uN" upgrade mark) on a board of the
// grid's size, with the tuning table, a level screen that counts the moves and takes the score, the effect cache
// over the shipped effects and a record of the cues asked for. Frames step every piece, the falls, the board's
// match pass and the collector; the board is never refilled, so a settled board shows what the move left. A fixture
// that sets withRenderer draws on the recording device, where particle effects come alive.
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/support/TextGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// The level screen, counting the moves the pieces use.
class cStepCountingGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override { ++steps; }
    Int steps = 0;
};

class cBoardItemsFixture : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        Engine::srand(1);
        cBoard::itemFactory = &SpecialItems::makePrototype;
        // The level screen lays out its texts with the build's fonts.
        world.writeGeneratedData();
    }
    void TearDown() override
    {
        drop();
        cUiFixture::TearDown();
    }

    // A new board of the grid's size holding the grid's pieces. Every board of one test has the same size.
    void lay(const String& grid)
    {
        auto table = TextGrid::makeTable(grid);
        if (!started)
        {
            world.writeData("Game/Board/Board.xml",
                            R"(<Board position="400,300" size="10,10" cols=")" + std::to_string(table->getColumns()) +
                                R"(" rows=")" + std::to_string(table->getRows()) +
                                R"(" delta="128,128" CalFallDelay="0.05">)"
                                R"(<CellProto Picture="textures/board.atlas:cell" size="64,64"/></Board>)");
            start(withRenderer);
            started = true;
        }
        drop();
        parent = std::make_unique<cView>(nullptr);
        balance = std::make_unique<cBalance>();
        // A player who owns every special, so the board holds the prototypes of every level.
        player = std::make_unique<cPlayer>(u"Tester");
        for (Int colour = 0; colour < 6; ++colour)
            for (Int level = 0; level < 3; ++level)
                player->setItemAvailable(colour, level, true);
        board = new cBoard(parent.get());
        effects = new cEffectsManager();
        sounds = std::make_unique<cGameSounds>();
        game = new cStepCountingGame(parent.get());
        // No level started: an aim out of reach, so every score counts and none ends the level.
        game->getProgressBar()->setAim(1.0e9f);
        world.trace().clear(Engine::traceChannel::sound);
        for (UInt row = 0; row < table->getRows(); ++row)
            for (UInt column = 0; column < table->getColumns(); ++column)
                if (const cBasicItem* source = TextGrid::itemAt(*table, column, row))
                {
                    iBoardItem* made = board->createItem(source->getColor(), source->getLevel(), source->getPrize(),
                                                         source->getBlock());
                    made->basic().setUpgrade(source->getUpgrade());
                    made->basic().setMulticolor(source->isMulticolor());
                    made->basic().setAutomatchable(source->isAutomatchable());
                    board->fillCell(cell(column, row), made);
                }
    }

    void drop()
    {
        board = nullptr;
        game = nullptr;
        sounds.reset();
        if (effects != nullptr)
            delete effects;
        effects = nullptr;
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
        player.reset();
        balance.reset();
    }

    cCell* cell(UInt column, UInt row) const { return dynamic_cast<cCell*>(board->getCell(column, row)); }
    cItem* at(UInt column, UInt row) const
    {
        return board->getCell(column, row) != nullptr ? dynamic_cast<cItem*>(board->getCell(column, row)->getItem())
                                                      : nullptr;
    }
    template <class T> T* special(UInt column, UInt row) const { return dynamic_cast<T*>(at(column, row)); }

    // The board in the grid's form.
    String text() const { return TextGrid::toText(*board); }

    // Frames of dt: every piece's step, the falls, the board's match pass (unless turned off) and the collector,
    // the cues' queue and the end of frame; never a refill.
    void frames(Int count, Float dt = 1.0f / 60, Bool matchPass = true)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                    item->control().process();
            board->fall();
            if (matchPass)
                board->processMatches();
            if (cMatcher* matcher = cMatcher::getInstance())
                matcher->matchAll();
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->process();
            cScavenger::freeAll();
        }
    }

    // Five seconds of frames: enough for every delay of the specials and the falls they cause.
    void settle(Bool matchPass = true) { frames(300, 1.0f / 60, matchPass); }

    // The board's children of the class (the effects the matches put there), in child order.
    template <class T> std::vector<T*> onBoard() const
    {
        std::vector<T*> found;
        for (cView* child : board->getChildren())
            if (auto* effect = dynamic_cast<T*>(child))
                found.push_back(effect);
        return found;
    }

    // How often the cue was asked for.
    Long cueCount(const String& name) const { return world.trace().count(Engine::traceChannel::sound, name); }

    // Set before the first lay: the world draws on the recording device, so particle effects get their emitters.
    Bool withRenderer = false;
    Bool started = false;
    std::unique_ptr<cView> parent;
    std::unique_ptr<cBalance> balance;
    std::unique_ptr<cPlayer> player;
    cBoard* board = nullptr;
    cEffectsManager* effects = nullptr;
    cStepCountingGame* game = nullptr;
    std::unique_ptr<cGameSounds> sounds;
};
