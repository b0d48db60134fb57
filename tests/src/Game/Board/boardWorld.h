#pragma once
// The board world: real pieces on a real board over the test world (tests/support/WorldFixture.h: the stores, the
// test pictures, a frame clock stepped by hand and the frame driver, whose cursor the tests set), with the tuning
// table, a level screen that counts the moves used and adds up the score, and frames of a settable length that run the
// pieces, the falls and, as a test's kind of board asks, the board's match pass, the match collector and the cue queue.
// Nothing refills the board, so a cleared cell reads "." (tests/support/TextGrid.h) until a piece falls into it.
//
// cBoardWorld holds what every board test shares; the fixtures below it are the kinds of board the tests lay:
//   cBoardItemsFixture    a new board of each grid's size, every special owned, the shipped effects and the cues
//   cSpecialItemsFixture  the shipped board document at a size, the specials made from the shipped item files
//   cSpecialBoardFixture  a board of the grid's size with blocked cells, the pieces made by the board's factory
//   cSnakeFixture         the snakes on a board of the grid's size ("5^1" an electro snake, "4^1" a fire snake)
#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "tests/support/TextGrid.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

// The level screen, counting the moves used and the score given.
class cCountingGame : public cGame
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

class cBoardWorld : public cWorldFixture
{
protected:
    void TearDown() override
    {
        board = nullptr;
        game = nullptr;
        parent.reset();
        cScavenger::freeAll();
        effects.reset();
        boardItems.clear();
        player.reset();
        balance.reset();
        matchingAllowed = false;
    }

    // The shipped board document at that size: its place, its look and its selection cursor.
    void writeShippedBoard(UInt cols, UInt rows)
    {
        String document = cTestWorld::readFile(world.data() / "Game/Board/Board.xml");
        replace(document, "cols=\"8\"", "cols=\"" + std::to_string(cols) + "\"");
        replace(document, "rows=\"8\"", "rows=\"" + std::to_string(rows) + "\"");
        world.writeData("Game/Board/Board.xml", document);
    }

    static void replace(String& text, const String& from, const String& to)
    {
        const auto at = text.find(from);
        ASSERT_NE(at, String::npos) << from;
        text.replace(at, from.size(), to);
    }

    // The board document of that size: a board at the screen's middle whose cells are the board atlas's cell.
    void writeBoard(UInt cols, UInt rows)
    {
        world.writeData("Game/Board/Board.xml",
                        R"(<Board position="400,300" size="10,10" cols=")" + std::to_string(cols) + R"(" rows=")" +
                            std::to_string(rows) +
                            R"(" delta="128,128" CalFallDelay="0.05">)"
                            R"(<CellProto Picture="textures/board.atlas:cell" size="64,64"/></Board>)");
    }

    // The board and the level screen under a parent of their own. No level started: an aim out of reach, so every
    // score counts and none ends the level; the pieces build matches as while a level plays.
    void makeBoard()
    {
        parent = std::make_unique<cView>(nullptr);
        board = new cBoard(parent.get());
        matchingAllowed = true;
        game = new cCountingGame(parent.get());
        game->getProgressBar()->setAim(1.0e9f);
    }

    // A special's prototype of the colour and level read from its item document, hidden, as the board keeps one.
    static iBoardItem* prototype(iBoardItem* made, Int colour, Int level, iXML* document)
    {
        made->control().loadXML(document);
        made->basic().setColor(eItemColor(colour));
        made->basic().setLevel(eItemLevel(level));
        made->control().hide();
        return made;
    }

    cCell* cell(UInt column, UInt row) const { return dynamic_cast<cCell*>(board->getCell(column, row)); }
    cItem* at(UInt column, UInt row) const
    {
        return board->getCell(column, row) != nullptr ? dynamic_cast<cItem*>(board->getCell(column, row)->getItem())
                                                      : nullptr;
    }
    template <class T> T* at(UInt column, UInt row) const { return dynamic_cast<T*>(at(column, row)); }

    // The board in the grid's form.
    String text() const { return TextGrid::toText(*board); }

    // What a frame runs besides every piece's step and the falls.
    struct sPass
    {
        // The effects riding on a piece (a bolt head, tails and bridges below them) take their own steps.
        Bool riders = false;
        Bool matchPass = false; // the board's match pass
        Bool collector = false; // the match collector
        Bool cues = false;      // the cues' queue
    };

    // Frames of dt, each ending as the frame's end does (the scavenger frees what was deleted).
    void stepFrames(Int count, Float dt, const sPass& pass)
    {
        timer->step = dt;
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                {
                    item->control().process();
                    if (pass.riders && boardItems.count(item) != 0)
                        processRiders(item->control());
                }
            board->fall();
            if (pass.matchPass)
                board->processMatches();
            if (cMatcher* matcher = cMatcher::getInstance(); pass.collector && matcher != nullptr)
                matcher->matchAll();
            if (cGameSounds* sounds = cGameSounds::getInstance(); pass.cues && sounds != nullptr)
                sounds->process();
            cScavenger::freeAll();
        }
    }

    // Every piece off the board, the collector's matches dropped.
    void clearPieces()
    {
        if (cMatcher* matcher = cMatcher::getInstance())
            matcher->cancel();
        for (cBasicCell* each : board->getCells())
            if (auto* item = dynamic_cast<cItem*>(each->getItem()))
                item->release();
        cScavenger::freeAll();
    }

    std::unique_ptr<cView> parent;
    cBoard* board = nullptr;
    cCountingGame* game = nullptr;
    std::unique_ptr<cBalance> balance;
    std::unique_ptr<cPlayer> player;
    std::unique_ptr<cEffectsManager> effects;

private:
    // The board's parent is never enabled here, so the frame driver's walk would not reach a piece's riders.
    static void processRiders(cView& view)
    {
        for (cView* child : std::vector<cView*>(view.getChildren().begin(), view.getChildren().end()))
            if (dynamic_cast<cItem*>(child) == nullptr)
            {
                child->process();
                processRiders(*child);
            }
    }
};

// A new board of each grid's size holding the grid's pieces (with its "uN" upgrade mark), for a player who owns
// every special, with the effect cache over the shipped effects and a record of the cues asked for. Frames run the
// board's match pass (unless turned off), the collector and the cues. A fixture that sets withRenderer draws on
// the recording device, where particle effects get their emitters; one that sets shippedBoard lays its grids on the
// shipped board document (its place, cells and selection cursor) instead of a plain one.
class cBoardItemsFixture : public cBoardWorld
{
protected:
    void SetUp() override
    {
        Engine::srand(1);
        cBoard::itemFactory = &SpecialItems::makePrototype;
        // The level screen lays out its texts with the build's fonts.
        world.writeGeneratedData();
    }
    void TearDown() override
    {
        drop();
        cBoardWorld::TearDown();
    }

    // A new board of the grid's size holding the grid's pieces. Every board of one test has the same size.
    void lay(const String& grid)
    {
        auto table = TextGrid::makeTable(grid);
        if (!started)
        {
            if (shippedBoard)
                writeShippedBoard(table->getColumns(), table->getRows());
            else
                writeBoard(table->getColumns(), table->getRows());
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
        matchingAllowed = true;
        effects = std::make_unique<cEffectsManager>();
        sounds = std::make_unique<cGameSounds>();
        game = new cCountingGame(parent.get());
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

    // The board and the view it stands in shown and in play, as the level's screen has them.
    void showBoard()
    {
        parent->show();
        parent->enable();
        board->show();
        board->enable();
    }

    void drop()
    {
        board = nullptr;
        game = nullptr;
        sounds.reset();
        effects.reset();
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
        player.reset();
        balance.reset();
    }

    // Frames of dt: every piece's step, the falls, the board's match pass (unless turned off) and the collector,
    // the cues' queue and the end of frame; never a refill.
    void frames(Int count, Float dt = 1.0f / 60, Bool matchPass = true)
    {
        stepFrames(count, dt, {.matchPass = matchPass, .collector = true, .cues = true});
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
    // Set before the first lay: the board is the shipped document at the grid's size (writeShippedBoard).
    Bool shippedBoard = false;
    Bool started = false;
    std::unique_ptr<cGameSounds> sounds;
};

// The shipped board document at a size with every special's prototype read from the shipped item files; each lay
// puts a grid of the board's size into it. Frames run the collector but not the board's match pass.
class cSpecialItemsFixture : public cBoardWorld
{
protected:
    // The board of that size over the shipped data, with every special's prototype.
    void make(UInt cols, UInt rows)
    {
        Engine::srand(1);
        cBoard::itemFactory = &SpecialItems::makePrototype;
        world.writeGeneratedData();
        writeShippedBoard(cols, rows);
        start(false);
        balance = std::make_unique<cBalance>();
        makeBoard();
        for (Int c = 0; c < 6; ++c)
            for (Int l = 1; l < 3; ++l)
            {
                iBoardItem* made = SpecialItems::makePrototype(board, c, l, 0);
                const String text = cTestWorld::readFile(
                    world.data() / ("Game/Board/Items/item" + std::to_string(c) + std::to_string(l) + ".xml"));
                protos[c][l] = prototype(made, c, l, node(text));
            }
    }

    // Every piece off the board, then the grid's pieces in their cells; the grid has the board's size.
    void lay(const String& grid)
    {
        clearPieces();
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

    // Frames of dt: every piece's step, the board's fall pass, the collector's pass and the end of frame; no refill.
    void frames(Int count, Float dt) { stepFrames(count, dt, {.collector = true}); }

    // Frames until every piece rests (at most five seconds of them).
    void settle(Float dt = 0.05f)
    {
        for (Int i = 0; i < Int(5 / dt) && !resting(); ++i)
            frames(1, dt);
        EXPECT_TRUE(resting()) << text();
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

    iBoardItem* protos[6][3] = {};
};

// A board of the grid's size holding the grid's pieces, made by the board's own factory; "#" blocks a cell and
// "." leaves it empty; extra data files are written first. Frames run the board's match pass and the collector.
class cSpecialBoardFixture : public cBoardWorld
{
protected:
    void SetUp() override
    {
        Engine::srand(1);
        cBoard::itemFactory = &cItem::makePrototype;
        cItem::setFreedItem(nullptr);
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
        writeBoard(rows.empty() ? 0 : UInt(rows.front().size()), UInt(rows.size()));
        for (const auto& [name, content] : files)
            world.writeData(name, content);
        world.writeGeneratedData();
        start(false);
        cXML document;
        String error;
        const String balanceText = cTestWorld::readFile(world.install / "Data/Balance.xml");
        ASSERT_TRUE(cXML::readFromMemory(error, &document, balanceText.data(), UInt(balanceText.size()))) << error;
        balance = std::make_unique<cBalance>(&document);
        // A player owning the special items asked for, whose records the pieces keep.
        if (!specials.empty())
        {
            player = std::make_unique<cPlayer>(u"Tester");
            for (UInt colour = 0; colour < 6; ++colour)
                player->setItemAvailable(colour, 0, true);
            for (const auto& [colour, level] : specials)
                player->setItemAvailable(colour, level, true);
        }
        makeBoard();
        refill(text);
    }

    // The board emptied (the collector's matches dropped) and filled with the grid, of the board's size.
    void refill(const String& grid)
    {
        clearPieces();
        std::istringstream lines(TextGrid::normalize(grid));
        UInt r = 0;
        for (String line; std::getline(lines, line); ++r)
        {
            std::istringstream words(line);
            UInt c = 0;
            for (String token; words >> token; ++c)
                place(c, r, token);
        }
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

    // Frames of dt: every piece's step, the falls, the board's match pass, the collector and the end of frame.
    void frames(Int count, Float dt = 0.05f) { stepFrames(count, dt, {.matchPass = true, .collector = true}); }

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

    // The (colour, level) special items the next board owns.
    std::vector<std::pair<UInt, UInt>> specials;
};

// The snakes on a board of the grid's size, rows apart by "/": the snakes are made from the shipped prototypes,
// the other pieces by the board's factory. Without effects the effect cache has none of the snakes' ids; with them
// it holds plain particle controls under those ids. Frames run the pieces and the effects riding on them, and the
// falls; the cursor is set directly.
class cSnakeFixture : public cBoardWorld
{
protected:
    static constexpr const char* snakeEffects =
        "<Effects><ElectroSnakeCursor deep=\"60\"/><ElectroSnakeTail deep=\"50\"/>"
        "<ElectroSnakeTailBridge deep=\"50\"/><DragonStart/><DragonTailBack/><DragonTail/><DragonTailBridge/>"
        "</Effects>";

    void TearDown() override
    {
        cBoardWorld::TearDown();
        diagonalMode = false;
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
        makeBoard();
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
                iBoardItem* proto = cItem::makePrototype(board, colour, 1, 0);
                iXML* document =
                    cResourceManager::getInstance()->getXML("Game/Board/Items/item" + std::to_string(colour) + "1.xml");
                prototypes[colour] = prototype(proto, colour, 1, document);
                document->release();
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

    Vector2 centre(UInt column, UInt row) const { return cell(column, row)->getPosition(); }

    // Frames of dt: every piece's step, every bolt head's step, the board's fall pass and the end of frame.
    void frames(Int count, Float dt = 1.0f / 60.0f) { stepFrames(count, dt, {.riders = true}); }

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

    iBoardItem* prototypes[6] = {};
};
