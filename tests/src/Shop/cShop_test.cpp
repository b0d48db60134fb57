/*
 * Checks that the shop's mirror picture flips horizontally each time its one-shot frame animation
 * passes an end, whether it plays forward or backward, and that copying it keeps that flip and the
 * animation length.
 */
#include "src/Shop/cShop.h"

#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

namespace
{

// Each test gets a started world from the shared fixture.
class ShopMirrorAnimPictureTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
    }
};

} // namespace

TEST_F(ShopMirrorAnimPictureTest, MirrorsItselfOncePerRunOfItsFrameAnimation)
{
    // With a step of 0.25 and a length of 1, four frames reach an end and the fifth passes it, so
    // the flag flips at frames 5 and 10.
    timer->step = 0.25f;
    for (const Bool backward : {false, true})
    {
        SCOPED_TRACE(backward ? "backward" : "forward");
        cShop::cMirrorAnimPicture picture(nullptr);
        picture.loadXML(node(R"(<Medal anim_length="1" anim_loop="0" PlayAnimation="1"/>)"));
        picture.anim_inverce = backward;
        // A backward run starts at the far end, so both directions need the same number of frames
        // to pass an end.
        picture.setAnimPos(backward ? 1.0f : 0.0f);
        std::vector<Bool> mirrored;
        for (Int frame = 0; frame < 10; ++frame)
        {
            picture.process();
            mirrored.push_back(picture.getInverceX());
        }
        // The position runs past its end in the fifth frame of each run.
        EXPECT_EQ(mirrored, (std::vector<Bool>{false, false, false, false, true, true, true, true, true, false}));
        EXPECT_TRUE(picture.PlayAnimation);

        // The copy is made after ten frames, so it must carry over the flipped state, not just the
        // loaded settings.
        cShop::cMirrorAnimPicture copy(picture);
        EXPECT_EQ(copy.getInverceX(), picture.getInverceX());
        EXPECT_FLOAT_EQ(copy.anim_length, 1);
    }
}
