#pragma once
// Special items on a real board, laid out as text grids (tests/support/TextGrid.h): the shipped board document with
// the grid's size, the shipped item files for every piece and special, the tuning table and a level screen that
// counts the moves used, stepped frame by frame with a settable frame time. Pieces are not refilled, so after a
// move settles the cleared cells stay empty and the grid can be compared as text.
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cBalance.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/support/TextGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The level screen, counting the moves the pieces use.
class cMoveCountingGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override { ++steps; }
    Int steps = 0;
};

class cSpecialItemsFixture : public cUiFixture
{
protected:
    void TearDown() override
    {
        board = nullptr;
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
        balance.reset();
        cUiFixture::TearDown();
    }

    // The board of that size over the shipped data, with every special's prototype.
    void make(UInt cols, UInt rows)
    {
        Engine::srand(1);
        cBoard::itemFactory = &SpecialItems::makePrototype;
        world.writeGeneratedData();
        String document = cTestWorld::readFile(world.data() / "Game/Board/Board.xml");
        replace(document, "cols=\"8\"", "cols=\"" + std::to_string(cols) + "\"");
        replace(document, "rows=\"8\"", "rows=\"" + std::to_string(rows) + "\"");
        world.writeData("Game/Board/Board.xml", document);
        start(false);
        balance = std::make_unique<cBalance>();
        parent = std::make_unique<cView>(nullptr);
        board = new cBoard(parent.get());
        game = new cMoveCountingGame(parent.get());
        // No level started: an aim out of reach, so every score counts and none ends the level.
        game->getProgressBar()->setAim(1.0e9f);
        for (Int c = 0; c < 6; ++c)
            for (Int l = 1; l < 3; ++l)
            {
                iBoardItem* proto = SpecialItems::makePrototype(board, c, l, 0);
                String text = cTestWorld::readFile(
                    world.data() / ("Game/Board/Items/item" + std::to_string(c) + std::to_string(l) + ".xml"));
                proto->control().loadXML(node(text));
                proto->basic().setColor(eItemColor(c));
                proto->basic().setLevel(eItemLevel(l));
                proto->control().hide();
                protos[c][l] = proto;
            }
    }

    static void replace(String& text, const String& from, const String& to)
    {
        const auto at = text.find(from);
        ASSERT_NE(at, String::npos) << from;
        text.replace(at, from.size(), to);
    }

    // Every piece off the board, then the grid's pieces in their cells; the grid has the board's size.
    void lay(const String& grid)
    {
        if (cMatcher* matcher = cMatcher::getInstance())
            matcher->cancel();
        for (cBasicCell* each : board->getCells())
            if (auto* item = dynamic_cast<cItem*>(each->getItem()))
                item->release();
        cScavenger::freeAll();
        board->clearPools();
        auto table = TextGrid::makeTable(grid);
        ASSERT_EQ(table->getColumns(), board->getCols());
        ASSERT_EQ(table->getRows(), board->getRows());
        for (UInt r = 0; r < board->getRows(); ++r)
            for (UInt c = 0; c < board->getCols(); ++c)
                if (cBasicItem* record = TextGrid::itemAt(*table, c, r))
                    put(c, r, *record);
        game->steps = 0;
    }

    // A piece like the record (colour, level, prize, block, upgrade, flags) in the cell.
    cItem* put(UInt column, UInt row, const cBasicItem& record)
    {
        iBoardItem* made = nullptr;
        const Int level = record.getLevel();
        if (level > 0 && record.getBlock() == Block_Free && protos[record.getColor()][level] != nullptr)
        {
            made = protos[record.getColor()][level]->cloneItem();
            made->control().show();
            boardItems.insert(made);
        }
        else
            made = board->createItem(record.getColor(), eItemLevel(level), record.getPrize(), record.getBlock());
        cBasicItem& piece = made->basic();
        piece.setUpgrade(record.getUpgrade());
        piece.setMulticolor(piece.isMulticolor() || record.isMulticolor());
        piece.setAutomatchable(record.isAutomatchable());
        board->fillCell(cell(column, row), made);
        return dynamic_cast<cItem*>(made);
    }

    cCell* cell(UInt column, UInt row) const { return dynamic_cast<cCell*>(board->getCell(column, row)); }
    cItem* at(UInt column, UInt row) const { return dynamic_cast<cItem*>(board->getCell(column, row)->getItem()); }
    template <class T> T* special(UInt column, UInt row) const { return dynamic_cast<T*>(at(column, row)); }

    // The board as the text grid writes it.
    String grid() const { return TextGrid::toText(*board); }

    // Frames of dt: every piece's step, the board's fall pass, the collector's pass and the end of frame; no refill.
    void frames(Int count, Float dt)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                    item->control().process();
            board->fall();
            if (cMatcher* matcher = cMatcher::getInstance())
                matcher->matchAll();
            cScavenger::freeAll();
        }
    }

    // Frames until every piece rests (at most five seconds of them).
    void settle(Float dt = 0.05f)
    {
        for (Int i = 0; i < Int(5 / dt) && !resting(); ++i)
            frames(1, dt);
        EXPECT_TRUE(resting()) << grid();
    }

    Bool resting() const
    {
        if (cMatcher* matcher = cMatcher::getInstance(); matcher != nullptr && !matcher->getMatches().empty())
            return false;
        for (iBoardItem* item : boardItems)
            if (!item->basic().isIdle() || item->basic().isMatched())
                return false;
        return true;
    }

    // The screen position of a point a number of cells away from a cell's centre.
    Vector2 beside(UInt column, UInt row, Float dx, Float dy) const
    {
        const Vector2 p = cell(column, row)->getPosition();
        const Vector2 d = board->getCellSize();
        return Vector2(p.x + dx * d.x, p.y + dy * d.y);
    }

    std::unique_ptr<cView> parent;
    cBoard* board = nullptr;
    cMoveCountingGame* game = nullptr;
    std::unique_ptr<cBalance> balance;
    iBoardItem* protos[6][3] = {};
};
