#pragma once
// The snakes on a real board of the grid's size: the pieces are views on board cells, the frame clock is stepped
// by hand and the cursor is set directly. Grids use the text-grid tokens (tests/support/TextGrid.h); "5^1" is an
// electro snake and "4^1" a fire snake, made from the shipped prototypes. Without effects the effect cache has
// none of the snakes' ids; with them it holds plain particle controls under those ids.
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/support/TextGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

// The level screen, counting the moves the pieces use.
class cStepCountingGame : public cGame
{
public:
    using cGame::cGame;
    void decStep() override { ++steps; }
    Int steps = 0;
};

class cSnakeFixture : public cUiFixture
{
protected:
    static constexpr const char* snakeEffects =
        "<Effects><ElectroSnakeCursor deep=\"60\"/><ElectroSnakeTail deep=\"50\"/>"
        "<ElectroSnakeTailBridge deep=\"50\"/><DragonStart/><DragonTailBack/><DragonTail/><DragonTailBridge/>"
        "</Effects>";

    void TearDown() override
    {
        parent.reset();
        board = nullptr;
        cScavenger::freeAll();
        effects.reset();
        boardItems.clear();
        diagonalMode = false;
        cUiFixture::TearDown();
    }

    // The board laid out as the grid; effects as given (an "Effects" document, or none of the snakes' ids).
    void startBoard(const String& grid, Bool diagonal = false, const String& effectsXml = snakeEffects,
                    const String& matchesXml = String())
    {
        std::vector<std::vector<String>> rows;
        std::istringstream lines(grid);
        String line;
        while (std::getline(lines, line, '/'))
        {
            std::istringstream tokens(line);
            std::vector<String> row;
            for (String token; tokens >> token;)
                row.push_back(token);
            if (!row.empty())
                rows.push_back(row);
        }
        ASSERT_FALSE(rows.empty());
        Engine::srand(1);
        cSnakeItem::forgetCursor();
        cBoard::itemFactory = &cItem::makePrototype;
        world.writeGeneratedData();
        const String size = "cols=\"" + std::to_string(rows[0].size()) + "\" rows=\"" + std::to_string(rows.size());
        world.writeData("Game/Board/Board.xml",
                        "<Board position=\"480,300\" size=\"544,544\" " + size + "\" delta=\"128,128\" diagonal=\"" +
                            (diagonal ? "1" : "0") +
                            "\" CalFallDelay=\"0.05\" AutoMatchEnable=\"0\" MoveHintPeriod=\"1000\">"
                            "<CellProto size=\"64,64\" deep=\"2\"/></Board>");
        if (!effectsXml.empty())
            world.writeData("Effects/Effects.xml", effectsXml);
        if (!matchesXml.empty())
            world.writeData("Game/Board/Matches.xml", matchesXml);
        start(false);
        effects = std::make_unique<cEffectsManager>();
        parent = std::make_unique<cView>(nullptr);
        board = new cBoard(parent.get());
        game = new cStepCountingGame(parent.get());
        game->getProgressBar()->setAim(1.0e9f);
        for (UInt r = 0; r < rows.size(); ++r)
            for (UInt c = 0; c < rows[r].size(); ++c)
                place(c, r, rows[r][c]);
    }

    // A piece of the token put into the cell; the snakes come from their own prototypes.
    cItem* place(UInt column, UInt row, const String& token)
    {
        std::unique_ptr<cBasicItem> record(TextGrid::makeItem(token));
        if (record == nullptr)
            return nullptr;
        const Int colour = Int(record->getColor());
        const Int level = Int(record->getLevel());
        iBoardItem* made = nullptr;
        if (level == 1 && (colour == 4 || colour == 5))
        {
            if (prototypes[colour] == nullptr)
            {
                prototypes[colour] = cItem::makePrototype(board, colour, 1, 0);
                iXML* document =
                    cResourceManager::getInstance()->getXML("Game/Board/Items/item" + std::to_string(colour) + "1.xml");
                prototypes[colour]->control().loadXML(document);
                document->release();
                prototypes[colour]->basic().setColor(eItemColor(colour));
                prototypes[colour]->basic().setLevel(eItemLevel(1));
                prototypes[colour]->control().hide();
            }
            prototypes[colour]->basic().setUpgrade(record->getUpgrade());
            made = prototypes[colour]->cloneItem();
            made->control().setParent(board);
            made->control().show();
            made->control().enable();
            boardItems.insert(made);
        }
        else
            made = board->createItem(eItemColor(colour), eItemLevel(level), record->getPrize(), record->getBlock());
        board->fillCell(cell(column, row), made);
        return dynamic_cast<cItem*>(made);
    }

    cCell* cell(UInt column, UInt row) const { return dynamic_cast<cCell*>(board->getCell(column, row)); }
    cItem* at(UInt column, UInt row) const { return dynamic_cast<cItem*>(board->getCell(column, row)->getItem()); }
    template <class T> T* snakeAt(UInt column, UInt row) const { return dynamic_cast<T*>(at(column, row)); }
    Vector2 centre(UInt column, UInt row) const { return cell(column, row)->getPosition(); }

    // Frames of dt: every piece's step, every bolt head's step, the board's fall pass and the end of frame.
    void frames(Int count, Float dt = 1.0f / 60.0f)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                {
                    item->control().process();
                    if (boardItems.count(item) != 0)
                        processChildren(item->control());
                }
            board->fall();
            cScavenger::freeAll();
        }
    }

    // The cursor on a cell's centre, then one frame.
    void pointAt(UInt column, UInt row)
    {
        cursor(centre(column, row).x, centre(column, row).y);
        frames(1);
    }

    // Lit cells (not darkened), as "column,row" in row order.
    String litCells() const
    {
        String text;
        for (UInt r = 0; r < board->getRows(); ++r)
            for (UInt c = 0; c < board->getCols(); ++c)
                if (!cell(c, r)->isHighlighted())
                    text += (text.empty() ? "" : " ") + std::to_string(c) + "," + std::to_string(r);
        return text;
    }

    // A list of pieces as "column,row" of their cells.
    static String places(const cSnakeItem::ITEMS_LIST& list)
    {
        String text;
        for (const cItem* item : list)
        {
            const cBasicCell* home = item->getCell();
            text += (text.empty() ? "" : " ") +
                    (home != nullptr ? std::to_string(home->getColumn()) + "," + std::to_string(home->getRow())
                                     : String("?"));
        }
        return text;
    }

    std::unique_ptr<cView> parent;
    std::unique_ptr<cEffectsManager> effects;
    cBoard* board = nullptr;
    cStepCountingGame* game = nullptr;
    iBoardItem* prototypes[6] = {};

private:
    // The effects riding on a piece (a bolt head, tails and bridges below them) take their own steps; the board's
    // parent is never enabled here, so the frame driver's walk would not reach them.
    static void processChildren(cView& view)
    {
        for (cView* child : std::vector<cView*>(view.getChildren().begin(), view.getChildren().end()))
            if (dynamic_cast<cItem*>(child) == nullptr)
            {
                child->process();
                processChildren(*child);
            }
    }
};
