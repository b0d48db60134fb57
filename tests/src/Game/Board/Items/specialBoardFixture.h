#pragma once
// Real pieces on a real board of a grid's size, for the special items and blockers: the grid's tokens (the grammar
// of tests/support/TextGrid.h) become pieces made by the board's own factory, the shipped tuning table and match
// collector serve, the level screen adds up the score and the moves, and frames of a settable length run the
// pieces, the falls, the board's match pass and the collector. Nothing refills the board, so a cleared cell reads
// "." until a piece falls into it.
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cBalance.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/support/TextGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

// The level screen, counting the moves used and the score given.
class cScoringGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override { ++steps; }
    void addScore(const Long& value) override
    {
        score += value;
        cGame::addScore(value);
    }
    Int steps = 0;
    Long score = 0;
};

class cSpecialBoardFixture : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        Engine::srand(1);
        cBoard::itemFactory = &cItem::makePrototype;
        cItem::setFreedItem(nullptr);
    }
    void TearDown() override
    {
        board = nullptr;
        game = nullptr;
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
        balance.reset();
        cUiFixture::TearDown();
    }

    // A board of the grid's size holding the grid's pieces; extra data files are written first (name, text).
    void make(const String& grid, const std::vector<std::pair<String, String>>& files = {})
    {
        const String text = TextGrid::normalize(grid);
        std::vector<std::vector<String>> rows;
        std::istringstream lines(text);
        for (String line; std::getline(lines, line);)
        {
            std::istringstream words(line);
            rows.emplace_back();
            for (String token; words >> token;)
                rows.back().push_back(token);
        }
        const UInt cols = rows.empty() ? 0 : UInt(rows.front().size());
        world.writeData("Game/Board/Board.xml",
                        R"(<Board position="400,300" size="10,10" cols=")" + std::to_string(cols) + R"(" rows=")" +
                            std::to_string(rows.size()) +
                            R"(" delta="128,128" CalFallDelay="0.05"><CellProto Picture="textures/board.atlas:cell")"
                            R"( size="64,64"/></Board>)");
        for (const auto& [name, content] : files)
            world.writeData(name, content);
        world.writeGeneratedData();
        start(false);
        cXML document;
        String error;
        const String balanceText = cTestWorld::readFile(world.install / "Data/Balance.xml");
        ASSERT_TRUE(cXML::readFromMemory(error, &document, balanceText.data(), UInt(balanceText.size()))) << error;
        balance = std::make_unique<cBalance>(&document);
        parent = std::make_unique<cView>(nullptr);
        board = new cBoard(parent.get());
        game = new cScoringGame(parent.get());
        // No level started: an aim out of reach, so every score counts and none ends the level.
        game->getProgressBar()->setAim(1.0e9f);
        for (UInt r = 0; r < rows.size(); ++r)
            for (UInt c = 0; c < cols; ++c)
                place(c, r, rows[r][c]);
    }

    // A piece of the token in the cell (a "#" blocks the cell, a "." leaves it empty).
    cItem* place(UInt column, UInt row, const String& token)
    {
        cBasicCell* target = board->getCell(column, row);
        if (token == "#")
        {
            target->setBlocked(true);
            return nullptr;
        }
        std::unique_ptr<cBasicItem> record(TextGrid::makeItem(token));
        if (!record)
            return nullptr;
        iBoardItem* made =
            board->createItem(record->getColor(), record->getLevel(), record->getPrize(), record->getBlock());
        if (made == nullptr)
            return nullptr;
        made->basic().setUpgrade(record->getUpgrade());
        board->fillCell(cell(column, row), made);
        return dynamic_cast<cItem*>(made);
    }

    cCell* cell(UInt column, UInt row) const { return dynamic_cast<cCell*>(board->getCell(column, row)); }
    cItem* at(UInt column, UInt row) const { return dynamic_cast<cItem*>(board->getCell(column, row)->getItem()); }
    template <class T> T* at(UInt column, UInt row) const { return dynamic_cast<T*>(at(column, row)); }
    String text() const { return TextGrid::toText(*board); }

    // Frames of dt: every piece's step, the falls, the board's match pass, the collector and the end of frame.
    void frames(Int count, Float dt = 0.05f)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                    item->control().process();
            board->fall();
            board->processMatches();
            if (cMatcher* matcher = cMatcher::getInstance())
                matcher->matchAll();
            cScavenger::freeAll();
        }
    }

    // Frames until every piece is idle and nothing waits in the collector (at most ten seconds of them).
    void settle(Float dt = 0.05f)
    {
        for (Int i = 0; i < Int(10.0f / dt); ++i)
        {
            frames(1, dt);
            Bool quiet = cMatcher::getInstance() == nullptr || cMatcher::getInstance()->getMatches().empty();
            for (iBoardItem* item : boardItems)
                quiet = quiet && dynamic_cast<cItem*>(item)->isIdle();
            if (quiet)
                return;
        }
        ADD_FAILURE() << "the board did not settle";
    }

    std::unique_ptr<cView> parent;
    cBoard* board = nullptr;
    cScoringGame* game = nullptr;
    std::unique_ptr<cBalance> balance;
};
