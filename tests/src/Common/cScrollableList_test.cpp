#include "src/Common/cScrollableList.h"

#include "engine/Ui/cBorder.h"
#include "tests/src/Common/widgetFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

std::vector<Int>* g_clicks = nullptr;

void onRowClick(cButtonPrototype* row)
{
    if (g_clicks != nullptr)
        g_clicks->push_back(row->getTag());
}

using cRow = cListItem<cButtonPrototype>;

// The list covers x 300-500, y 150-450; its window (the Mask) is the same rectangle; the scroll bar stands beside it.
const char* const listLayout = R"(<List Visible="1" Enable="1" position="400,300" size="200,300" %s>
    <Mask Visible="1" Enable="1" position="400,300" size="200,300" RenderType="0x8004"/>
    <Layout Visible="1" Enable="1"/>
    <VerticalScroll Visible="1" Enable="1" position="530,300" size="16,300" Min="0" Max="100" Layout="1">
        <Slider Visible="1" Enable="1" size="16,32"/>
    </VerticalScroll>
    <UpArrow Visible="1" position="400,135" size="32,16"/>
    <DownArrow Visible="1" position="400,465" size="32,16"/>
</List>)";

constexpr UInt stencilTest = 0x8;

class ScrollableListTest : public cWidgetFixture
{
protected:
    void SetUp() override
    {
        cWidgetFixture::SetUp();
        startWidgets();
        g_clicks = &clicks;
    }

    void TearDown() override
    {
        g_clicks = nullptr;
        cWidgetFixture::TearDown();
    }

    cScrollableList* makeList(const String& attributes = "")
    {
        char text[2048];
        std::snprintf(text, sizeof(text), listLayout, attributes.c_str());
        list = new cScrollableList(root.get());
        list->loadXML(node(text));
        return list;
    }

    // Rows of the heights, 180 wide, tagged by their index.
    void addRows(const std::vector<Float>& heights)
    {
        for (Float height : heights)
        {
            auto* row = new cRow(root.get());
            row->loadXML(node("<Row Visible=\"1\" Enable=\"1\" size=\"180," + std::to_string(height) + "\"/>"));
            row->setTag(static_cast<Int>(list->size()));
            row->setOnClick(&onRowClick);
            list->addItem(row);
        }
    }

    Float layoutY() const { return list->getLayout()->getPosition().y; }
    Float rowTop(UInt index) const { return getRect(list->getItem(index)).top; }
    Bool stenciled(UInt index) const { return (list->getItem(index)->getRenderType() & stencilTest) != 0; }

    std::vector<Int> clicks;
    cScrollableList* list = nullptr;
};

} // namespace

TEST_F(ScrollableListTest, RowsAreStackedFromTheTopWithTheGapBetween)
{
    makeList("Delta=\"10\"");
    addRows({40, 60, 20});
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(list->getItem(1)->getParent(), list->getLayout());
    EXPECT_EQ(list->getLayout()->getParent(), list->getMask());
    EXPECT_EQ(list->getLayout()->getSize(), Vector2(180, 140));
    // The rows fit: their top on the list's top, centred.
    EXPECT_EQ(list->getLayout()->getPosition(), Vector2(400, 220));
    EXPECT_EQ(list->getItem(0)->getPosition(), Vector2(400, 170));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vector2(400, 230));
    EXPECT_EQ(list->getItem(2)->getPosition(), Vector2(400, 280));
}

TEST_F(ScrollableListTest, ArrowsScrollBarAndValueFollowWhereTheRowsStand)
{
    struct sCase
    {
        const char* name;
        UInt rows;
        Long notches;
        Float layoutY;
        Bool up, down, bar;
        Float value;
    };
    // Rows of 100 in a window of 300 (top 150, bottom 450); a notch is 120.
    const sCase cases[] = {
        {"fit", 2, 0, 250, false, false, false, 0},
        {"fit after the wheel", 2, -3, 250, false, false, false, 0},
        {"top", 5, 0, 400, false, true, true, 0},
        {"top after turning away", 5, 2, 400, false, true, true, 0},
        {"middle", 5, -1, 280, true, true, true, 60},
        {"bottom", 5, -10, 200, true, false, true, 100},
        // Exactly as tall as the window: the clamping branch (so the down arrow) and no range for the value.
        {"equal", 3, 0, 300, false, true, false, 0},
        // The wheel then finds a gap below, and the arrows trade places.
        {"equal after the wheel", 3, -1, 300, true, false, false, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeList();
        addRows(std::vector<Float>(c.rows, 100));
        if (c.notches != 0)
            wheel(c.notches, 400, 300);
        EXPECT_EQ(layoutY(), c.layoutY);
        EXPECT_EQ(list->getUpArrow()->isOwnVisible(), c.up);
        EXPECT_EQ(list->getDownArrow()->isOwnVisible(), c.down);
        EXPECT_EQ(list->getScrollBox()->isOwnVisible(), c.bar);
        EXPECT_FALSE(std::isnan(list->getScrollBox()->Value));
        EXPECT_FLOAT_EQ(list->getScrollBox()->Value, c.value);
        delete list;
    }
}

TEST_F(ScrollableListTest, TheWheelMovesTheRowsOnlyOverTheList)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    // Towards the user: the rows move up, towards the end.
    wheel(-1, 400, 300);
    EXPECT_EQ(layoutY(), 280);
    // Away from the user: back down, towards the start.
    wheel(1, 400, 300);
    EXPECT_EQ(layoutY(), 400);
    // Outside the list's rectangle, or while it is disabled: nothing.
    wheel(-1, 600, 300);
    EXPECT_EQ(layoutY(), 400);
    list->disable();
    wheel(-1, 400, 300);
    EXPECT_EQ(layoutY(), 400);
    list->enable();
    wheel(-1, 400, 300);
    EXPECT_EQ(layoutY(), 280);
}

TEST_F(ScrollableListTest, RowsAcrossTheWindowsEdgeCarryTheStencilFlag)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    auto* badge = new cPicture(list->getItem(2));
    list->refreshVisible();
    // Rows from the top: 150-250, 250-350, 350-450 (its bottom on the window's edge), 450-550 (touching from
    // outside), 550-650.
    const Bool shownAtTop[] = {true, true, true, true, false};
    const Bool flagAtTop[] = {false, false, true, true};
    for (UInt i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->getItem(i)->isOwnVisible(), shownAtTop[i]);
        if (i < 4)
        {
            EXPECT_EQ(stenciled(i), flagAtTop[i]);
        }
    }
    EXPECT_TRUE(badge->getRenderType() & stencilTest);

    // 120 up: 30-130 (gone), 130-230, 230-330, 330-430, 430-530.
    wheel(-1, 400, 300);
    const Bool shown[] = {false, true, true, true, true};
    const Bool flag[] = {false, true, false, false, true};
    for (UInt i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->getItem(i)->isOwnVisible(), shown[i]);
        if (shown[i])
        {
            EXPECT_EQ(stenciled(i), flag[i]);
        }
    }
    EXPECT_FALSE(badge->getRenderType() & stencilTest);
}

TEST_F(ScrollableListTest, ADragPastTheThresholdClicksNoRow)
{
    struct sCase
    {
        const char* name;
        UInt rows;
        Float distance;
        Bool clicked;
        Bool moved;
    };
    const sCase cases[] = {
        {"2 px", 5, 2, true, false},
        {"3 px, the threshold itself", 5, 3, true, false},
        {"4 px", 5, 4, false, true},
        {"40 px", 5, 40, false, true},
        // Rows that fit never move, so the press stays a click.
        {"40 px on rows that fit", 2, 40, true, false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        clicks.clear();
        makeList();
        addRows(std::vector<Float>(c.rows, 100));
        // Rows that scroll are first put where they can move both ways.
        if (c.rows == 5)
            wheel(-1, 400, 300);
        const Float startY = layoutY();
        const Float y = 200;
        frame(400, y);
        press(400, y);
        EXPECT_TRUE(list->isDragging());
        frame(400, y + c.distance);
        EXPECT_EQ(list->isMoved(), c.moved);
        // While the rows are dragged, no row takes a press.
        EXPECT_EQ(list->getLayout()->isLocked(), c.moved);
        const UInt under = c.rows == 5 ? 1 : 0;
        EXPECT_EQ(list->getItem(under)->pointInRect(Vector2(400, y + c.distance)), !c.moved);
        release(400, y + c.distance);
        EXPECT_FALSE(list->isDragging());
        EXPECT_FALSE(list->getLayout()->isLocked());
        EXPECT_EQ(list->isMoved(), c.moved);
        if (c.clicked)
            EXPECT_EQ(clicks, std::vector<Int>{static_cast<Int>(under)});
        else
            EXPECT_TRUE(clicks.empty());
        EXPECT_EQ(layoutY(), c.rows == 5 ? startY + c.distance : startY);
        delete list;
        frames(1);
    }
}

// A press on the rows begins a drag that its release ends, however the two come: in one frame (a quick click, a
// tablet), or with the list taken out of play between them (a row's click that opens a notice over it). Afterwards
// the rows stay put under a moving pointer whose button is up, and the next quick click on a row takes.
TEST_F(ScrollableListTest, APressEndsItsDragHoweverItsReleaseComes)
{
    for (const Bool outOfPlay : {false, true})
    {
        SCOPED_TRACE(outOfPlay ? "out of play between press and release" : "press and release in one frame");
        clicks.clear();
        makeList();
        addRows(std::vector<Float>(5, 100));
        const Float startY = layoutY();
        frame(400, 200);
        if (outOfPlay)
        {
            press(400, 200);
            ASSERT_TRUE(list->isDragging());
            list->disable();
            release(400, 200);
            list->enable();
        }
        else
        {
            m_devices->mouseButton(0, true);
            m_devices->mouseButton(0, false);
            frame(400, 200);
            EXPECT_EQ(clicks, std::vector<Int>{0});
        }
        EXPECT_FALSE(list->isDragging());
        frame(400, 140);
        frame(400, 250);
        EXPECT_EQ(layoutY(), startY);
        EXPECT_FALSE(list->getLayout()->isLocked());

        clicks.clear();
        m_devices->mouseButton(0, true);
        m_devices->mouseButton(0, false);
        frame(400, 300);
        EXPECT_EQ(clicks, std::vector<Int>{1});
        delete list;
        frames(1);
    }
}

TEST_F(ScrollableListTest, ARowTakesAPressOnlyInsideTheWindow)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    // The fourth row (450-550) touches the window from outside.
    cControl* row = list->getItem(3);
    EXPECT_TRUE(row->pointInRect(Vector2(400, 450)));
    EXPECT_FALSE(row->pointInRect(Vector2(400, 460)));
    EXPECT_TRUE(list->getItem(0)->pointInRect(Vector2(400, 200)));
    EXPECT_FALSE(list->getItem(0)->pointInRect(Vector2(495, 200)));
}

TEST_F(ScrollableListTest, TheScrollBarMovesTheRowsAndLeavesTheArrows)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    // A drag of the bar's knob from the top of its track to its bottom.
    frame(530, 150);
    press(530, 150);
    frame(530, 300);
    EXPECT_FLOAT_EQ(list->getScrollBox()->Value, 50);
    EXPECT_EQ(layoutY(), 300);
    frame(530, 450);
    release(530, 450);
    EXPECT_EQ(layoutY(), 200);
    EXPECT_FALSE(list->isDragging());
    // The rows seen are refreshed; the arrows keep the state the last scroll gave them.
    EXPECT_FALSE(list->getItem(0)->isOwnVisible());
    EXPECT_TRUE(list->getItem(4)->isOwnVisible());
    EXPECT_FALSE(list->getUpArrow()->isOwnVisible());
    EXPECT_TRUE(list->getDownArrow()->isOwnVisible());
    cScrollableList::scroll(list->getScrollBox(), 0);
    EXPECT_EQ(layoutY(), 400);
}

TEST_F(ScrollableListTest, ScrollToItemBringsTheRowToTheTopWithinTheClamping)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    cView stranger(nullptr);
    cPicture other(&stranger);
    const UInt past = 5;
    const UInt* none = nullptr;
    list->scrollToItem(&past);
    list->scrollToItem(none);
    list->scrollToItem(nullptr);
    list->scrollToItem(&other);
    EXPECT_EQ(layoutY(), 400);

    const UInt second = 1;
    list->scrollToItem(&second);
    EXPECT_EQ(rowTop(1), 150);
    EXPECT_EQ(layoutY(), 300);
    list->scrollToItem(list->getItem(4));
    // The last row cannot reach the top: the rows stop at the bottom limit.
    EXPECT_EQ(layoutY(), 200);
    EXPECT_EQ(getRect(list->getItem(4)).bottom, 450);
}

TEST_F(ScrollableListTest, ClearDiscardsTheRowsAndNewOnesStackFromTheTop)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    wheel(-1, 400, 300);
    cControl* old = list->getItem(2);
    list->clear();
    EXPECT_EQ(list->size(), 0u);
    // Still there until the end of the frame, and no longer laid out.
    EXPECT_TRUE(cView::isValid(old));
    addRows({100});
    EXPECT_EQ(list->getItem(0)->getPosition(), Vector2(400, 200));
    frames(1);
    EXPECT_FALSE(cView::isValid(old));
    EXPECT_TRUE(cView::isValid(list->getItem(0)));
}

TEST_F(ScrollableListTest, AnEmptyListKeepsItsLayout)
{
    makeList();
    const Vector2 size = list->getLayout()->getSize();
    const Vector2 place = list->getLayout()->getPosition();
    list->refresh();
    EXPECT_EQ(list->getLayout()->getSize(), size);
    EXPECT_EQ(list->getLayout()->getPosition(), place);
    // The wheel and a drag still clamp the empty Layout, over no rows.
    wheel(-1, 400, 300);
    press(400, 300);
    frame(400, 350);
    release(400, 350);
    EXPECT_EQ(list->getLayout()->getSize(), size);
    EXPECT_FALSE(list->isMoved());
}

TEST_F(ScrollableListTest, AListDeletedMidDragLeavesNoHandlerBound)
{
    makeList();
    addRows(std::vector<Float>(5, 100));
    frame(400, 300);
    press(400, 300);
    ASSERT_TRUE(list->isDragging());
    delete list;
    list = nullptr;
    // The release and the wheel reach nothing that is gone.
    frame(400, 320);
    release(400, 320);
    wheel(-1, 400, 300);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollableListTest, KeysAreRead)
{
    makeList(R"(Delta="4" MovingIgnoreDelta="10")");
    EXPECT_EQ(list->Delta, 4);
    EXPECT_EQ(list->MovingIgnoreDelta, 10);
    EXPECT_EQ(list->getScrollBox()->Max, 100);
    EXPECT_EQ(list->getMask()->getRenderType(), 0x8004u);
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
}
