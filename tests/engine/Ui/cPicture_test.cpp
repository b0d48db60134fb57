/*
 * Checks cPicture's callbacks. Each process call runs processCallback, then, with PlayAnimation
 * set, moves the animation position by the timer step (backward when anim_inverce is set), then
 * calls showCallback until it returns true. The free functions write into journal, which points at
 * the fixture's events only between SetUp and TearDown, and finishAfter sets how many show calls
 * pass before noteShow reports it is done.
 */
#include "engine/Ui/cPicture.h"

#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

namespace
{

// Set to the fixture's events in SetUp and cleared in TearDown, so the callbacks are only valid
// inside a test.
std::vector<String>* journal = nullptr;
Int finishAfter = 0;

void noteProcess(cPicture* picture)
{
    journal->push_back("process at " + std::to_string(picture->getAnimPos()));
}

void noteHide(cPicture* picture)
{
    journal->push_back(String("hide, in the draw list: ") + (picture->isInDrawList() ? "yes" : "no"));
}

Bool noteShow(cControl*)
{
    journal->push_back("show");
    // Returns true on the call that brings finishAfter to zero: with 2, the first call returns
    // false and the second true.
    return --finishAfter <= 0;
}

Bool deleteItself(cControl* control)
{
    journal->push_back("deleting");
    // The control is deleted from inside its own callback; the test then checks the UI's process
    // and draw lists no longer hold it.
    delete control;
    return true;
}

class PictureTest : public cUiFixture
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
    std::vector<String> events;
};

} // namespace

TEST_F(PictureTest, ProcessRunsTheHookThenTheAnimationThenTheCallbacks)
{
    cPicture picture(nullptr);
    picture.processCallback = &noteProcess;
    picture.showCallback = &noteShow;
    picture.PlayAnimation = true;
    // With a step of 0.25 each hook sees the position before that call's advance: 0, 0.25, 0.5,
    // leaving 0.75.
    timer->step = 0.25f;
    finishAfter = 2;
    picture.show();
    picture.enable();
    picture.process();
    picture.process();
    picture.process();
    // No third "show": the second call returned true and the callback was not called again.
    EXPECT_EQ(events, (std::vector<String>{"process at 0.000000", "show", "process at 0.250000", "show",
                                           "process at 0.500000"}));
    EXPECT_FLOAT_EQ(picture.getAnimPos(), 0.75f);

    // Backward when the animation runs backward; not at all without PlayAnimation.
    picture.anim_inverce = true;
    // Backward by one step: 0.75 − 0.25 = 0.5.
    picture.process();
    EXPECT_FLOAT_EQ(picture.getAnimPos(), 0.5f);
    picture.PlayAnimation = false;
    picture.process();
    EXPECT_FLOAT_EQ(picture.getAnimPos(), 0.5f);
}

TEST_F(PictureTest, TheShowCallbackJoinsOnceAndTheHideCallbackFollowsTheDrawList)
{
    cPicture parent(nullptr);
    auto* picture = new cPicture(&parent);
    auto* grandchild = new cPicture(picture);
    grandchild->showCallback = &noteShow;
    grandchild->hideCallback = &noteHide;
    picture->show();
    grandchild->show();
    // Showing the root reaches the grandchild through more than one path; its callback joins once.
    events.clear();
    parent.show();
    // High enough that the one call returns false; a single "show" shows the callback was queued
    // once.
    finishAfter = 100;
    grandchild->process();
    EXPECT_EQ(events, std::vector<String>{"show"});

    events.clear();
    grandchild->hide();
    // The hide callback runs after the picture has already left the draw list.
    EXPECT_EQ(events, std::vector<String>{"hide, in the draw list: no"});

    // A copy carries the hooks and becomes a sibling of its source.
    cPicture copy(*grandchild);
    EXPECT_EQ(copy.getParent(), picture);
    EXPECT_EQ(copy.showCallback, &noteShow);
    EXPECT_EQ(copy.hideCallback, &noteHide);
    EXPECT_EQ(copy.processCallback, nullptr);
    EXPECT_EQ(copy.getViewType(), 2);
}

TEST_F(PictureTest, ACallbackMayDeleteItsPicture)
{
    auto* picture = new cPicture(nullptr);
    picture->showCallback = &deleteItself;
    picture->show();
    picture->enable();
    // The logic step runs the show callback, which deletes the picture.
    logic->process();
    EXPECT_EQ(events, std::vector<String>{"deleting"});
    EXPECT_TRUE(UI::getProcess().empty());
    EXPECT_TRUE(UI::getControls().empty());
}
