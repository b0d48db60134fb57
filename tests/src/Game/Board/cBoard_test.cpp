#include "src/Game/Board/cBoard.h"

#include "engine/core/Random.h"
#include "engine/core/cScavenger.h"
#include "engine/files/iFile.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cCursor.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

class BoardTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        Engine::srand(1);
        cBoard::itemFactory = &cItem::makePrototype;
    }
    void TearDown() override
    {
        board = nullptr;
        parent.reset();
        cScavenger::freeAll();
        boardItems.clear();
        cUiFixture::TearDown();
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

TEST_F(BoardTest, MissingCellPrototypeThrowsAndNoAttributesGiveAnEmptyGrid)
{
    world.writeData("Game/Board/Board.xml", "<Board/>");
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

TEST_F(BoardTest, NoAttributesGiveAnEmptyGrid)
{
    make("<Board>" + cellProto + "</Board>");
    EXPECT_EQ(board->getCellCount(), 0u);
    board->fillRandom(true);
    board->fill();
    EXPECT_EQ(board->poolTotalSize(), 0u);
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
