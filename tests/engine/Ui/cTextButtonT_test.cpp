#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextButtonT.h"

#include "tests/engine/text/textFixture.h"

#include <gtest/gtest.h>

namespace
{

class TextButtonTest : public cTextFixture
{
protected:
    void SetUp() override
    {
        cTextFixture::SetUp();
        startText();
    }

    // A shown, enabled button at (100, 50), depth 5, whose caption node gets the given attributes.
    template <class T> T* button(const String& buttonAttributes, const String& textAttributes)
    {
        auto* made = new T(root.get());
        made->loadXML(node(R"(<b Visible="1" Enable="1" Picture="ui/white.png" position="100,50" size="80,30"
                                 deep="5" )" +
                           buttonAttributes + R"(><Text Visible="1" Enable="1" Font="fonts/test.fnt"
                                 Texture="fonts/test.png" String="ABCD" )" +
                           textAttributes + "/></b>"));
        return made;
    }

    static std::vector<Float> centreYs(cTextLine& line)
    {
        std::vector<Float> ys;
        for (const auto& sprite : line.getSprites())
            ys.push_back((sprite.corner[1].y + sprite.corner[2].y) / 2);
        return ys;
    }

    // Runs caption frames until the animation stops; the count of frames run.
    static int settle(cTextButton::cBtnText& caption)
    {
        int frames = 0;
        while (caption.moving && frames < 1000)
        {
            caption.process();
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(TextButtonTest, HoverSpreadsTheGlyphsToAlternateSidesAndTheyComeBackAfterwards)
{
    auto* b = button<cTextButton>("", R"(Offset="10" Speed="200")");
    auto& caption = *b->caption;
    ASSERT_EQ(caption.getSprites().size(), 4u);
    EXPECT_EQ(caption.getPosition(), Vector2(100, 50));
    EXPECT_FLOAT_EQ(caption.getDeep(), 6);

    b->setState(BS_HOVER);
    EXPECT_TRUE(caption.spread);
    EXPECT_TRUE(caption.moving);
    // The glyphs are 25 pixels high, so on the line at 50 they rest on whole pixels about 50.5.
    EXPECT_EQ(centreYs(caption), (std::vector<Float>(4, 50.5f)));
    // 200 units a second at 60 frames a second: 3.33 a frame, so three frames, the third cut to the target.
    caption.process();
    EXPECT_NEAR(centreYs(caption)[0], 50.5f + 200.0f / 60, 1e-3);
    EXPECT_NEAR(centreYs(caption)[1], 50.5f - 200.0f / 60, 1e-3);
    caption.process();
    caption.process();
    EXPECT_EQ(centreYs(caption), (std::vector<Float>{60.5f, 40.5f, 60.5f, 40.5f}));
    EXPECT_TRUE(caption.moving);
    caption.process();
    EXPECT_FALSE(caption.moving);
    // The line itself has not moved: only the glyph records did.
    EXPECT_EQ(caption.getPosition(), Vector2(100, 50));

    b->setState(BS_NORMAL);
    EXPECT_FALSE(caption.spread);
    settle(caption);
    EXPECT_EQ(centreYs(caption), (std::vector<Float>(4, 50.5f)));
    EXPECT_FALSE(caption.moving);

    // A plain captioned button leaves colour, scale and place of its caption alone whatever the state.
    const DXColor before = caption.getColor();
    for (eButtonState state : {BS_PRESSED, BS_DISABLED, BS_HOVER})
    {
        b->setState(state);
        EXPECT_EQ(caption.getColor(), before);
        EXPECT_FLOAT_EQ(caption.getMultiplier(), 1);
        EXPECT_EQ(caption.getPosition(), Vector2(100, 50));
    }
}

TEST_F(TextButtonTest, OffsetZeroNeverMovesTheGlyphs)
{
    auto* b = button<cTextButton>("", R"(Offset="0")");
    auto& caption = *b->caption;
    const auto before = centreYs(caption);
    b->setState(BS_HOVER);
    caption.process();
    EXPECT_FALSE(caption.moving);
    EXPECT_EQ(centreYs(caption), before);
}

TEST_F(TextButtonTest, ARebuildPutsTheGlyphsBackOnTheLineAndARunningAnimationGoesOn)
{
    auto* b = button<cTextButton>("", R"(Offset="10" Speed="200")");
    auto& caption = *b->caption;
    b->setState(BS_HOVER);
    settle(caption);
    ASSERT_EQ(centreYs(caption)[0], 60.5f);
    caption.setText(u"ABCDE");
    caption.process();
    // Rebuilt on the line: the animation has stopped, so the glyphs stay there until the next state change.
    EXPECT_EQ(centreYs(caption), (std::vector<Float>(5, 50.5f)));
    b->setState(BS_HOVER);
    settle(caption);
    EXPECT_EQ(centreYs(caption), (std::vector<Float>{60.5f, 40.5f, 60.5f, 40.5f, 60.5f}));
}

TEST_F(TextButtonTest, AnimatedButtonAppliesEachStatesColourScaleAndOffset)
{
    auto* b = button<cTextAnimButton>("", R"(Color="FFFFFFFF" color_hover="FFFF0000" offset="2,3"
                                             offset_pressed="0,4" Multiplier_hover="2")");
    auto& caption = *b->caption;
    struct sCase
    {
        eButtonState state;
        DXColor color;
        Vector2 position;
        Float multiplier;
    } cases[] = {
        {BS_HOVER, DXColor(1, 0, 0, 1), Vector2(102, 53), 2},
        {BS_PRESSED, DXColor(1, 1, 1, 1), Vector2(100, 54), 1},
        {BS_DISABLED, DXColor(1, 1, 1, 1), Vector2(102, 53), 1},
        {BS_NORMAL, DXColor(1, 1, 1, 1), Vector2(102, 53), 1},
    };
    for (const sCase& c : cases)
    {
        b->setState(c.state);
        EXPECT_EQ(caption.getColor(), c.color) << c.state;
        EXPECT_EQ(caption.getPosition(), c.position) << c.state;
        // A node without "Multiplier" keeps the line's own scale rather than shrinking the caption to nothing.
        EXPECT_FLOAT_EQ(caption.getMultiplier(), c.multiplier) << c.state;
    }

    // With its own position kept the caption moves with no state.
    auto* kept = button<cTextAnimButton>(R"(UseTextPosition="1")", R"(position="30,40" offset_pressed="9,9")");
    kept->setState(BS_PRESSED);
    EXPECT_EQ(kept->caption->getPosition(), Vector2(30, 40));
}

TEST_F(TextButtonTest, AlphaReachesTheCaptionAndTheSameTextDoesNotRebuildIt)
{
    auto* b = button<cTextAnimButton>("", "");
    auto& caption = *b->caption;
    b->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(b->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(caption.getAlpha(), 0.25f);

    caption.getSprites();
    ASSERT_FALSE(caption.isTransformDirty());
    b->setText(u"ABCD");
    EXPECT_FALSE(caption.isTransformDirty());
    b->setText(u"XY");
    EXPECT_EQ(caption.getText(), u"XY");
    EXPECT_TRUE(caption.isTransformDirty());
}

TEST_F(TextButtonTest, TheButtonPassDrivesTheCaptionThroughHover)
{
    auto* b = button<cTextAnimButton>("", R"(Color="FF0000FF" color_hover="FF00FF00")");
    cursor(100, 50);
    cButtonPrototype::Process();
    EXPECT_EQ(b->getState(), BS_HOVER);
    EXPECT_EQ(b->caption->getColor(), DXColor(0, 1, 0, 1));
    EXPECT_TRUE(b->caption->spread);
    cursor(400, 400);
    cButtonPrototype::Process();
    EXPECT_EQ(b->getState(), BS_NORMAL);
    EXPECT_EQ(b->caption->getColor(), DXColor(0, 0, 1, 1));
}
