#include "engine/Ui/cAnimButton.h"

#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

class AnimButtonTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        start(false);
    }
};

const char* frames = R"(Picture="ui/white.png" anim_columns="4" anim_rows="1" frames_count="4" PlayAnimation="1"
                         frame_normal="1" frame_hover="2" frame_pressed="3" position="50,50" size="20,20")";

} // namespace

TEST_F(AnimButtonTest, EachStateShowsItsFrameFromTheMomentItIsLoaded)
{
    cAnimButton enabled(nullptr);
    enabled.loadXML(node(String("<b Visible=\"1\" Enable=\"1\" ") + frames + "/>"));
    EXPECT_EQ(enabled.getState(), BS_NORMAL);
    EXPECT_EQ(enabled.getAnimFrame(), 1u);
    EXPECT_FALSE(enabled.PlayAnimation);

    cAnimButton disabled(nullptr);
    disabled.loadXML(node(String("<b Visible=\"1\" Enable=\"0\" ") + frames + " frame_disabled=\"2\"/>"));
    EXPECT_EQ(disabled.getState(), BS_DISABLED);
    EXPECT_EQ(disabled.getAnimFrame(), 2u);

    // The frame animation does not play by itself: a processed frame leaves it where the state put it.
    timer->step = 0.3f;
    enabled.process();
    EXPECT_EQ(enabled.getAnimFrame(), 1u);

    struct sCase
    {
        eButtonState state;
        UInt frame;
    } cases[] = {{BS_HOVER, 2}, {BS_PRESSED, 3}, {BS_DISABLED, 0}, {BS_NORMAL, 1}};
    for (const sCase& c : cases)
    {
        enabled.setState(c.state);
        EXPECT_EQ(enabled.getAnimFrame(), c.frame) << c.state;
    }
    // A value that is not a state changes no frame but still rebuilds.
    enabled.getSprite();
    enabled.setStatePicture(static_cast<eButtonState>(9));
    EXPECT_EQ(enabled.getAnimFrame(), 1u);
    EXPECT_TRUE(enabled.isTransformDirty());

    // Absent keys keep the frames the button had.
    enabled.loadXML(node(R"(<b Visible="1" Enable="1" Picture="ui/white.png" anim_columns="4" frames_count="4"
                               frame_hover="0"/>)"));
    EXPECT_EQ(enabled.frame_normal, 1u);
    EXPECT_EQ(enabled.frame_hover, 0u);

    cAnimButton copy(enabled);
    EXPECT_EQ(copy.frame_pressed, 3u);
    EXPECT_EQ(copy.frame_hover, 0u);
}
