#include "src/Game/Board/Items/cHelpCloud.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/resources/cTexture.h"
#include "platform/null/cRecordingDevice.h"
#include "src/Game/Board/Items/cCagedItem.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/cCursor.h"
#include "tests/src/Tutorial/boardTipsFixture.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

namespace
{

Int activations = 0;
void onActivate(void* data)
{
    ++*static_cast<Int*>(data);
}

// A cloud over a 64-pixel item at (100, 100): it opens in a quarter of a second.
class HelpCloudTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
        item = std::make_unique<cPicture>(nullptr);
        item->setPosition(Vector2(100, 100));
        item->setSize(Vector2(64, 64));
        item->show();
        item->enable();
        cloud = new cHelpCloud(item.get());
        cloud->loadXML(node(R"(<HelpCloud size="120,80" position="100,40" anim_length="0.25" anim_loop="0"
                                  Enable="1"/>)"));
        activations = 0;
        cloud->setOnActivate(&onActivate, &activations);
        timer->step = 0.125f;
    }
    void TearDown() override
    {
        item.reset();
        cWorldFixture::TearDown();
    }
    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            logic->process();
    }
    std::unique_ptr<cPicture> item;
    cHelpCloud* cloud = nullptr;
};

} // namespace

TEST_F(HelpCloudTest, ItOpensOneDelayAfterTheLastEntryAndAnswersOnlyWhenFullyOpen)
{
    EXPECT_FLOAT_EQ(cloud->getShowDelay(), 1);
    cloud->wait();
    frames(4);
    // Leaving half-way drops the countdown.
    cloud->deactive();
    frames(8);
    EXPECT_FALSE(cloud->isOwnVisible());

    // Entering again restarts the whole delay.
    cloud->wait();
    frames(4);
    cloud->wait();
    frames(7);
    EXPECT_FALSE(cloud->isOwnVisible());
    frames(1);
    EXPECT_TRUE(cloud->isOwnVisible());
    EXPECT_FALSE(cloud->isActive());
    // A click while it is still opening does nothing.
    cloud->clicked();
    EXPECT_EQ(activations, 0);
    frames(3);
    EXPECT_TRUE(cloud->isActive());
    cloud->clicked();
    EXPECT_EQ(activations, 1);

    // Leaving plays it closed, and it hides at the start of its animation.
    cloud->deactive();
    frames(3);
    EXPECT_FALSE(cloud->isOwnVisible());
    EXPECT_FALSE(cloud->isActive());
}

TEST_F(HelpCloudTest, AHoveredCloudStaysOpenUntilThePointerLeavesItForAPointOffTheItem)
{
    cloud->active();
    frames(3);
    ASSERT_TRUE(cloud->isActive());
    // The pointer on the cloud: leaving the item does not close it.
    cursor(100, 40);
    frames(1);
    EXPECT_EQ(cloud->getState(), BS_HOVER);
    cloud->deactive();
    frames(3);
    EXPECT_TRUE(cloud->isActive());
    // Off the cloud but still over the item: it stays.
    cursor(100, 110);
    frames(3);
    EXPECT_TRUE(cloud->isActive());
    // Back on the cloud, then off both: it closes.
    cursor(100, 40);
    frames(1);
    cursor(300, 300);
    frames(4);
    EXPECT_FALSE(cloud->isOwnVisible());
}

TEST_F(HelpCloudTest, ItTakesThePointerUnlessItFoldsAway)
{
    const Vector2 on(100, 40);
    cloud->active();
    EXPECT_TRUE(cloud->pointInRect(on)) << "opening";
    frames(3);
    ASSERT_TRUE(cloud->isActive());
    EXPECT_TRUE(cloud->pointInRect(on)) << "open";
    EXPECT_FALSE(cloud->pointInRect(Vector2(300, 300))) << "off it";
    // Asked to close, it still stands whole until its fold begins.
    cloud->deactive();
    EXPECT_TRUE(cloud->pointInRect(on)) << "asked to close";
    frames(1);
    EXPECT_FALSE(cloud->pointInRect(on)) << "folding";
    // Opening again, it takes the pointer again.
    cloud->active();
    EXPECT_TRUE(cloud->pointInRect(on)) << "opening again";
}

TEST_F(HelpCloudTest, ItKeepsItsOwnDepthWhateverItsLayoutOrItsItemSays)
{
    EXPECT_FLOAT_EQ(cloud->getDeep(), cHelpCloud::drawDeep);
    // A layout that gives it a depth is told that nothing reads it.
    cloud->loadXML(node(R"(<HelpCloud size="120,80" position="100,40" deep="90" anim_length="0.25"/>)"));
    EXPECT_NE(syslog().find("unknown key \"deep\""), String::npos) << syslog();
    EXPECT_FLOAT_EQ(cloud->getDeep(), cHelpCloud::drawDeep);
    // Its item raised or lowered, it stays.
    for (Float deep : {100.0f, -20.0f, 45.0f})
    {
        item->setDeep(deep);
        EXPECT_FLOAT_EQ(cloud->getDeep(), cHelpCloud::drawDeep) << deep;
    }
}

namespace
{

// The cloud of a piece bound by lianas over the real board (the shipped board document, with its selection cursor),
// with the real tips manager, played by whole frames of the frame driver (input, button pass, steps, drawing on the
// recording device). The bound piece lies at (1, 1); its cloud opens over the cell above it, (1, 0).
class HelpCloudOverBoardTest : public cBoardTipsFixture
{
protected:
    static constexpr const char* boundGrid = "0 1 2 3 / 2 3C 0 1 / 0 1 2 3 / 2 3 0 1";

    void SetUp() override
    {
        withRenderer = true;
        shippedBoard = true;
        cBoardTipsFixture::SetUp();
    }

    // The bound piece's board as the level shows it: on screen and in play, no tip up.
    void layBound(const char* grid = boundGrid)
    {
        tips->clear();
        lay(grid);
        showBoard();
        bound = at<cCagedItem>(1, 1);
        ASSERT_NE(bound, nullptr);
        ASSERT_NE(bound->getHelpCloud(), nullptr);
    }

    // One whole frame with the pointer at a place (the window lies at the origin).
    void frameAt(const Vector2& at)
    {
        world.moveCursor(Int(at.x), Int(at.y));
        timer->step = 1.0f / 60;
        logic->process();
    }
    void clickAt(const Vector2& at)
    {
        frameAt(at);
        world.inputDevices().mouseButton(0, true);
        frameAt(at);
        world.inputDevices().mouseButton(0, false);
        frameAt(at);
    }
    // A quick click: the press and the release taken in by one frame with the pointer at the place.
    void quickClickAt(const Vector2& at)
    {
        world.inputDevices().mouseButton(0, true);
        world.inputDevices().mouseButton(0, false);
        frameAt(at);
    }

    // The pointer rests on the bound piece until its cloud is open.
    void openCloud()
    {
        for (Int i = 0; i < 120 && !bound->isHelpActive(); ++i)
            frameAt(bound->getPosition());
        ASSERT_TRUE(bound->isHelpActive());
    }

    // Then it goes up onto the cloud's middle as a hand does, through the strip where the piece and its cloud meet.
    void pointAtCloud()
    {
        frameAt(Vector2(bound->getPosition().x, bound->getPosition().y - 30));
        frameAt(bound->getHelpCloud()->getPosition());
        ASSERT_TRUE(bound->isHelpActive()) << "the cloud stays open with the pointer on it";
    }

    cCagedItem* bound = nullptr;
};

} // namespace

TEST_F(HelpCloudOverBoardTest, AClickOnTheOpenCloudShowsTheTipAgainAndNeverReachesThePieceBeneath)
{
    struct sCase
    {
        const char* name;
        // The piece of row 0 in this column was selected by a click first (-1: none): the one beside the piece
        // beneath the cloud, so a press on the one beneath would trade, or the one beneath itself, raised.
        Int selectColumn;
    };
    const sCase cases[] = {
        {"nothing selected", -1},
        {"the piece beside the one beneath selected", 0},
        {"the piece beneath selected and raised", 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(layBound());
        cItem* beneath = at(1, 0);
        cItem* selected = c.selectColumn >= 0 ? at(UInt(c.selectColumn), 0) : nullptr;
        if (selected != nullptr)
        {
            clickAt(selected->getPosition());
            ASSERT_EQ(board->getSelectedItem(), selected);
        }
        ASSERT_NO_FATAL_FAILURE(openCloud());
        ASSERT_NO_FATAL_FAILURE(pointAtCloud());
        ASSERT_NE(tips->getCurrentTip(), Tip_LIANS_ELEMENT);
        clickAt(bound->getHelpCloud()->getPosition());

        EXPECT_EQ(tips->getCurrentTip(), Tip_LIANS_ELEMENT) << "the bound piece's tip shown again";
        EXPECT_EQ(board->getSelectedItem(), selected);
        EXPECT_EQ(beneath->isSelected(), selected == beneath);
        EXPECT_FALSE(beneath->isInterchanging());
        settle();
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(text(), TextGrid::normalize(boundGrid)) << "nothing traded";
        board->deselect();
    }
}

// A hand reaching for the cloud crosses the strip where it meets its piece in less than a frame: the pointer is on
// the piece in one frame and on the cloud in the next. The piece lets go of the pointer before the cloud takes it, and
// the cloud stays open all the same.
TEST_F(HelpCloudOverBoardTest, ThePointerThatJumpsFromThePieceOntoItsCloudFindsItOpen)
{
    ASSERT_NO_FATAL_FAILURE(layBound());
    ASSERT_NO_FATAL_FAILURE(openCloud());
    frameAt(bound->getHelpCloud()->getPosition());
    for (Int i = 0; i < 30; ++i)
        frameAt(bound->getHelpCloud()->getPosition());
    ASSERT_TRUE(bound->isHelpActive()) << "the cloud closed under the pointer that reached it";
    clickAt(bound->getHelpCloud()->getPosition());
    EXPECT_EQ(tips->getCurrentTip(), Tip_LIANS_ELEMENT) << "the bound piece's tip shown again";
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    // Off both, it closes.
    tips->clear();
    for (Int i = 0; i < 30; ++i)
        frameAt(Vector2(bound->getPosition().x, bound->getPosition().y + 200));
    EXPECT_FALSE(bound->getHelpCloud()->isOwnVisible());
}

TEST_F(HelpCloudOverBoardTest, TheOpenCloudIsDrawnAfterEveryPieceAndTheSelectionCursor)
{
    struct sCase
    {
        const char* name;
        // The pieces clicked in turn before the cloud opens, as "column,row" (each raised, the selection moving to
        // it: none is beside the one before), the last one staying selected.
        std::vector<std::pair<UInt, UInt>> clicks;
    };
    const sCase cases[] = {
        {"nothing selected", {}},
        {"the piece beneath the cloud selected", {{1, 0}}},
        {"a piece of the highest colour selected", {{3, 0}}},
        {"the selection moved from piece to piece, then to the bound piece's neighbour",
         {{3, 3}, {0, 3}, {3, 0}, {0, 1}}},
        {"the selection moved from piece to piece, then to the piece beneath the cloud", {{3, 3}, {0, 3}, {1, 0}}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(layBound());
        for (const auto& [column, row] : c.clicks)
        {
            cItem* chosen = at(column, row);
            clickAt(chosen->getPosition());
            ASSERT_EQ(board->getSelectedItem(), chosen);
        }
        ASSERT_NO_FATAL_FAILURE(openCloud());
        // The cursor stands, faded in, on the selected piece.
        const cCursor* cursor = board->getCursor();
        ASSERT_NE(cursor, nullptr);
        ASSERT_EQ(cursor->isVisible() && cursor->getAlpha() == 1, !c.clicks.empty());
        ASSERT_NE(cursor->getCurrentTexture(), nullptr);
        const Platform::iDeviceTexture* cursorTexture = cursor->getCurrentTexture()->getDeviceTexture();

        std::set<const Platform::iDeviceTexture*> pieces;
        for (iBoardItem* item : boardItems)
            if (item->control().isVisible() && item->control().getCurrentTexture() != nullptr)
                pieces.insert(item->control().getCurrentTexture()->getDeviceTexture());
        const cHelpCloud* cloud = bound->getHelpCloud();
        ASSERT_NE(cloud->getCurrentTexture(), nullptr);
        const Platform::iDeviceTexture* cloudTexture = cloud->getCurrentTexture()->getDeviceTexture();
        ASSERT_EQ(pieces.count(cloudTexture), 0u);
        // The whole screen drawn once, as a frame that changed it draws it.
        Platform::cRecordingDevice& device = world.device();
        device.draws.clear();
        world.graphics().beginRender();
        UI::drawControls();
        world.graphics().endRender();
        // The cursor's texture is the board's atlas, which the cells share: every draw of it comes before the cloud.
        Int cloudDraw = -1, lastPieceDraw = -1, lastCursorDraw = -1;
        for (Int i = 0; i < Int(device.draws.size()); ++i)
        {
            if (device.draws[size_t(i)].texture == cloudTexture)
                cloudDraw = i;
            if (pieces.count(device.draws[size_t(i)].texture) != 0)
                lastPieceDraw = i;
            if (device.draws[size_t(i)].texture == cursorTexture)
                lastCursorDraw = i;
        }
        ASSERT_GE(cloudDraw, 0) << "the cloud is drawn";
        ASSERT_GE(lastPieceDraw, 0) << "the pieces are drawn";
        ASSERT_GE(lastCursorDraw, 0) << "the cells and the cursor are drawn";
        EXPECT_GT(cloudDraw, lastPieceDraw);
        EXPECT_GT(cloudDraw, lastCursorDraw) << "the cursor at depth " << cursor->getDeep();
        board->deselect();
    }
}

// A quick click (the press and the release in one frame) on the bound piece beside the selected one, in the frame
// the pointer arrives from that neighbour or a few frames after, is refused as every press on it is: the neighbour
// is let go and nudges, and nothing trades. The neighbour below the bound piece is a special that opens a help cloud
// over the bound piece when the pointer rests on it; the click that selected it closes that cloud, which then folds
// away over the bound piece as the pointer arrives there.
TEST_F(HelpCloudOverBoardTest, AQuickClickOnTheBoundPieceBesideTheSelectedOneIsRefusedWhateverTheNeighboursCloudDoes)
{
    static constexpr const char* grid = "0 1 2 3 / 2 3C 0 1 / 3 0^1 2 3 / 2 3 0 1";
    struct sCase
    {
        const char* name;
        UInt column, row;  // the neighbour
        Int restBefore;    // frames the pointer rests on the neighbour before the click that selects it
        Int restAfter;     // frames it rests there after that click
        Int framesOnBound; // frames on the bound piece before the quick click (0: the frame it arrives)
    };
    const sCase cases[] = {
        {"a plain neighbour beside, clicked as the pointer arrives", 0, 1, 5, 0, 0},
        {"a plain neighbour beside, clicked a frame after", 0, 1, 5, 0, 1},
        {"the special below, its cloud still to come, clicked as the pointer arrives", 1, 2, 30, 0, 0},
        {"the special below, its cloud opening, clicked as the pointer arrives", 1, 2, 62, 0, 0},
        {"the special below, its cloud opening, clicked two frames after", 1, 2, 62, 0, 2},
        {"the special below, its cloud open, clicked as the pointer arrives", 1, 2, 90, 0, 0},
        {"the special below, its cloud open, clicked a frame after", 1, 2, 90, 0, 1},
        {"the special below, its cloud open, clicked three frames after", 1, 2, 90, 0, 3},
        {"the special below, its cloud open, left five frames after its click", 1, 2, 90, 5, 2},
        {"the special below, its cloud open, left ten frames after its click", 1, 2, 90, 10, 3},
        {"the special below, its cloud open, left once it has closed", 1, 2, 90, 30, 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(layBound(grid));
        auto* neighbour = at<cDraggingItem>(c.column, c.row);
        ASSERT_NE(neighbour, nullptr);
        frameAt(Vector2(700, 500));
        for (Int i = 0; i < c.restBefore; ++i)
            frameAt(neighbour->getPosition());
        quickClickAt(neighbour->getPosition());
        for (Int i = 0; i < c.restAfter; ++i)
            frameAt(neighbour->getPosition());
        ASSERT_EQ(board->getSelectedItem(), neighbour);
        world.trace().clear(Engine::traceChannel::sound);

        for (Int i = 0; i < c.framesOnBound; ++i)
            frameAt(bound->getPosition());
        quickClickAt(bound->getPosition());

        EXPECT_EQ(board->getSelectedItem(), nullptr) << "the neighbour kept as the selection";
        EXPECT_FALSE(neighbour->isSelected());
        EXPECT_TRUE(neighbour->isShaking()) << "the neighbour nudges towards the bound piece";
        EXPECT_EQ(cueCount("ItemCantMove"), 1);
        settle();
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(text(), TextGrid::normalize(grid)) << "nothing traded";
        tips->clear();
        for (Int i = 0; i < 30; ++i)
            frameAt(Vector2(700, 500));
    }
}

namespace
{

// The shipped board at its shipped size in the 800 x 600 window of the shipped settings, drawn on the recording
// device, its frames those of the frame driver.
class HelpCloudOnTheShippedBoardTest : public cBoardItemsFixture
{
protected:
    void SetUp() override
    {
        withRenderer = true;
        shippedBoard = true;
        cBoardItemsFixture::SetUp();
    }
    void driverFrames(Int count)
    {
        timer->step = 1.0f / 60;
        for (Int i = 0; i < count; ++i)
            logic->process();
    }
};

} // namespace

// A help cloud opens whole inside the window wherever its piece stands on the shipped board: a cloud that would
// cross the window's edge (over a piece of the top row, the cloud opens above it) is moved the least that keeps it
// inside, every other one stands at its home above its piece, and a cloud moved once is back home when its piece
// opens it again in the board's middle.
TEST_F(HelpCloudOnTheShippedBoardTest, EveryCloudOpensWholeInsideTheWindowWhereverItsPieceStands)
{
    // The pieces that open a cloud (locks, lianas, the specials) on every cell of the board's edges, plain ones
    // inside.
    const char* kinds[] = {"2L", "3C", "1D", "0^1", "5^2", "2^1"};
    String grid;
    UInt n = 0;
    for (UInt r = 0; r < 8; ++r)
        for (UInt c = 0; c < 8; ++c)
        {
            const Bool edge = r == 0 || r == 7 || c == 0 || c == 7;
            grid += edge ? String(kinds[n++ % std::size(kinds)]) : std::to_string((c + 2 * r) % 4);
            grid += c < 7 ? " " : (r < 7 ? " / " : "");
        }
    lay(grid);
    showBoard();
    const Float width = Float(world.graphics().getWidth());
    const Float height = Float(world.graphics().getHeight());
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    Int moved = 0;
    for (UInt r = 0; r < 8; ++r)
        for (UInt c = 0; c < 8; ++c)
        {
            if (r != 0 && r != 7 && c != 0 && c != 7)
                continue;
            SCOPED_TRACE("the piece at " + std::to_string(c) + "," + std::to_string(r));
            cItem* piece = at(c, r);
            ASSERT_NE(piece, nullptr);
            cHelpCloud* cloud = piece->getHelpCloud();
            ASSERT_NE(cloud, nullptr);
            const Vector2 home(piece->getPosition().x, piece->getPosition().y - 60);
            cloud->active();
            const Vector2 at = cloud->getPosition();
            const Vector2 size = cloud->getSize();
            EXPECT_TRUE(at.x - size.x / 2 >= 0 && at.y - size.y / 2 >= 0 && at.x + size.x / 2 <= width &&
                        at.y + size.y / 2 <= height)
                << "the cloud spans " << at.x - size.x / 2 << "," << at.y - size.y / 2 << " to " << at.x + size.x / 2
                << "," << at.y + size.y / 2;
            // The least move: along the crossed edge only, to touch it.
            const Bool crossesTop = home.y - size.y / 2 < 0;
            EXPECT_FLOAT_EQ(at.x, home.x);
            EXPECT_FLOAT_EQ(at.y, crossesTop ? size.y / 2 : home.y);
            moved += crossesTop ? 1 : 0;
            cloud->deactive();
            driverFrames(30);
            EXPECT_FALSE(cloud->isOwnVisible());
            // The piece taken to the board's middle row opens it at home again.
            const Vector2 middle = cell(c, 3)->getPosition();
            piece->setPositionBase(middle);
            cloud->active();
            EXPECT_FLOAT_EQ(cloud->getPosition().x, middle.x);
            EXPECT_FLOAT_EQ(cloud->getPosition().y, middle.y - 60);
            cloud->deactive();
            driverFrames(30);
        }
    EXPECT_EQ(moved, 8) << "every cloud of the top row crosses the window's top at home";
}
