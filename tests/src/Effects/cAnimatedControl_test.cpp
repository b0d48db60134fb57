/*
 * Checks the animated control wrapper over several view kinds. Its own step runs before its tasks
 * through either base's process, and a shown, enabled control starts a task at once and moves it
 * on frames. Copies start empty, and a control discarded or deleted from a callback or from its
 * own step takes its tasks with it. The free callbacks write through a file-wide journal pointer
 * that each test sets and clears.
 */
#include "src/Effects/cAnimatedControl.h"

#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/text/cTextLine.h"
#include "src/Effects/cMoveTask.h"
#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class AnimatedControlTest : public cEffectsFixture
{
};

// Each test points this at its local journal and clears it at the end, so no callback writes to a
// journal that went out of scope.
sJournal* journal = nullptr;

void noteOwnStep(cPicture*)
{
    journal->add("own step");
}

void noteStart(void*)
{
    journal->add("start callback");
}

void discardControl(void* data)
{
    journal->add("discard");
    discard(static_cast<cView*>(data));
}

// Used as a process hook, so the picture is deleted while its own process is still running.
void deleteItself(cPicture* picture)
{
    journal->add("deleting");
    delete picture;
}

// The control's own step, then the task, whichever base the frame step is called through; the picture kinds say
// when their own step ran through their process hook.
template <class _BaseClass> void checkStepOrder(const char* name)
{
    SCOPED_TRACE(name);
    sJournal lines;
    journal = &lines;
    cAnimatedControl<_BaseClass> control(nullptr);
    Bool hooked = false;
    // Only picture kinds get the hook, so only for them is the own step journaled; the branch is
    // compiled only when the base is a picture.
    if constexpr (std::is_base_of_v<cPicture, _BaseClass>)
    {
        control.processCallback = &noteOwnStep;
        hooked = true;
    }
    control.show();
    control.enable();
    control.startAnimation(new cJournalTask("T", lines, 0));
    // The two casts reach a different base's process, and each must run the control's own step and
    // then the task, giving the same journal.
    static_cast<cView&>(control).process();
    static_cast<cAnimatedObject&>(control).process();
    // The 0.125 frame step is journaled as 0.12, and the task built with 0 keeps running, so the
    // control is still animated afterwards.
    const std::vector<String> stepped = {"start T", "step T 0.12", "step T 0.12"};
    const std::vector<String> hookedSteps = {"start T", "own step", "step T 0.12", "own step", "step T 0.12"};
    EXPECT_EQ(lines.lines, hooked ? hookedSteps : stepped);
    EXPECT_TRUE(control.isAnimated());
    journal = nullptr;
}

} // namespace

TEST_F(AnimatedControlTest, TheControlsOwnStepRunsFirstThenItsTasksThroughEitherBase)
{
    timer->step = 0.125f;
    checkStepOrder<cTextLine>("text line");
    checkStepOrder<cPicture>("picture");
    checkStepOrder<Engine::cNovaEffect>("particle control");
    checkStepOrder<cButtonPrototype>("button prototype");
    checkStepOrder<cAnimButton>("animated button");
}

TEST_F(AnimatedControlTest, AShownEnabledPictureStartsAtOnceAndMovesFromTheNextFrame)
{
    timer->step = 0.125f;
    sJournal lines;
    journal = &lines;
    cAnimatedControl<cPicture> picture(nullptr);
    picture.processCallback = &noteOwnStep;
    picture.show();
    picture.enable();
    auto* move = new cMoveTask(&picture);
    move->setMoveFrom(Vector2(100, 100))->setMoveTo(Vector2(200, 100))->setMoveTime(0.5f);
    move->setStartCallback(&noteStart, nullptr);
    picture.startAnimation(move);
    EXPECT_EQ(lines.lines, std::vector<String>{"start callback"});
    EXPECT_EQ(picture.getPosition(), Vector2(100, 100));
    // A 100-pixel move over 0.5 s with 0.125 s frames advances 25 a frame and arrives in the
    // fourth.
    for (Float x : {125.0f, 150.0f, 175.0f, 200.0f})
    {
        frame(0, 0);
        EXPECT_EQ(picture.getPosition(), Vector2(x, 100));
    }
    EXPECT_FALSE(picture.isAnimated());
    // Five lines: the start callback, then one own step for each of the four frames.
    EXPECT_EQ(lines.lines.size(), 5u);

    // Tasks of a control outside the process set wait, delays included.
    picture.disable();
    picture.startAnimation((new cJournalTask("T", lines))->setDelay(0.1f));
    frame(0, 0);
    frame(0, 0);
    // Still five, because a disabled control writes neither its own steps nor the delayed task's
    // start.
    EXPECT_EQ(lines.lines.size(), 5u);
    journal = nullptr;
}

TEST_F(AnimatedControlTest, ACopyStartsWithNoTasks)
{
    sJournal lines;
    cView parent(nullptr);
    cAnimatedControl<cPicture> picture(&parent);
    picture.startAnimation(new cJournalTask("T", lines, 0));
    cAnimatedControl<Engine::cNovaEffect> effect(&parent);
    effect.startAnimation(new cJournalTask("U", lines, 0));

    cAnimatedControl<cPicture> pictureCopy(picture);
    cAnimatedControl<Engine::cNovaEffect> effectCopy(effect);
    EXPECT_FALSE(pictureCopy.isAnimated());
    EXPECT_FALSE(effectCopy.isAnimated());
    EXPECT_EQ(pictureCopy.getParent(), &parent);
    EXPECT_TRUE(picture.isAnimated());
    EXPECT_TRUE(effect.isAnimated());
}

TEST_F(AnimatedControlTest, AFinishCallbackDiscardsTheEffectAndDeletionEndsTasksSilently)
{
    // With 0.25 s frames the 0.5 s move arrives in the second frame, and its finish callback
    // discards the effect.
    timer->step = 0.25f;
    sJournal lines;
    journal = &lines;
    cView parent(nullptr);
    parent.show();
    parent.enable();
    auto* effect = new cAnimatedControl<Engine::cNovaEffect>(&parent);
    effect->show();
    effect->enable();
    auto* move = new cMoveTask(effect);
    move->setMoveFrom(Vector2(0, 0))->setMoveTo(Vector2(10, 0))->setMoveTime(0.5f);
    move->setFinishCallback(&discardControl, static_cast<cView*>(effect));
    effect->startAnimation(move);
    frame(0, 0);
    EXPECT_TRUE(cView::isValid(effect));
    // The frame of the arrival ends by deleting what was discarded.
    frame(0, 0);
    EXPECT_EQ(lines.lines, std::vector<String>{"discard"});
    EXPECT_FALSE(cView::isValid(effect));
    EXPECT_TRUE(parent.getChildren().empty());

    // A picture deleted by its own step does not go on to its tasks; the tasks go with it, with no callback.
    auto* picture = new cAnimatedControl<cPicture>(&parent);
    // The hook deletes the picture, so process must stop there; the task's finish callback would
    // journal "start callback" and must not run.
    picture->processCallback = &deleteItself;
    picture->startAnimation((new cJournalTask("T", lines, 0))->setFinishCallback(&noteStart, nullptr));
    lines.lines.clear();
    picture->process();
    EXPECT_EQ(lines.lines, (std::vector<String>{"deleting", "delete T"}));
    journal = nullptr;
}

TEST_F(AnimatedControlTest, HideSelfCallbackHidesALiveViewOnly)
{
    timer->step = 0.5f;
    auto* picture = new cAnimatedControl<cPicture>(nullptr);
    picture->show();
    auto* move = new cMoveTask(picture);
    move->setMoveTo(Vector2(10, 10))->setMoveTime(0.5f);
    // A 0.5 s move with one 0.5 s step finishes in the single process call below, which runs the
    // hide callback.
    move->setFinishCallback(&cAnimationTask::hideSelfCallback, static_cast<cView*>(picture));
    picture->startAnimation(move);
    picture->process();
    EXPECT_FALSE(picture->isOwnVisible());
    delete picture;
    // Called again with the deleted picture's pointer and with null; by the test's name only a
    // live view is hidden, so both calls are expected to do nothing.
    cAnimationTask::hideSelfCallback(static_cast<cView*>(picture));
    cAnimationTask::hideSelfCallback(nullptr);
}
