#include "engine/Ui/cScrollBox.h"

#include "engine/Ui/cBorder.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

std::vector<String>* journal = nullptr;
cScrollBox* deleteOnDragEnd = nullptr;

void onDrag(cScrollBox* box, Bool dragging)
{
    journal->push_back(dragging ? "drag" : "drop");
    if (!dragging && box == deleteOnDragEnd)
    {
        deleteOnDragEnd = nullptr;
        delete box;
    }
}

void onChange(cScrollBox*, Float value)
{
    journal->push_back("value " + std::to_string(value));
}

class ScrollBoxTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start(false);
        journal = &events;
    }
    void TearDown() override
    {
        journal = nullptr;
        cUiFixture::TearDown();
    }

    // A horizontal track from x 0 to 200 at y 50, values 0 to 10, with a knob 20 wide: its centre travels from
    // x 10 to 190.
    void load(cScrollBox& box, const String& extra = R"(Min="0" Max="10")", const String& knob = "20,30")
    {
        box.loadXML(node(R"(<s Visible="1" Enable="1" Picture="ui/white.png" position="100,50" size="200,20" )" +
                         extra + R"(><Slider Visible="1" Enable="1" Picture="ui/other.png" size=")" + knob +
                         R"(" deep="1"/></s>)"));
        box.setOnDrag(&onDrag);
        box.setOnChange(&onChange);
    }

    void at(Float x, Float y)
    {
        cursor(x, y);
        cButtonPrototype::Process();
    }

    std::vector<String> take()
    {
        std::vector<String> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<String> events;
};

} // namespace

TEST_F(ScrollBoxTest, ADragMapsTheCursorOntoTheTrack)
{
    cScrollBox box(nullptr);
    load(box, R"(Min="0" Max="10" Value="2")");
    EXPECT_EQ(box.Layout, 0);
    EXPECT_EQ(box.getSlider()->getPosition(), Vector2(46, 50));
    EXPECT_FALSE(box.isDragging());
    // Not dragging: the box does not follow the cursor.
    cursor(150, 50);
    box.process();
    EXPECT_FLOAT_EQ(box.Value, 2);

    // A press on the track starts the drag, and the knob comes under the cursor at once.
    at(150, 50);
    cButtonPrototype::click(nullptr);
    EXPECT_TRUE(box.isDragging());
    EXPECT_EQ(take(), (std::vector<String>{"drag", "value 7.777778"}));

    // The cursor's coordinate along the track, taken as an absolute value and held within the knob's travel.
    struct sCase
    {
        Float x, value, knob;
    } cases[] = {{20, 10.0f / 18, 20}, {150, 70.0f / 9, 150}, {400, 10, 190},
                 {-30, 10.0f / 9, 30}, {-300, 10, 190},       {0, 0, 10}};
    for (const sCase& c : cases)
    {
        cursor(c.x, 90);
        box.process();
        EXPECT_FLOAT_EQ(box.Value, c.value) << c.x;
        EXPECT_NEAR(box.getSlider()->getPosition().x, c.knob, 1e-3) << c.x;
        EXPECT_EQ(box.getSlider()->getPosition().y, 50) << c.x;
    }
    take();
    // A cursor that does not move changes nothing after the first frame.
    cursor(100, 50);
    box.process();
    box.process();
    EXPECT_EQ(take(), std::vector<String>{"value 5.000000"});

    // The release ends the drag wherever it happens.
    cursor(500, 500);
    cButtonPrototype::unclick(nullptr);
    EXPECT_FALSE(box.isDragging());
    EXPECT_EQ(take(), std::vector<String>{"drop"});
    box.process();
    EXPECT_FLOAT_EQ(box.Value, 5);

    // A knob without a size travels the whole track: x 150 gives 7.5 with the knob at 150, x 20 gives 1 and x 400
    // the end of the track.
    cScrollBox bare(nullptr);
    load(bare, R"(Min="0" Max="10" Value="0")", "0,0");
    EXPECT_EQ(bare.getSlider()->getPosition(), Vector2(0, 50));
    at(150, 50);
    cButtonPrototype::click(nullptr);
    for (const sCase& c : {sCase{150, 7.5f, 150}, sCase{20, 1, 20}, sCase{400, 10, 200}})
    {
        cursor(c.x, 50);
        bare.process();
        EXPECT_FLOAT_EQ(bare.Value, c.value) << c.x;
        EXPECT_NEAR(bare.getSlider()->getPosition().x, c.knob, 1e-3) << c.x;
    }
    cButtonPrototype::unclick(nullptr);
}

TEST_F(ScrollBoxTest, AClickOnTheTrackMovesTheKnobThereAndAClickOnTheKnobLeavesIt)
{
    // Press and release within one frame, as a quick click arrives: no frame follows the cursor in between.
    cScrollBox box(nullptr);
    load(box, R"(Min="0" Max="10" Value="0")");
    at(190, 50);
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    EXPECT_FLOAT_EQ(box.Value, 10);
    EXPECT_EQ(box.getSlider()->getPosition(), Vector2(190, 50));
    EXPECT_EQ(take(), (std::vector<String>{"drag", "value 10.000000", "drop"}));

    // On the knob, away from its centre: the knob stays where it is.
    at(184, 50);
    cButtonPrototype::click(nullptr);
    cButtonPrototype::unclick(nullptr);
    EXPECT_FLOAT_EQ(box.Value, 10);
    EXPECT_EQ(take(), (std::vector<String>{"drag", "drop"}));

    // The knob stands wholly on the track at either end, across and along: in both layouts.
    for (const String& layout : {String(R"(Layout="0")"), String(R"(Layout="1")")})
        for (const char* value : {"0", "10"})
        {
            cScrollBox other(nullptr);
            load(other, layout + R"( Min="0" Max="10" Value=")" + value + R"(")", "12,8");
            const Rect track = getRect(&other);
            const Rect knob = getRect(other.getSlider());
            const Bool across = other.Layout == 0;
            SCOPED_TRACE(layout + " value " + value);
            EXPECT_GE(across ? knob.left : knob.top, across ? track.left : track.top);
            EXPECT_LE(across ? knob.right : knob.bottom, across ? track.right : track.bottom);
        }
}

TEST_F(ScrollBoxTest, PressingTheKnobOverTheTrackStartsOneDrag)
{
    cScrollBox box(nullptr);
    load(box, R"(Min="0" Max="10" Value="5")");
    // Both the knob and the track lie under the cursor and both are pressed.
    at(100, 50);
    EXPECT_EQ(box.getState(), BS_HOVER);
    EXPECT_EQ(box.getSlider()->getState(), BS_HOVER);
    cButtonPrototype::click(nullptr);
    EXPECT_EQ(box.getSlider()->getState(), BS_PRESSED);
    EXPECT_EQ(box.getState(), BS_PRESSED);
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(take(), (std::vector<String>{"drag", "drop"}));

    // The knob alone, moved beside the track.
    box.getSlider()->setPosition(Vector2(100, 200));
    at(100, 200);
    EXPECT_EQ(box.getState(), BS_NORMAL);
    cButtonPrototype::click(nullptr);
    EXPECT_TRUE(box.isDragging());
    // Hiding the knob ends the drag.
    box.getSlider()->hide();
    EXPECT_FALSE(box.isDragging());
    EXPECT_EQ(take(), (std::vector<String>{"drag", "drop"}));
    // ClearStateAll cancels presses but not the drag.
    box.getSlider()->show();
    at(100, 200);
    cButtonPrototype::click(nullptr);
    cButtonPrototype::ClearStateAll();
    EXPECT_TRUE(box.isDragging());
    // Hiding the box hides the knob, which ends the drag.
    box.hide();
    EXPECT_FALSE(box.isDragging());
    EXPECT_EQ(take(), (std::vector<String>{"drag", "drop"}));
}

TEST_F(ScrollBoxTest, LayoutsRangesAndValuesOutsideThem)
{
    cScrollBox box(nullptr);
    load(box, R"(Layout="1" Value="2.5" Min="0" Max="10")", "20,10");
    // Vertical: the track runs from y 40 to 60, the knob 10 high from y 45 to 55.
    EXPECT_EQ(box.getSlider()->getPosition(), Vector2(100, 47.5f));
    at(100, 50);
    cButtonPrototype::click(nullptr);
    cursor(0, 52.5f);
    box.process();
    EXPECT_FLOAT_EQ(box.Value, 7.5f);
    cButtonPrototype::unclick(nullptr);
    // A knob as long as the track or longer stands in its middle, and a drag gives the minimum.
    load(box, R"(Layout="1" Value="2.5" Min="0" Max="10")");
    EXPECT_EQ(box.getSlider()->getPosition(), Vector2(100, 50));
    at(100, 50);
    cButtonPrototype::click(nullptr);
    cursor(0, 58);
    box.process();
    EXPECT_FLOAT_EQ(box.Value, 0);
    cButtonPrototype::unclick(nullptr);

    // A node without "Layout" makes the box horizontal again; a value outside the range puts the knob beyond
    // the end of its travel until the first drag.
    load(box, R"(Min="0" Max="10" Value="15")");
    EXPECT_EQ(box.Layout, 0);
    EXPECT_EQ(box.getSlider()->getPosition(), Vector2(280, 50));

    // Without a range of values the knob stays at the start and a drag gives the minimum.
    load(box, R"(Min="4" Max="4" Value="9")");
    EXPECT_EQ(box.getSlider()->getPosition(), Vector2(10, 50));
    at(100, 50);
    cButtonPrototype::click(nullptr);
    cursor(150, 50);
    box.process();
    EXPECT_FLOAT_EQ(box.Value, 4);
    cButtonPrototype::unclick(nullptr);

    // A layout with no track leaves the knob where it is and gives the minimum.
    load(box, R"(Min="0" Max="10" Layout="3" Value="2")");
    const Vector2 knob = box.getSlider()->getPosition();
    box.placeSlider();
    EXPECT_EQ(box.getSlider()->getPosition(), knob);
    at(100, 50);
    cButtonPrototype::click(nullptr);
    box.process();
    EXPECT_FLOAT_EQ(box.Value, 0);
    EXPECT_EQ(syslog().find("unknown key"), String::npos);
}

TEST_F(ScrollBoxTest, ADragCallbackMayDeleteTheBox)
{
    // The knob and the track both pressed; the release's end of the drag deletes the box and its knob.
    auto* box = new cScrollBox(nullptr);
    load(*box, R"(Min="0" Max="10" Value="5")");
    at(100, 50);
    cButtonPrototype::click(nullptr);
    EXPECT_EQ(box->getSlider()->getState(), BS_PRESSED);
    deleteOnDragEnd = box;
    cButtonPrototype::unclick(nullptr);
    EXPECT_EQ(take(), (std::vector<String>{"drag", "drop"}));

    // A box deleted while dragging tells nobody of its end (the press on the track brought the knob to it).
    auto* other = new cScrollBox(nullptr);
    load(*other);
    at(100, 50);
    cButtonPrototype::click(nullptr);
    delete other;
    EXPECT_EQ(take(), (std::vector<String>{"drag", "value 5.000000"}));
}
