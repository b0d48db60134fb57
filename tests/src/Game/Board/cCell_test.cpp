/*
 * Tests board cells drawn under a view: mapping screen vectors to directions in normal and
 * diagonal mode, the highlight overlay that fades in and out per frame by the fixture's timer
 * step, alpha scaling against the values loaded from XML, what a copy keeps and what it resets,
 * and the deferred release. Each test gets a fresh board view and cell table. Cells built by
 * cell() hang under that board and hold that table. diagonalMode is cleared both in setup and in
 * teardown, so no test sees another test's mode.
 */
#include "src/Game/Board/cCell.h"

#include "engine/core/cScavenger.h"
#include "src/Game/Board/Items/cBasicItem.h"
#include "src/Game/Board/cCellTable.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class CellTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
        diagonalMode = false;
        board = std::make_unique<cView>(nullptr);
        table = std::make_unique<cCellTable>();
    }
    void TearDown() override
    {
        // The board, under which the cells hang, goes before the table that the cells were given.
        board.reset();
        table.reset();
        diagonalMode = false;
        cWorldFixture::TearDown();
    }

    // A cell under the board stand-in, loaded from the node.
    cCell* cell(const String& xml)
    {
        auto* made = new cCell(board.get(), table.get());
        made->loadXML(node(xml));
        return made;
    }

    // Each process() call advances the cell by one frame of the fixture timer's step.
    void frames(UInt count, cCell* target)
    {
        for (UInt i = 0; i < count; ++i)
            target->process();
    }

    std::unique_ptr<cView> board;
    std::unique_ptr<cCellTable> table;
};

} // namespace

TEST_F(CellTest, ScreenVectorsTurnIntoDirections)
{
    struct sCase
    {
        Float x;
        Float y;
        eCellDirection normal;
        eCellDirection diagonal;
    };
    // In normal mode the longer axis wins, ties between nonzero axes go to the row, and a positive
    // y is the next row. For example, (3, -3) gives the previous row, (-2, 1) the previous column,
    // and the zero vector the previous column. Diagonal mode changes several of these cases, such
    // as (0, 1), which gives the previous column.
    const sCase cases[] = {
        {3, 3, Direction_NextRow, Direction_NextRow},
        {3, -3, Direction_PreviousRow, Direction_NextColumn},
        {-2, 1, Direction_PreviousColumn, Direction_PreviousColumn},
        {2, -1, Direction_NextColumn, Direction_NextColumn},
        {0, 0, Direction_PreviousColumn, Direction_NextColumn},
        {1, 1, Direction_NextRow, Direction_NextRow},
        {-1, -1, Direction_PreviousRow, Direction_PreviousRow},
        {-1, 1, Direction_NextRow, Direction_PreviousColumn},
        {1, -1, Direction_PreviousRow, Direction_NextColumn},
        {1, 0, Direction_NextColumn, Direction_NextColumn},
        {0, 1, Direction_NextRow, Direction_PreviousColumn},
        {-5, 0, Direction_PreviousColumn, Direction_NextColumn},
        {0, -5, Direction_PreviousRow, Direction_NextColumn},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        diagonalMode = false;
        EXPECT_EQ(cCell::getDirection(Vector2(c.x, c.y)), c.normal);
        diagonalMode = true;
        EXPECT_EQ(cCell::getDirection(Vector2(c.x, c.y)), c.diagonal);
    }
}

TEST_F(CellTest, TheOverlayLoadsHiddenAndFadesByTheFrameClock)
{
    cCell* target = cell(R"(<CellProto alpha="0.8"><Overlay ShowTime="0.1" HideTime="0.3"/></CellProto>)");
    cPicture* overlay = target->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), target);
    EXPECT_FALSE(overlay->isOwnVisible());
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.8f);
    EXPECT_FALSE(target->isHighlighted());
    // The Overlay attributes load without any unknown-key warning in the log.
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();

    timer->step = 0.025f;
    target->highlight(true);
    EXPECT_TRUE(target->isHighlighted());
    // With a show time of 0.1, three frames of 0.025 give 0.075 / 0.1 = 0.75.
    frames(3, target);
    EXPECT_NEAR(overlay->getAlpha(), 0.75f, 1e-5);
    EXPECT_TRUE(overlay->isOwnVisible());
    // 0.1 s of frame time reaches the full alpha; it stops there.
    frames(2, target);
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 1.0f);
    frames(3, target);
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 1.0f);

    timer->step = 0.05f;
    target->highlight(false);
    EXPECT_FALSE(target->isHighlighted());
    // With a hide time of 0.3, five frames of 0.05 take 0.25 / 0.3 off the full alpha of 1, which
    // leaves 1/6.
    frames(5, target);
    EXPECT_NEAR(overlay->getAlpha(), 1.0f / 6, 1e-5);
    EXPECT_TRUE(overlay->isOwnVisible());
    frames(2, target);
    EXPECT_FALSE(overlay->isOwnVisible()) << "hidden once the alpha passes below 0";
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.0f);

    // A new call in mid-fade turns the fade around from where it is.
    target->highlight(true);
    frames(1, target);
    // One frame of 0.05 over the 0.1 show time reaches 0.5, and the hide then takes 0.05 / 0.3 off
    // that value.
    EXPECT_NEAR(overlay->getAlpha(), 0.5f, 1e-5);
    target->highlight(false);
    frames(1, target);
    EXPECT_NEAR(overlay->getAlpha(), 0.5f - 0.05f / 0.3f, 1e-5);
}

TEST_F(CellTest, FadeTimesOfZeroOrLessAreInstant)
{
    cCell* target = cell(R"(<CellProto><Overlay alpha="0.6" ShowTime="0" HideTime="-1"/></CellProto>)");
    cPicture* overlay = target->getOverlay();
    // The step is zero, so time cannot move the fade: the full alpha and the hidden state below
    // must come from the zero and negative times alone.
    timer->step = 0;
    target->highlight(true);
    frames(1, target);
    EXPECT_TRUE(overlay->isOwnVisible());
    // Full here means the overlay's loaded alpha of 0.6, not 1.
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.6f);
    target->highlight(false);
    frames(1, target);
    EXPECT_FALSE(overlay->isOwnVisible());
    EXPECT_FLOAT_EQ(overlay->getAlpha(), 0.0f);
}

TEST_F(CellTest, AlphaScalesFromTheLoadedValuesAndNeverExceedsThem)
{
    cCell* target = cell(R"(<CellProto alpha="0.8"><Overlay alpha="0.6"/></CellProto>)");
    // With no times on the Overlay, the show time is 0.1 and the hide time 0.3.
    EXPECT_FLOAT_EQ(target->getShowTime(), 0.1f);
    EXPECT_FLOAT_EQ(target->getHideTime(), 0.3f);
    target->setAlpha(0.5f);
    // The set alpha multiplies the loaded alphas: 0.5 × 0.8 = 0.4 for the cell and 0.5 × 0.6 = 0.3
    // for the overlay. A value of 2.0 stops at the loaded values.
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(target->getOverlay()->getAlpha(), 0.3f);
    target->setAlpha(2.0f);
    EXPECT_FLOAT_EQ(target->getAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(target->getOverlay()->getAlpha(), 0.6f);

    // Without an overlay only the flag is kept.
    cCell* plain = cell("<CellProto/>");
    EXPECT_EQ(plain->getOverlay(), nullptr);
    plain->highlight(true);
    frames(2, plain);
    EXPECT_TRUE(plain->isHighlighted());
    plain->setAlpha(0.5f);
    // With no loaded alpha, the value set is used as it is.
    EXPECT_FLOAT_EQ(plain->getAlpha(), 0.5f);
}

TEST_F(CellTest, CopiesGetTheirOwnOverlayAndNoLinks)
{
    cCell* prototype = cell(R"(<CellProto><Overlay alpha="0.6" ShowTime="0.2" HideTime="0.4"/></CellProto>)");
    prototype->setPoolIndex(2);
    prototype->setBlocked(true);
    prototype->setPoint(cPoint2(3, 4));
    cCell neighbour(board.get(), table.get());
    prototype->setLink(Direction_NextRow, &neighbour);
    prototype->highlight(true);

    // The copy keeps the parent, table, pool index, blocked flag and fade times, but not the
    // point, the links or the highlight.
    auto* copy = new cCell(*prototype);
    EXPECT_EQ(copy->getParent(), board.get());
    EXPECT_EQ(copy->getTable(), table.get());
    EXPECT_EQ(copy->getPoolIndex(), 2u);
    EXPECT_TRUE(copy->isBlocked());
    EXPECT_EQ(copy->getPoint(), cPoint2(0, 0));
    EXPECT_EQ(copy->getNeighborCell(Direction_NextRow), nullptr);
    EXPECT_EQ(copy->getLink(Direction_NextRow).direction, Direction_None);
    EXPECT_FALSE(copy->isHighlighted());
    EXPECT_FLOAT_EQ(copy->getShowTime(), 0.2f);
    EXPECT_FLOAT_EQ(copy->getHideTime(), 0.4f);
    ASSERT_NE(copy->getOverlay(), nullptr);
    EXPECT_NE(copy->getOverlay(), prototype->getOverlay());
    EXPECT_EQ(copy->getOverlay()->getParent(), copy);
    // The copy's overlay belongs to the copy alone, and the prototype still has its one child.
    EXPECT_EQ(prototype->getChildren().size(), 1u);
    copy->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(copy->getOverlay()->getAlpha(), 0.3f) << "the copy keeps the full overlay alpha";

    EXPECT_EQ(prototype->getNeighborCell(Direction_NextRow), &neighbour);
    cBasicCell plain(table.get());
    prototype->setLink(Direction_NextColumn, &plain);
    // A link to a cell that is not a cCell yields no neighbour, also through the base class call
    // below.
    EXPECT_EQ(prototype->getNeighborCell(Direction_NextColumn), nullptr) << "not a board cell";
    EXPECT_EQ(static_cast<cBasicCell*>(prototype)->getNeighborCell(Direction_NextColumn), nullptr);
}

TEST_F(CellTest, ReleaseUnlinksTheItemAndDefersTheDeletion)
{
    cCell* target = cell("<CellProto/>");
    auto item = std::make_unique<cBasicItem>();
    target->setItem(item.get());
    item->setCell(target);
    // Release clears both sides of the link between cell and item; the item stays with its
    // unique_ptr.
    target->release();
    EXPECT_EQ(item->getCell(), nullptr);
    EXPECT_EQ(target->getItem(), nullptr);
    EXPECT_TRUE(cView::isValid(target)) << "until the end of the frame";
    // The cell stays valid until the scavenger frees it.
    cScavenger::freeAll();
    EXPECT_FALSE(cView::isValid(target));

    // Deleting a cell leaves an item that lies elsewhere alone.
    cCell* other = cell("<CellProto/>");
    cBasicCell home(table.get());
    other->setItem(item.get());
    item->setCell(&home);
    // The item points at home rather than at the deleted cell, so its link is left as it was.
    delete other;
    EXPECT_EQ(item->getCell(), &home);
    // The item's link is cleared before home, a local, goes out of scope.
    item->setCell(nullptr);
}
