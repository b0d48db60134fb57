#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/Board/cBoard.h"

#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/files/iFile.h"
#include "engine/text/conversions.h"
#include "src/Common/cBalance.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Matches/cTypicalMatch.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/Matches/cSnakeMatch.h"
#include "src/Game/Board/cCursor.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace
{

// A file in memory: what is written is appended, reads take from the front.
class cMemoryFile : public iFile
{
public:
    cMemoryFile() = default;
    explicit cMemoryFile(std::vector<Byte> bytes) : data(std::move(bytes)) {}
    ULong getSize() const override { return data.size(); }
    ULong seek(Long distance, eSeekFrom) override { return position = ULong(distance); }
    ULong read(void* buffer, ULong length) override
    {
        const ULong count = std::min<ULong>(length, data.size() - position);
        std::memcpy(buffer, data.data() + position, count);
        position += count;
        return count;
    }
    ULong write(const void* bytes, ULong length) override
    {
        const auto* from = static_cast<const Byte*>(bytes);
        data.insert(data.end(), from, from + length);
        return length;
    }
    void close() override {}
    std::vector<Byte> data;
    ULong position = 0;
};

const String cellProto = R"(<CellProto Picture="textures/board.atlas:cell" size="64,64"/>)";

String boardXml(UInt cols, UInt rows, const String& inner = cellProto)
{
    return R"(<Board position="400,300" size="10,10" cols=")" + std::to_string(cols) + R"(" rows=")" +
           std::to_string(rows) + R"(" delta="128,128" CalFallDelay="0.05">)" + inner + "</Board>";
}

class BoardTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        Engine::srand(1);
        cBoard::itemFactory = &cItem::makePrototype;
        cBoard::prizeFactory = &makePrize;
        // The pieces build matches as while a level plays.
        matchingAllowed = true;
    }
    void TearDown() override
    {
        matchingAllowed = false;
        board = nullptr;
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
        cWorldFixture::TearDown();
    }

    // Starts the world with the board document (the shipped one when empty) and makes the board.
    void make(const String& document = String())
    {
        if (!document.empty())
            world.writeData("Game/Board/Board.xml", document);
        start(false);
        parent = std::make_unique<cView>(nullptr);
        board = new cBoard(parent.get());
    }

    // Whole frames of the level flow's playing step without the tips.
    void playFrames(Int count)
    {
        for (Int i = 0; i < count; ++i)
        {
            for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
                if (boardItems.count(item) != 0)
                    item->control().process();
            board->fall();
            board->processMatches();
            cMatcher::getInstance()->matchAll();
            board->fill();
            cScavenger::freeAll();
        }
    }

    Bool full() const
    {
        for (cBasicCell* cell : board->getCells())
        {
            auto* item = dynamic_cast<cItem*>(cell->getItem());
            if (item == nullptr || !item->isIdle())
                return false;
        }
        return true;
    }

    void settle()
    {
        for (Int i = 0; i < 2000 && !full(); ++i)
            playFrames(1);
        ASSERT_TRUE(full());
    }

    // The colour letters of the grid, row by row.
    String grid() const
    {
        String text;
        for (UInt r = 0; r < board->getRows(); ++r)
        {
            for (UInt c = 0; c < board->getCols(); ++c)
            {
                cBasicItem* item = board->getCell(c, r)->getItem();
                text += item != nullptr ? char('0' + item->getColor()) : '.';
            }
            text += '\n';
        }
        return text;
    }

    std::unique_ptr<cView> parent;
    cBoard* board = nullptr;
};

} // namespace

TEST_F(BoardTest, ShippedBoardIsEightByEightAtHalfDeltaPitchCentred)
{
    make();
    EXPECT_EQ(board->getCols(), 8u);
    EXPECT_EQ(board->getRows(), 8u);
    EXPECT_EQ(board->getCellCount(), 64u);
    const Vector2 centre = board->getPosition();
    auto* first = dynamic_cast<cCell*>(board->getCell(0, 0));
    auto* last = dynamic_cast<cCell*>(board->getCell(7, 7));
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getPosition().x, centre.x - 3.5f * 64);
    EXPECT_FLOAT_EQ(last->getPosition().y, centre.y + 3.5f * 64);
    EXPECT_EQ(board->getDelta(Direction_NextColumn), Vector2(64, 0));
    EXPECT_EQ(board->getHalfStep(0), Vector2(0, -64));
    EXPECT_EQ(board->getCellSize(), Vector2(64, 64));
    // Without a player every plain piece is owned.
    EXPECT_EQ(board->getAvailableColors(), (std::vector<Int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(board->getCursor()->isOwnVisible());
    EXPECT_EQ(board->getCellProto()->getRenderType() & 4, 4u);
    EXPECT_EQ(board->getItemProto(3, 0)->control().getRenderType() & 8, 8u);
}

TEST_F(BoardTest, LoadingPreparesTheEffectsOfItsColoursAndThoseTheyShare)
{
    // Over the shipped effects: each colour of a prototype prepares its burst, glow, wave and beam; the bomb's wave,
    // the dragon's tail, the lightning and the score text are shared. An id without a node of its own is left out.
    world.writeGeneratedData();
    start(false);
    auto effects = std::make_unique<cEffectsManager>();
    parent = std::make_unique<cView>(nullptr);
    board = new cBoard(parent.get());
    for (Int colour = 0; colour < 6; ++colour)
        for (const char* word : {"SimpleMatch", "TouchItem", "MatchWave", "MatchWaveCore"})
            EXPECT_TRUE(effects->isPrepared(word + std::to_string(colour))) << word << colour;
    for (const char* id : {"BombEffect", "DragonTail", "Lightning", "FlyTextEffect"})
        EXPECT_TRUE(effects->isPrepared(id)) << id;
    EXPECT_FALSE(effects->hasEntry("DragonTailMirror"));
    EXPECT_EQ(syslog().find("cEffectsManager"), String::npos) << syslog();
    parent.reset();
    board = nullptr;
    cScavenger::freeAll();
}

TEST_F(BoardTest, AMissingCellPrototypeThrows)
{
    world.writeData("Game/Board/Board.xml", "<Board cols=\"2\" rows=\"2\" delta=\"128,128\"/>");
    start(false);
    parent = std::make_unique<cView>(nullptr);
    try
    {
        board = new cBoard(parent.get());
        FAIL() << "no error";
    }
    catch (const Engine::cTrace& error)
    {
        EXPECT_NE(error.find("CellProto1or CellProto not found!"), String::npos) << error;
    }
    board = nullptr;
}

TEST_F(BoardTest, SizesAndSpacingsNoOneCouldPlayAreRefusedNamingTheFile)
{
    struct sCase
    {
        const char* cols;
        const char* rows;
        const char* delta; // null leaves the attribute out
        String failure;    // the first line, or "no failure"
    };
    const sCase cases[] = {
        {"8", "8", "128,128", "no failure"},
        {"64", "64", "128,128", "no failure"},
        // Small boards stay allowed; a spacing below zero only mirrors the grid.
        {"2", "2", "128,128", "no failure"},
        {"2", "2", "-128,64", "no failure"},
        {"-1", "-1", "128,128", "Game/Board/Board.xml: the board's cols \"-1\" is below zero."},
        {"8", " -3", "128,128", "Game/Board/Board.xml: the board's rows \" -3\" is below zero."},
        // 2^16 x 2^16 cells wrap to none in 32 bits.
        {"65536", "65536", "128,128",
         "Game/Board/Board.xml: a board of 65536 x 65536 cells is too large (at most 4096 cells)."},
        {"4294967295", "4294967295", "128,128",
         "Game/Board/Board.xml: a board of 4294967295 x 4294967295 cells is too large (at most 4096 cells)."},
        {"4097", "1", "128,128", "Game/Board/Board.xml: a board of 4097 x 1 cells is too large (at most 4096 cells)."},
        {"0", "8", "128,128", "Game/Board/Board.xml: a board of 0 x 8 cells has no cell to play."},
        {"8", "0", "128,128", "Game/Board/Board.xml: a board of 8 x 0 cells has no cell to play."},
        {"0", "0", "128,128", "Game/Board/Board.xml: a board of 0 x 0 cells has no cell to play."},
        {"8", "8", "nan,inf", "Game/Board/Board.xml: the board's delta \"nan,inf\" does not set its cells apart."},
        {"8", "8", "128,inf", "Game/Board/Board.xml: the board's delta \"128,inf\" does not set its cells apart."},
        {"8", "8", "0,128", "Game/Board/Board.xml: the board's delta \"0,128\" does not set its cells apart."},
        {"8", "8", "128,0", "Game/Board/Board.xml: the board's delta \"128,0\" does not set its cells apart."},
        {"8", "8", nullptr, "Game/Board/Board.xml: the board's delta \"\" does not set its cells apart."},
    };
    start(false);
    parent = std::make_unique<cView>(nullptr);
    for (const sCase& row : cases)
    {
        SCOPED_TRACE(String(row.cols) + " x " + row.rows + ", delta " + (row.delta != nullptr ? row.delta : "none"));
        const String delta = row.delta != nullptr ? String(" delta=\"") + row.delta + "\"" : String();
        world.writeData("Game/Board/Board.xml", String("<Board position=\"400,300\" cols=\"") + row.cols +
                                                    "\" rows=\"" + row.rows + "\"" + delta + ">" + cellProto +
                                                    "</Board>");
        world.reindexFiles();
        if (iResource* cached = world.cache().getLoadedResource("Game/Board/Board.xml"))
            cached->destroy();
        String failure = "no failure";
        try
        {
            board = new cBoard(parent.get());
        }
        catch (const Engine::cTrace& error)
        {
            failure = error.substr(0, error.find('\n'));
        }
        EXPECT_EQ(failure, row.failure);
        delete board;
        board = nullptr;
        cScavenger::freeAll();
        boardItems.clear();
    }
}

TEST_F(BoardTest, SaveWritesTheTwentyFourByteVectorAndLoadFillsThePools)
{
    make(boardXml(2, 2));
    struct sPlace
    {
        UInt c, r;
        Int color, level, prize, block;
    };
    for (const sPlace& p : {sPlace{0, 1, 3, 1, 1, 0}, sPlace{0, 0, 0, 0, 0, 0}, sPlace{1, 1, 5, 2, 0, 0}})
    {
        auto* item = new cItem(board);
        item->setColor(eItemColor(p.color));
        item->setLevel(eItemLevel(p.level));
        item->setPrize(eItemPrize(p.prize));
        item->setBlock(eItemBlock(p.block));
        board->fillCell(dynamic_cast<cCell*>(board->getCell(p.c, p.r)), item);
    }
    cMemoryFile file;
    board->save(&file);
    const std::vector<Byte> expected = {2,    0,    0,    0,    2, 0, 0, 0, 0, 0, 0, 0,
                                        0xFF, 0xFF, 0xFF, 0xFF, 3, 1, 1, 0, 5, 2, 0, 0};
    EXPECT_EQ(file.data, expected);

    board->clearPools();
    cMemoryFile in(expected);
    board->load(&in);
    auto pool = [&](UInt index) {
        std::vector<std::vector<Int>> records;
        for (cBasicItem* item : board->getPool(index))
            records.push_back({item->getColor(), item->getLevel(), item->getPrize(), item->getBlock()});
        return records;
    };
    EXPECT_EQ(pool(0), (std::vector<std::vector<Int>>{{3, 1, 1, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(pool(1), (std::vector<std::vector<Int>>{{5, 2, 0, 0}}));
}

TEST_F(BoardTest, BadBoardPartsAreRejectedBeforeAnythingChanges)
{
    make(boardXml(2, 2));
    struct sCase
    {
        std::vector<Byte> bytes;
        const char* message;
    };
    const std::vector<Byte> good = {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xFF, 1, 2, 3, 3, 1, 1, 0, 5, 2, 0, 0};
    auto with = [&](size_t at, Byte value) {
        std::vector<Byte> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const sCase cases[] = {
        {with(0, 3), "Rows count not valid!"},
        {with(4, 3), "Columns count not valid!"},
        {std::vector<Byte>(good.begin(), good.end() - 1), "ends early"},
        {std::vector<Byte>(good.begin(), good.begin() + 6), "ends early"},
        {with(8, 6), "Cell values not valid!"},
        {with(9, 3), "Cell values not valid!"},
        {with(10, 3), "Cell values not valid!"},
        {with(11, 5), "Cell values not valid!"},
    };
    for (const sCase& c : cases)
    {
        cMemoryFile file(c.bytes);
        try
        {
            board->load(&file);
            ADD_FAILURE() << "accepted: " << c.message;
        }
        catch (const Engine::cTrace& error)
        {
            EXPECT_NE(error.find(c.message), String::npos) << error;
        }
        EXPECT_EQ(board->poolTotalSize(), 0u);
    }
    // An empty cell's record: only the colour byte counts.
    cMemoryFile file(good);
    board->load(&file);
    EXPECT_EQ(board->poolTotalSize(), 3u);
}

TEST_F(BoardTest, RefillSweepsFromLeftToRightOneItemPerColumnPerFrame)
{
    make();
    board->fillRandom(false);
    EXPECT_EQ(board->poolTotalSize(), 64u);
    board->fill();
    for (UInt c = 0; c < 8; ++c)
    {
        // Column 0 waits for nothing: its item is already on its way into row 0.
        cBasicCell* holder = c == 0 ? board->getCell(0, 0) : board->getEntryCells()[c];
        auto* item = dynamic_cast<cItem*>(holder->getItem());
        ASSERT_NE(item, nullptr) << c;
        EXPECT_EQ(item->isMoving(), c == 0);
        // Column c waits c x 0.05 s, of which fill's own fall step has spent one frame already.
        EXPECT_NEAR(item->getFallDelay(), c == 0 ? 0.0f : Float(c) * 0.05f - 1.0f / 60, 1e-5f) << c;
    }
    EXPECT_EQ(board->poolTotalSize(), 56u);
    // Row 0 is still free, but each entry cell holds its item: nothing more enters this frame.
    board->fill();
    EXPECT_EQ(board->poolTotalSize(), 56u);
    EXPECT_TRUE(board->getHideTipPending());
}

TEST_F(BoardTest, RandomPoolsHoldNoReadyMatchAndAPossibleMove)
{
    make();
    for (UInt seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        Engine::srand(seed);
        const UInt failedBefore = board->getFailedFills();
        board->fillRandom(false);
        // The pools laid out as they will settle: each pool's front is its column's bottom cell.
        cCellTable table;
        table.generateTable(8, 8);
        for (UInt c = 0; c < 8; ++c)
        {
            const cCellTable::POOL& pool = board->getPool(c);
            ASSERT_EQ(pool.size(), 8u);
            for (UInt k = 0; k < 8; ++k)
            {
                auto* record = new cBasicItem(*pool[k]);
                cBasicCell* cell = table.getCell(c, 7 - k);
                record->setCell(cell);
                cell->setItem(record);
            }
        }
        if (board->getFailedFills() != failedBefore)
            continue;
        EXPECT_FALSE(table.checkMatches());
        cBasicItem::sPossibleMove move;
        EXPECT_TRUE(table.findPossibleMove(move, false));
    }
}

TEST_F(BoardTest, AFilledBoardSettlesFullWithoutReadyMatchesAndASaveComesBackTheSame)
{
    make();
    board->fillRandom(true);
    settle();
    EXPECT_FALSE(board->checkMatches());
    const String before = grid();
    cMemoryFile file;
    board->save(&file);
    EXPECT_EQ(file.data.size(), 264u);

    // A new board continues the save.
    delete board;
    cScavenger::freeAll();
    boardItems.clear();
    board = new cBoard(parent.get());
    file.position = 0;
    board->load(&file);
    settle();
    EXPECT_EQ(grid(), before);
}

TEST_F(BoardTest, AContinuedSaveKeepsItsWaitingRecordsWhenAShortColumnRegenerates)
{
    make();
    board->fillRandom(false);
    settle();
    const String before = grid();
    cMemoryFile file;
    board->save(&file);
    // Column 3 of the save lost its top three cells: its pool runs dry while the other columns still wait.
    for (UInt r = 0; r < 3; ++r)
        file.data[8 + 4 * (r * 8 + 3)] = 0xFF;

    delete board;
    cScavenger::freeAll();
    boardItems.clear();
    board = new cBoard(parent.get());
    file.position = 0;
    board->load(&file);
    EXPECT_TRUE(board->isLoadedWaiting());
    settle();
    const String after = grid();
    for (UInt r = 0; r < 8; ++r)
        for (UInt c = 0; c < 8; ++c)
            if (c != 3 || r >= 3)
            {
                EXPECT_EQ(after[r * 9 + c], before[r * 9 + c]) << c << "," << r;
            }
    EXPECT_FALSE(board->checkMatches());
}

TEST_F(BoardTest, SelectionTable)
{
    make();
    board->fillRandom(false);
    settle();
    auto item = [&](UInt c, UInt r) { return dynamic_cast<cItem*>(board->getCell(c, r)->getItem()); };
    cItem* a = item(2, 2);
    cItem* far = item(5, 5);
    cItem* next = item(5, 6);
    a->select();
    EXPECT_EQ(board->getSelectedItem(), a);
    EXPECT_EQ(board->getCursor()->getParent(), a);
    // Not a neighbour: the second item becomes the selection.
    far->select();
    EXPECT_EQ(board->getSelectedItem(), far);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(board->getCursor()->getParent(), far);
    // A neighbour: both are let go and they trade places.
    next->select();
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    EXPECT_FALSE(far->isSelected());
    EXPECT_FALSE(next->isSelected());
    EXPECT_TRUE(far->isInterchanging());
    EXPECT_EQ(far->getCell(), board->getCell(5, 6));
    // Clicking the selected item again lets it go.
    a->select();
    a->deselect();
    EXPECT_EQ(board->getSelectedItem(), nullptr);
}

namespace
{

// The board with the tuning table and a level screen to take the score.
class BoardPlayTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // The level screen lays out its texts with the build's fonts.
        world.writeGeneratedData();
        make();
        balance = std::make_unique<cBalance>();
        game = new cGame(parent.get());
        // No level started: an aim out of reach, so every score counts and none ends the level.
        game->getProgressBar()->setAim(1.0e9f);
    }
    void TearDown() override
    {
        balance.reset();
        BoardTest::TearDown();
    }

    // A row of plain items of one colour from (column, row) rightward, each in its cell.
    std::vector<cItem*> row(UInt column, UInt rowIndex, UInt count, Int colour)
    {
        std::vector<cItem*> items;
        for (UInt i = 0; i < count; ++i)
        {
            iBoardItem* made = board->createItem(eItemColor(colour), eItemLevel(0), Prize_None, Block_Free);
            board->fillCell(dynamic_cast<cCell*>(board->getCell(column + i, rowIndex)), made);
            items.push_back(dynamic_cast<cItem*>(made));
        }
        return items;
    }

    // Fills every empty cell with a piece of the colour, so no piece on the board can fall (a piece that can fall is
    // not idle).
    void fillRest(Int colour)
    {
        for (UInt r = 0; r < board->getRows(); ++r)
            for (UInt c = 0; c < board->getCols(); ++c)
                if (board->getCell(c, r) != nullptr && board->getCell(c, r)->getItem() == nullptr)
                    row(c, r, 1, colour);
    }

    // A match of a row's items, analysed as the collector does.
    cBasicMatch* matchOf(const std::vector<cItem*>& items, Bool move, Bool automatic)
    {
        auto* match = new cBasicMatch();
        for (cItem* item : items)
            match->addNode(item);
        match->setMainNode(items.front());
        match->setMoveMatch(move);
        match->setAutoMatch(automatic);
        match->analyze();
        return match;
    }

    std::unique_ptr<cBalance> balance;
    cGame* game = nullptr;
};

} // namespace

TEST_F(BoardPlayTest, ScoringCountsCombosOfMoveMatchesAndCascadesOfTheRunningColour)
{
    cMatcher* matcher = cMatcher::getInstance();
    const Long three = Long(3 * balance->getMatchScore(0, 0) * balance->getLongMatchScore(3));
    struct sCase
    {
        Int colour;
        Bool move;
        Bool automatic;
        Int comboColour;
        UInt comboCount;
        Bool bonus;
    };
    const sCase cases[] = {
        {2, true, false, 2, 0, true},  // the first move's match starts a run
        {2, true, false, 2, 1, true},  // the same colour lengthens it
        {2, true, false, 2, 2, true},  //
        {4, true, false, 4, 0, true},  // another colour starts a new run
        {4, false, true, 4, 1, true},  // a cascade of the running colour (AutoComboEnable set)
        {1, false, true, 4, 1, false}, // a cascade of another colour: no bonus, no change
        {4, true, true, 4, 2, true},   // found by the board's pass: a cascade, whatever the move flag
    };
    Long expected = 0;
    UInt column = 0;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(column);
        std::vector<cItem*> items = row(0, column % 8, 3, c.colour);
        cBasicMatch* match = matchOf(items, c.move, c.automatic);
        matcher->scoreMatch(match);
        match->realise();
        EXPECT_EQ(matcher->getComboColor(), c.comboColour);
        EXPECT_EQ(matcher->getComboCount(), c.comboCount);
        expected += three + (c.bonus ? Long(balance->getComboMatchScore(c.comboCount)) : 0);
        EXPECT_EQ(game->getScore(), expected);
        ++column;
    }
    EXPECT_EQ(board->getHintedColor(), 4);
}

TEST_F(BoardPlayTest, ComboTextsPickTheirEntryAndReplaceTheScoreLiterally)
{
    std::vector<cMatcher::sScoreText> texts;
    for (UInt key : {0u, 1u, 2u, 5u})
        texts.push_back({key, u"x", 1.0f, key == 5});
    struct sCase
    {
        UInt number;
        Int entry;
    };
    for (const sCase& c : {sCase{0, 0}, sCase{2, 2}, sCase{3, -1}, sCase{4, -1}, sCase{5, 3}, sCase{7, 3}})
    {
        const cMatcher::sScoreText* found = cMatcher::findText(texts, c.number);
        if (c.entry < 0)
            EXPECT_EQ(found, nullptr) << c.number;
        else
            EXPECT_EQ(found, &texts[size_t(c.entry)]) << c.number;
    }
    // The shipped texts: five combo entries and five single ones, the last of each marked.
    cMatcher* matcher = cMatcher::getInstance();
    ASSERT_EQ(matcher->getComboTexts().size(), 5u);
    EXPECT_TRUE(matcher->getComboTexts().back().last);
    EXPECT_EQ(matcher->getSingleTexts().size(), 5u);
    EXPECT_EQ(matcher->getSingleTexts()[3].key, 3u);
}

// The level's board with the shipped string table.
class BoardTextsTest : public BoardPlayTest
{
protected:
    void SetUp() override
    {
        world.withText();
        BoardPlayTest::SetUp();
    }
};

// The rising score texts of the shipped data, each with the score in place of its "XXX".
TEST_F(BoardTextsTest, ScoreTextsShowTheScoreInPlaceOfXXX)
{
    auto effects = std::make_unique<cEffectsManager>();
    cMatcher* matcher = cMatcher::getInstance();
    struct sCase
    {
        Bool combo;
        UInt number;
        Long score;
        const char16_t* text;
    };
    const sCase cases[] = {
        {true, 0, 120, u"+120"},
        {true, 1, 330, u"Combo! +330"},
        {true, 4, 1500, u"Superb combo! +1500"},
        {true, 9, 42, u"Superb combo! +42"},
        {false, 1, 50, u"Unlocked +50"},
        {false, 4, 7, u"Cleared +7"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(toString(WString(c.text)));
        std::set<cView*> before(board->getChildren().begin(), board->getChildren().end());
        if (c.combo)
            matcher->showComboScores(c.number, c.score, Vector2(300, 300));
        else
            matcher->showSingleScores(c.number, Vector2(300, 300), c.score);
        cFlyTextEffect* shown = nullptr;
        for (cView* child : board->getChildren())
            if (before.count(child) == 0)
                if (auto* text = dynamic_cast<cFlyTextEffect*>(child))
                    shown = text;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(toString(shown->getText()), toString(WString(c.text)));
    }
}

TEST_F(BoardPlayTest, MergesOfTwoAndThreeMatchesLeaveOnePendingMatch)
{
    cMatcher* matcher = cMatcher::getInstance();
    std::vector<cItem*> line = row(0, 7, 5, 1);
    matcher->addMatch(matchOf({line[0], line[1], line[2]}, false, true));
    matcher->addMatch(matchOf({line[2], line[3]}, false, true));
    ASSERT_EQ(matcher->getMatches().size(), 1u);
    EXPECT_EQ((*matcher->getMatches().begin())->getSize(), 4u);
    // A new match overlapping two pending ones joins them into one.
    std::vector<cItem*> other = row(0, 5, 3, 3);
    matcher->addMatch(matchOf({other[0], other[1]}, false, true));
    ASSERT_EQ(matcher->getMatches().size(), 2u);
    matcher->addMatch(matchOf({line[3], other[1], other[2]}, false, true));
    ASSERT_EQ(matcher->getMatches().size(), 1u);
    EXPECT_EQ((*matcher->getMatches().begin())->getSize(), 7u);
    matcher->cancel();
    EXPECT_TRUE(matcher->getMatches().empty());
    EXPECT_FALSE(line[0]->isMatched());
}

TEST_F(BoardPlayTest, TypicalMatchRipplesWaveByWave)
{
    struct sCase
    {
        UInt length;
        UInt main;
        std::vector<Float> delays; // in MatchTime / waves steps, per item left to right
    };
    // Longest first from the bottom row up, so every row rests on the one below and none can fall; one colour per
    // row, so no row runs on into the next.
    const sCase cases[] = {
        {5, 2, {2, 1, 0, 1, 2}},
        {4, 0, {0, 1, 2, 3}},
        {3, 0, {0, 1, 2}},
    };
    UInt rowIndex = board->getRows() - 1;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        const Int colour = Int(board->getRows() - 1 - rowIndex);
        std::vector<cItem*> items = row(0, rowIndex--, c.length, colour);
        auto* match = cMatcher::getInstance()->createMatch<cTypicalMatch>("TypicalMatch" + std::to_string(colour));
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(items[c.main]->checkMatch(match));
        match->setMainNode(items[c.main]);
        match->analyze();
        const Float time = match->getMatchTime();
        Float waves = 0;
        for (Float d : c.delays)
            waves = std::max(waves, d + 1);
        match->match();
        for (UInt i = 0; i < c.length; ++i)
        {
            EXPECT_TRUE(items[i]->isMatched());
            EXPECT_TRUE(items[i]->isMatchDeferred());
            EXPECT_NEAR(items[i]->getMatchDelay(), c.delays[i] * time / waves, 1e-5f) << i;
            EXPECT_EQ(items[i]->getLastMatchSize(), c.length);
        }
    }
}

TEST_F(BoardPlayTest, LevelFlowSlidesInPlaysFinishesOnceFullAndSlidesOut)
{
    // A new board: no level has played yet.
    matchingAllowed = false;
    EXPECT_EQ(board->getState(), 3);
    parent->show();
    parent->enable();
    board->fillRandom(true);
    board->fadeBoard(true);
    EXPECT_TRUE(board->isShown());
    // A second slide in changes nothing.
    board->fadeBoard(true);
    for (Int i = 0; i < 60 && board->getState() != 1; ++i)
        board->absoluteProcess();
    EXPECT_EQ(board->getState(), 1);
    EXPECT_TRUE(matchingAllowed);
    EXPECT_TRUE(board->getAutoMatchEnable());
    EXPECT_TRUE(board->isEnabled());
    // Playing frames: fall, match pass, collector, fill, tips.
    for (Int i = 0; i < 300; ++i)
    {
        for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
            if (boardItems.count(item) != 0)
                item->control().process();
        board->process();
        cScavenger::freeAll();
    }
    // Sliding while playing is for the level screen's pause; a finish settles the board, then calls back once.
    board->finish(game);
    EXPECT_TRUE(board->isFinishing());
    EXPECT_FALSE(matchingAllowed);
    for (Int i = 0; i < 2000 && board->isShown(); ++i)
    {
        for (iBoardItem* item : std::vector<iBoardItem*>(boardItems.begin(), boardItems.end()))
            if (boardItems.count(item) != 0)
                item->control().process();
        board->process();
        cScavenger::freeAll();
    }
    // The finish callback slid the board out.
    EXPECT_FALSE(board->isShown());
    EXPECT_EQ(boardItems.size(), 64u);
    for (Int i = 0; i < 60 && board->isOwnVisible(); ++i)
        board->absoluteProcess();
    EXPECT_FALSE(board->isOwnVisible());
}

// A new board's level starts when the board arrives, whichever slide brings it there: the fade in of the level's
// start, or the slide back after a pause that cut that fade. The slide back after a pause leaves a level that plays
// or finishes as it is. Steps: F the fade in, u and d the pause's slides up and down, f the finish, . the running
// slides to their end.
TEST_F(BoardPlayTest, ANewBoardsLevelStartsWhenItArrivesWhicheverSlideBringsIt)
{
    parent->show();
    parent->enable();
    struct sCase
    {
        const char* steps;
        Int state;
    };
    const sCase cases[] = {
        {"F.", 1}, {"Fu.d.", 1}, {"Fud.", 1}, {"Fu.", 3}, {"F.u.d.", 1}, {"F.u.df.", 2},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.steps);
        delete board;
        cScavenger::freeAll();
        matchingAllowed = false;
        board = new cBoard(parent.get());
        board->fillRandom(true);
        for (const char* step = c.steps; *step != 0; ++step)
            switch (*step)
            {
            case 'F':
                board->fadeBoard(true);
                break;
            case 'u':
                board->slideBoard(false);
                break;
            case 'd':
                board->slideBoard(true);
                break;
            case 'f':
                board->finish(game);
                break;
            default:
                for (Int i = 0; i < 60 && board->isAnimated(); ++i)
                    board->absoluteProcess();
                ASSERT_FALSE(board->isAnimated());
            }
        EXPECT_EQ(board->getState(), c.state);
        EXPECT_EQ(matchingAllowed, c.state == 1);
        EXPECT_EQ(board->isEnabled(), c.state != 3);
    }
}

TEST_F(BoardTest, ABoardDeletedWhileItSlidesAwayGivesBackTheLoadingFlag)
{
    make();
    board->slideBoard(true);
    for (Int i = 0; i < 120 && board->isAnimated(); ++i)
        board->absoluteProcess();
    ASSERT_TRUE(board->isShown());
    // Sliding away, the board holds the frame driver's loading flag until the slide ends.
    board->slideBoard(false);
    ASSERT_TRUE(board->isAnimated());
    ASSERT_TRUE(logic->loading);
    delete board;
    board = nullptr;
    EXPECT_FALSE(logic->loading);
}

TEST_F(BoardPlayTest, AMovelessBoardFreesNothingAndLosesFiveItems)
{
    // A board without a move: colours by (column + row) mod 6.
    for (UInt c = 0; c < 8; ++c)
        for (UInt r = 0; r < 8; ++r)
            board->fillCell(dynamic_cast<cCell*>(board->getCell(c, r)),
                            board->createItem(eItemColor((c + r) % 6), eItemLevel(0), Prize_None, Block_Free));
    cBasicItem::sPossibleMove move;
    EXPECT_FALSE(board->getPossibleMove(move));
    board->findPossibleMove();
    cScavenger::freeAll();
    EXPECT_EQ(boardItems.size(), 59u);
}

TEST_F(BoardPlayTest, AtRestOnlyWhenNothingSlidesMovesOrWaitsToMatch)
{
    // Cells without items: nothing to rest.
    EXPECT_FALSE(board->isAtRest());
    // A board without a ready match: colours by (column + row) mod 6.
    for (UInt c = 0; c < 8; ++c)
        for (UInt r = 0; r < 8; ++r)
            board->fillCell(dynamic_cast<cCell*>(board->getCell(c, r)),
                            board->createItem(eItemColor((c + r) % 6), eItemLevel(0), Prize_None, Block_Free));
    EXPECT_TRUE(board->isAtRest());
    auto item = [&](UInt c, UInt r) { return dynamic_cast<cItem*>(board->getCell(c, r)->getItem()); };

    // A selection is the player's, not the board's: the board still rests.
    item(2, 2)->select();
    EXPECT_TRUE(board->isAtRest());
    // Its neighbour chosen, the two trade places: the board moves until the trade (and whatever it set off) ends.
    item(3, 2)->select();
    EXPECT_FALSE(board->isAtRest());
    for (Int i = 0; i < 2000 && !board->isAtRest(); ++i)
        playFrames(1);
    EXPECT_TRUE(board->isAtRest());
    EXPECT_TRUE(full());

    // A match waiting in the collector.
    cMatcher* matcher = cMatcher::getInstance();
    matcher->addMatch(matchOf({item(0, 7), item(1, 7), item(2, 7)}, false, true));
    EXPECT_FALSE(board->isAtRest());
    matcher->cancel();
    EXPECT_TRUE(board->isAtRest());

    // The board sliding in.
    parent->show();
    parent->enable();
    board->slideBoard(true);
    EXPECT_FALSE(board->isAtRest());
    for (Int i = 0; i < 120 && board->isAnimated(); ++i)
        board->absoluteProcess();
    EXPECT_TRUE(board->isAtRest());
}

TEST_F(BoardPlayTest, PiecesBuildMatchesOnlyWhileALevelPlays)
{
    // Colours by (column + row) mod 6, but the bottom row starts with three of colour 0.
    for (UInt c = 0; c < 8; ++c)
        for (UInt r = 0; r < 8; ++r)
            board->fillCell(dynamic_cast<cCell*>(board->getCell(c, r)),
                            board->createItem(eItemColor(r == 7 && c < 3 ? 0 : (c + r) % 6), eItemLevel(0), Prize_None,
                                              Block_Free));
    cBasicItem* first = board->getCell(0, 7)->getItem();
    // A new board, before its first level: the line is no match.
    matchingAllowed = false;
    EXPECT_FALSE(first->checkMatch(nullptr));
    EXPECT_FALSE(board->processMatches());
    // The level plays.
    board->starting();
    ASSERT_TRUE(board->isPlaying());
    EXPECT_TRUE(matchingAllowed);
    EXPECT_TRUE(first->checkMatch(nullptr));
    // The level finishes: the line stays where it is.
    board->finish(game);
    EXPECT_FALSE(matchingAllowed);
    EXPECT_FALSE(first->checkMatch(nullptr));
    EXPECT_FALSE(board->processMatches());
}

TEST_F(BoardPlayTest, NotAtRestWhileALineWaitsForTheMatchPass)
{
    board->starting();
    ASSERT_TRUE(board->isPlaying());
    // Colours by (column + row) mod 6, but the bottom row starts with three of colour 0: a line that no pass has
    // taken yet.
    for (UInt c = 0; c < 8; ++c)
        for (UInt r = 0; r < 8; ++r)
            board->fillCell(dynamic_cast<cCell*>(board->getCell(c, r)),
                            board->createItem(eItemColor(r == 7 && c < 3 ? 0 : (c + r) % 6), eItemLevel(0), Prize_None,
                                              Block_Free));
    EXPECT_FALSE(board->isAtRest());
    // Once the pass has taken it, the match waits in the collector: still busy.
    board->processMatches();
    EXPECT_FALSE(board->isAtRest());
    cMatcher::getInstance()->cancel();
    // A board that matches nothing by itself rests with the line on it.
    board->setMatchingEnable(false);
    EXPECT_TRUE(board->isAtRest());
}

TEST_F(BoardPlayTest, CursorFadesInFollowsFadesOutAndReturnsHidden)
{
    std::vector<cItem*> items = row(0, 0, 2, 1);
    cCursor* cursor = board->getCursor();
    cursor->selectItem(items[0]);
    EXPECT_EQ(cursor->getParent(), items[0]);
    EXPECT_TRUE(cursor->isOwnVisible());
    EXPECT_FLOAT_EQ(cursor->getAlpha(), 0);
    // The shipped cursor fades in and out in 0.2 s; its steps of 0.1 s.
    ASSERT_FLOAT_EQ(cursor->getShowTime(), 0.2f);
    ASSERT_FLOAT_EQ(cursor->getHideTime(), 0.2f);
    timer->step = 0.1f;
    cursor->process();
    EXPECT_NEAR(cursor->getAlpha(), 0.5f, 1e-4);
    cursor->process();
    cursor->process();
    EXPECT_FLOAT_EQ(cursor->getAlpha(), 1);
    EXPECT_EQ(cursor->getParent(), items[0]);

    // The fade-out runs on the item; at its end the cursor goes home under the board, hidden.
    cursor->deselect();
    EXPECT_EQ(cursor->getParent(), items[0]);
    cursor->process();
    EXPECT_NEAR(cursor->getAlpha(), 0.5f, 1e-4);
    EXPECT_TRUE(cursor->isOwnVisible());
    EXPECT_EQ(cursor->getParent(), items[0]);
    cursor->process();
    EXPECT_FLOAT_EQ(cursor->getAlpha(), 0);
    EXPECT_EQ(cursor->getParent(), board);
    EXPECT_FALSE(cursor->isOwnVisible());

    // A clear goes home at once.
    cursor->selectItem(items[0]);
    cursor->clear();
    EXPECT_EQ(cursor->getParent(), board);
    EXPECT_FALSE(cursor->isOwnVisible());
    // Releasing the item that holds the cursor brings the cursor home first.
    cursor->selectItem(items[1]);
    items[1]->release();
    EXPECT_EQ(cursor->getParent(), board);
    cScavenger::freeAll();
    EXPECT_TRUE(cView::isValid(cursor));
}

namespace
{

// One step of the selection, made on the board itself, from a given start.
enum eSelectionStep
{
    Step_Select,
    Step_SelectFirst,
    Step_SelectSecond,
    Step_DeselectItem,
    Step_Deselect,
};

enum eCursorLook
{
    Cursor_Hidden,    // under the board, hidden
    Cursor_FadingIn,  // on an item, fading in
    Cursor_FadingOut, // on an item, fading out (and then home)
};

struct sSelectionCase
{
    const char* name;
    char start; // '-' nothing selected, else the item selected through its own select first; upper case: the item
                // made the selection by the board alone, its own flag left off
    eSelectionStep step;
    char item;     // the step's item: 'a' (2,2), 'b' its neighbour (3,2), 'f' far from it (5,5), 'x' a neighbour (2,3)
                   // that is busy
    char selected; // the board's selection after the step, '-' none
    char cursorOn; // the item the cursor hangs on, '-' the board
    eCursorLook cursor;
    Bool restarted;      // a fade-in that started anew from alpha 0, not the one of the start
    Bool hideTip;        // the level flow is told that the board was touched
    Bool traded;         // a and b trade places
    const char* flagged; // the items whose own selected flag is on after the step
};

} // namespace

TEST_F(BoardPlayTest, SelectionStepsFollowTheSelectionStates)
{
    const sSelectionCase cases[] = {
        {"nothing selected, select a", '-', Step_Select, 'a', 'a', 'a', Cursor_FadingIn, true, true, false, ""},
        {"a selected, select a again: nothing", 'a', Step_Select, 'a', 'a', 'a', Cursor_FadingIn, false, false, false,
         "a"},
        {"a selected, select its neighbour: they trade places", 'a', Step_Select, 'b', '-', 'a', Cursor_FadingOut,
         false, true, true, ""},
        {"a selected, select a far item: it becomes the selection", 'a', Step_Select, 'f', 'f', 'f', Cursor_FadingIn,
         true, true, false, ""},
        {"a selected, select a busy neighbour: refused, it becomes the selection", 'a', Step_Select, 'x', 'x', 'x',
         Cursor_FadingIn, true, true, false, ""},
        {"a selected, deselect a", 'a', Step_DeselectItem, 'a', '-', 'a', Cursor_FadingOut, false, true, false, "a"},
        {"a selected, deselect another item: nothing", 'a', Step_DeselectItem, 'b', 'a', 'a', Cursor_FadingIn, false,
         false, false, "a"},
        {"a selected, deselect the selection", 'a', Step_Deselect, '-', '-', 'a', Cursor_FadingOut, false, true, false,
         ""},
        {"nothing selected, deselect the selection: nothing", '-', Step_Deselect, '-', '-', '-', Cursor_Hidden, false,
         false, false, ""},
        {"a made the selection by the board with its own flag off, deselect the selection: it ends all the same", 'A',
         Step_Deselect, '-', '-', 'a', Cursor_FadingOut, false, true, false, ""},
        {"a selected, make a far item the selection", 'a', Step_SelectFirst, 'f', 'f', 'f', Cursor_FadingIn, true, true,
         false, ""},
        {"a selected, make a the selection again: nothing new", 'a', Step_SelectFirst, 'a', 'a', 'a', Cursor_FadingIn,
         true, true, false, "a"},
        {"nothing selected, a second selection: nothing", '-', Step_SelectSecond, 'a', '-', '-', Cursor_Hidden, false,
         false, false, ""},
        {"a selected, a second selection of a: nothing", 'a', Step_SelectSecond, 'a', 'a', 'a', Cursor_FadingIn, false,
         false, false, "a"},
        {"a selected, a second selection of its neighbour: they trade places", 'a', Step_SelectSecond, 'b', '-', 'a',
         Cursor_FadingOut, false, true, true, ""},
        {"a selected, a second selection of a far item: it becomes the selection", 'a', Step_SelectSecond, 'f', 'f',
         'f', Cursor_FadingIn, true, true, false, ""},
    };
    auto item = [&](UInt c, UInt r) { return dynamic_cast<cItem*>(board->getCell(c, r)->getItem()); };
    for (const sSelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A board without a ready line, so any two neighbours may trade places: colours by (column + row) mod 6.
        for (cBasicCell* cell : board->getCells())
            if (auto* piece = dynamic_cast<cItem*>(cell->getItem()))
                piece->release();
        cScavenger::freeAll();
        for (UInt col = 0; col < 8; ++col)
            for (UInt r = 0; r < 8; ++r)
                row(col, r, 1, Int((col + r) % 6));
        std::map<char, cItem*> named{{'a', item(2, 2)}, {'b', item(3, 2)}, {'f', item(5, 5)}, {'x', item(2, 3)}};
        named['x']->setBusy(true);
        cCursor* cursor = board->getCursor();
        ASSERT_NE(cursor, nullptr);
        // The fade the last case left ends.
        timer->step = 10;
        cursor->process();
        ASSERT_EQ(cursor->getParent(), board);
        ASSERT_FALSE(cursor->isRealphaing());
        if (std::isupper(static_cast<unsigned char>(c.start)) != 0)
            board->selectFirst(*named[char(std::tolower(static_cast<unsigned char>(c.start)))]);
        else if (c.start != '-')
            named[c.start]->select();
        // The level flow's step takes the touch of the start; the start's fade-in runs halfway.
        cBoard::taskPlayingProc(board);
        ASSERT_FALSE(board->getHideTipPending());
        timer->step = cursor->getShowTime() / 2;
        cursor->process();
        const Float alphaBefore = cursor->getAlpha();

        iBoardItem* target = c.item != '-' ? named[c.item] : nullptr;
        switch (c.step)
        {
        case Step_Select:
            board->select(*target);
            break;
        case Step_SelectFirst:
            board->selectFirst(*target);
            break;
        case Step_SelectSecond:
            board->selectSecond(*target);
            break;
        case Step_DeselectItem:
            board->deselect(*target);
            break;
        case Step_Deselect:
            board->deselect();
            break;
        }

        EXPECT_EQ(board->getSelectedItem(), c.selected != '-' ? named[c.selected] : nullptr);
        EXPECT_EQ(cursor, board->getCursor());
        EXPECT_EQ(cursor->getParent(), c.cursorOn != '-' ? static_cast<cView*>(named[c.cursorOn]) : board);
        EXPECT_EQ(cursor->isOwnVisible(), c.cursor != Cursor_Hidden);
        EXPECT_EQ(cursor->isRealphaing(), c.cursor != Cursor_Hidden);
        if (c.cursor == Cursor_FadingOut)
        {
            EXPECT_EQ(cursor->getRealphaCallback(), &cCursor::onHide);
            EXPECT_FLOAT_EQ(cursor->getAlpha(), alphaBefore);
        }
        if (c.cursor == Cursor_FadingIn)
        {
            EXPECT_EQ(cursor->getRealphaCallback(), nullptr);
            EXPECT_FLOAT_EQ(cursor->getAlpha(), c.restarted ? 0.0f : alphaBefore);
        }
        EXPECT_EQ(board->getHideTipPending(), c.hideTip);
        EXPECT_EQ(named['a']->isInterchanging(), c.traded);
        EXPECT_EQ(named['a']->getCell(), board->getCell(c.traded ? 3 : 2, 2));
        String flagged;
        for (const auto& [letter, piece] : named)
            if (piece->isSelected())
                flagged += letter;
        EXPECT_EQ(flagged, c.flagged);
        // Fading out, the cursor goes home hidden.
        if (c.cursor == Cursor_FadingOut)
        {
            timer->step = cursor->getHideTime();
            cursor->process();
            EXPECT_EQ(cursor->getParent(), board);
            EXPECT_FALSE(cursor->isOwnVisible());
        }
        board->deselect();
        named['x']->setBusy(false);
    }
}

TEST_F(BoardPlayTest, ASelectionAfterTheCursorWentMakesANewOneUnderTheBoard)
{
    std::vector<cItem*> items = row(0, 0, 3, 1);
    fillRest(2);
    cCursor* shipped = board->getCursor();
    ASSERT_NE(shipped, nullptr);
    // The board's file gives the cursor its own times.
    ASSERT_NE(shipped->getShowTime(), 1.0f);
    // The cursor is gone (a view deleted with whatever hangs on it).
    delete shipped;
    ASSERT_EQ(board->getCursor(), nullptr);
    // The next selection makes a new one, with the default times, and fades it in on the item.
    board->select(*items[1]);
    cCursor* made = board->getCursor();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getParent(), items[1]);
    EXPECT_TRUE(made->isOwnVisible());
    EXPECT_FLOAT_EQ(made->getShowTime(), 1.0f);
    EXPECT_TRUE(made->isRealphaing());
    // Gone again while the selection stands, the end of the selection makes one too, under the board.
    delete made;
    board->deselect(*items[1]);
    ASSERT_NE(board->getCursor(), nullptr);
    EXPECT_EQ(board->getCursor()->getParent(), board);
    EXPECT_EQ(board->getSelectedItem(), nullptr);
}

namespace
{

// A snake's chain on a text grid: 'S' the snake, 'a', 'b', ... the chain in order (all of the snake's colour 1),
// 'z' a node of the match no arc reaches (an absorbed match), digits plain items of that colour, '.' empty; the
// expected destruction delays name the cells by the same letters, and "struck" the plain items of colour 1 an
// upgraded electro snake strikes, with their delays.
struct sSnakeCase
{
    const char* name;
    std::vector<String> grid;
    Bool electro;
    UInt level;
    Bool cycle; // an arc from the chain's last item back to its first
    std::vector<std::pair<char, Float>> delays;
    std::vector<std::pair<std::pair<UInt, UInt>, Float>> struck;
};

} // namespace

TEST_F(BoardPlayTest, SnakeMatchesWalkTheirChainsItemByItem)
{
    const sSnakeCase cases[] = {
        {"dragon, chain of 3 at 1.0", {"Sabc"}, false, 0, false, {{'a', 0}, {'b', 0.25f}, {'c', 0.5f}}, {}},
        {"electro level 0, chain of 4 at 0.7",
         {"abcd"},
         true,
         0,
         false,
         {{'a', 0}, {'b', 0.175f}, {'c', 0.35f}, {'d', 0.525f}},
         {}},
        {"electro level 1 strikes the nearest idle item of the colour",
         {"abc.1", "1...."},
         true,
         1,
         false,
         {{'a', 0}, {'b', 0.2f}, {'c', 0.4f}},
         {{{0, 1}, 0}, {{4, 0}, 0.2f}}},
        {"dragon over a merged graph with a cycle and a stray node",
         {"Sabc", "...z"},
         false,
         0,
         true,
         {{'a', 0}, {'b', 0.2f}, {'c', 0.4f}, {'z', 0.4f}},
         {}},
        {"electro over a merged graph with a cycle and a stray node",
         {"abc", "..z"},
         true,
         0,
         true,
         {{'a', 0}, {'b', 0.175f}, {'c', 0.35f}, {'z', 0.525f}},
         {}},
    };
    for (const sSnakeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<char, cItem*> named;
        cItem* snake = nullptr;
        for (UInt r = 0; r < c.grid.size(); ++r)
            for (UInt col = 0; col < c.grid[r].size(); ++col)
            {
                const char letter = c.grid[r][col];
                if (letter == '.')
                    continue;
                const Int colour = letter >= '0' && letter <= '5' ? letter - '0' : 1;
                cItem* item = row(col, r, 1, colour).front();
                if (letter == 'S')
                    snake = item;
                else if (letter >= 'a' && letter <= 'z')
                    named[letter] = item;
            }
        fillRest(5);
        const Float destroyDelay =
            dynamic_cast<cItem*>(board->getCell(0, board->getRows() - 1)->getItem())->getDestroyDelay();
        cSnakeMatch* match = nullptr;
        if (c.electro)
            match = cMatcher::getInstance()->createMatch<cElectroSnakeMatch>("ElectroSnakeMatch");
        else
            match = cMatcher::getInstance()->createMatch<cDragonMatch>("DragonMatch");
        ASSERT_NE(match, nullptr);
        std::vector<cItem*> chain;
        for (const auto& [letter, item] : named)
            if (letter != 'z')
                chain.push_back(item);
        for (cItem* item : chain)
            match->addNode(item);
        if (named.count('z') != 0)
            match->addNode(named['z']);
        match->setMainNode(chain.front());
        for (std::size_t k = 0; k + 1 < chain.size(); ++k)
            match->addArc(chain[k], chain[k + 1], Direction_NextColumn);
        if (c.cycle)
            match->addArc(chain.back(), chain.front(), Direction_PreviousColumn);
        match->setColor(eItemColor(1));
        match->setDragon(snake != nullptr ? snake : chain.front());
        match->setLevel(c.level);
        match->setMoveMatch(true);
        match->analyze();
        match->match();
        for (const auto& [letter, delay] : c.delays)
        {
            cItem* item = named[letter];
            EXPECT_TRUE(item->isMatchDeferred()) << letter;
            EXPECT_NEAR(item->getMatchDelay(), delay, 1e-5f) << letter;
        }
        // A struck item is not part of the match: it is destroyed after its own delay plus the bolt's, and scores
        // on its own.
        for (const auto& [at, delay] : c.struck)
        {
            auto* item = dynamic_cast<cItem*>(board->getCell(at.first, at.second)->getItem());
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->isMatched()) << at.first << "," << at.second;
            EXPECT_TRUE(item->isDestroyDeferred()) << at.first << "," << at.second;
            EXPECT_NEAR(item->getDestroyDelay(), destroyDelay + delay, 1e-5f) << at.first << "," << at.second;
        }
        if (snake != nullptr)
        {
            // The dragon ends in the last chain item's cell and goes with it.
            EXPECT_EQ(snake->getCell(), chain.back()->getCell());
            EXPECT_EQ(chain.back()->getCell()->getItem(), snake);
            EXPECT_EQ(board->getCell(0, 0)->getItem(), nullptr);
            EXPECT_TRUE(snake->isMatchDeferred());
            EXPECT_NEAR(snake->getMatchDelay(), c.delays.back().second, 1e-5f);
        }
        for (cBasicCell* cell : board->getCells())
            EXPECT_EQ(cell->getVisited(), 0);
        // The next case starts on an empty board; the last chain item left its cell to the dragon.
        for (auto& [letter, item] : named)
            if (cView::isValid(item) && item->getCell() != nullptr)
                item->release();
        for (cBasicCell* cell : board->getCells())
            if (auto* item = dynamic_cast<cItem*>(cell->getItem()))
                item->release();
        cScavenger::freeAll();
    }
}

TEST_F(BoardPlayTest, NearestItemSearchFindsNothingWithoutAnIdleItemOfTheColour)
{
    std::vector<cItem*> items = row(0, 0, 3, 2);
    fillRest(5);
    auto* match = cMatcher::getInstance()->createMatch<cElectroSnakeMatch>("ElectroSnakeMatch");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->findNearItem(*items[0], eItemColor(4)), nullptr);
    EXPECT_EQ(match->findNearItem(*items[0], eItemColor(2)), items[0]);
    items[0]->setBusy(true);
    EXPECT_EQ(match->findNearItem(*items[0], eItemColor(2)), items[1]);
    for (cBasicCell* cell : board->getCells())
        EXPECT_EQ(cell->getVisited(), 0);
    delete match;
}
