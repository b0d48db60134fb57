/*
 * Tests the animated object's task list with journaled tasks. Delays count down over process calls
 * before a task starts, and tasks done in one walk finish after it in the order they were reached.
 * Stops delete tasks without callbacks, and callbacks that start or stop tasks or delete the
 * object mid-walk still leave every task deleted exactly once. The fixture marks each process call
 * in the journal, so a test can ask in which call a line was written.
 */
#include "src/Effects/cAnimatedObject.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using Lines = std::vector<String>;

class AnimatedObjectTest : public cEffectsFixture
{
protected:
    // Process calls numbered from 1, each marked in the journal before it runs.
    void call(cAnimatedObject& object, Int times = 1)
    {
        for (Int i = 0; i < times; ++i)
        {
            journal.add("call " + std::to_string(++calls));
            object.process();
        }
    }
    // The number of the call in which the line was written; 0 for inside startAnimation, -1 when missing.
    Int callOf(const String& line) const
    {
        Int current = 0;
        for (const String& written : journal.lines)
        {
            // A prefix check: a call mark sets the current call number, which is read from after
            // the five characters of "call ".
            if (written.rfind("call ", 0) == 0)
                current = std::stoi(written.substr(5));
            else if (written == line)
                return current;
        }
        return -1;
    }
    // The journal without the call marks.
    Lines events() const
    {
        Lines result;
        std::copy_if(journal.lines.begin(), journal.lines.end(), std::back_inserter(result),
                     [](const String& line) { return line.rfind("call ", 0) != 0; });
        return result;
    }

    sJournal journal;
    Int calls = 0;
};

// What the callbacks of one scene reach.
struct sScene
{
    // Holds a heap object in the callback cases; deleteObject sets it to null so the runner knows
    // not to touch it again.
    cAnimatedObject* object = nullptr;
    sJournal journal;
    cJournalTask* a = nullptr;
    cJournalTask* b = nullptr;
    cJournalTask* c = nullptr;
};

// Each callback reaches the scene through its data pointer, so one function serves whichever task
// it is given to.
void stopAll(void* data)
{
    static_cast<sScene*>(data)->object->stopAllAnimations();
}

void stopA(void* data)
{
    auto* scene = static_cast<sScene*>(data);
    scene->object->stopAnimation(scene->a);
}

void stopB(void* data)
{
    auto* scene = static_cast<sScene*>(data);
    scene->object->stopAnimation(scene->b);
}

void deleteObject(void* data)
{
    auto* scene = static_cast<sScene*>(data);
    delete scene->object;
    scene->object = nullptr;
}

void startNamedLater(void* data)
{
    auto* scene = static_cast<sScene*>(data);
    scene->object->startAnimation(scene->c);
}

} // namespace

TEST_F(AnimatedObjectTest, DelaysCountDownThenTheTaskStartsAndStepsFromTheNextCall)
{
    struct sCase
    {
        Float delay;
        Float dt;
        // 0: inside startAnimation.
        Int startCall;
        Int firstStepCall;
    };
    // With a delay of 0.25 and 0.1 frames, 0.15 and 0.05 remain after calls 1 and 2; call 3 uses
    // the delay up and starts the task, which steps from call 4. A delay of 0.5 with 0.25 frames
    // reaches exactly 0 in call 2, and a delay of 0 or less starts inside startAnimation.
    const sCase cases[] = {
        {0, 0.1f, 0, 1},
        {-1, 0.1f, 0, 1},
        {0.25f, 0.1f, 3, 4},
        {0.5f, 0.25f, 2, 3},
        // A long frame uses up the delay; the rest of it is dropped, not stepped.
        {0.3f, 1, 1, 2},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + ", dt " + std::to_string(c.dt));
        journal = {};
        calls = 0;
        timer->step = c.dt;
        cAnimatedObject object;
        // Like C in the next test, a task built with 0 keeps running, so the object is still
        // animated after five calls.
        object.startAnimation((new cJournalTask("T", journal, 0))->setDelay(c.delay));
        EXPECT_TRUE(object.isAnimated());
        call(object, 5);
        EXPECT_EQ(callOf("start T"), c.startCall);
        // The journal's step lines carry two decimals: to_string gives "0.100000" or "1.000000",
        // and these are cut to "0.10" and "1.00".
        EXPECT_EQ(callOf("step T " + std::to_string(c.dt).substr(0, 4)), c.firstStepCall);
        EXPECT_TRUE(object.isAnimated());
    }
}

TEST_F(AnimatedObjectTest, TasksDoneInOneWalkFinishAfterItInTheOrderReached)
{
    timer->step = 0.1f;
    cAnimatedObject object;
    object.startAnimation(new cJournalTask("A", journal));
    object.startAnimation(new cJournalTask("B", journal));
    object.startAnimation(new cJournalTask("C", journal, 0));
    // Clearing drops what startAnimation wrote, so only the walk's lines are compared.
    journal = {};
    call(object);
    // All three tasks step first; only then do A and B, built without the 0, finish and go, each
    // one finished and deleted before the next.
    EXPECT_EQ(events(),
              (Lines{"step A 0.10", "step B 0.10", "step C 0.10", "finish A", "delete A", "finish B", "delete B"}));
    EXPECT_TRUE(object.isAnimated());

    // Stops call nothing back, whatever the tasks hold.
    journal = {};
    object.stopAllAnimations();
    EXPECT_EQ(events(), (Lines{"delete C"}));
    EXPECT_FALSE(object.isAnimated());
    // The journal is not cleared, yet it still holds only the stop's line, so a call after the
    // stop writes nothing.
    call(object);
    EXPECT_EQ(events(), (Lines{"delete C"}));
}

TEST_F(AnimatedObjectTest, AFinishCallbackChainsTheNextTaskWithoutAGapFrame)
{
    timer->step = 0.125f;
    sScene scene;
    cAnimatedObject object;
    scene.object = &object;
    scene.c = new cJournalTask("next", journal);
    object.startAnimation(new cJournalTask("first", journal));
    object.startAnimation(
        (new cJournalTask("chained", journal))->setFinishCallback(&startNamedLater, &scene)->setDelay(0.5f));
    // The first finishes in call 1; the delayed one starts in call 4, steps in 5 and starts "next" from its finish,
    // which takes its first step in call 6.
    call(object, 6);
    EXPECT_EQ(callOf("finish first"), 1);
    EXPECT_EQ(callOf("start chained"), 4);
    EXPECT_EQ(callOf("finish chained"), 5);
    EXPECT_EQ(callOf("start next"), 5);
    EXPECT_EQ(callOf("step next 0.12"), 6);
    EXPECT_EQ(callOf("delete next"), 6);
    EXPECT_FALSE(object.isAnimated());
}

TEST_F(AnimatedObjectTest, ATaskStartedDuringTheWalkIsReachedByIt)
{
    timer->step = 0.1f;
    sScene scene;
    cAnimatedObject object;
    scene.object = &object;
    scene.c = new cJournalTask("appended", journal);
    // The delay equals one 0.1 frame, so the task starts in call 1, and its start callback adds
    // "appended" to the list while the walk is running.
    object.startAnimation(
        (new cJournalTask("delayed", journal, 0))->setDelay(0.1f)->setStartCallback(&startNamedLater, &scene));
    call(object);
    // The walk reaches the appended task in the same call and steps, finishes and deletes it,
    // while the delayed task does not step in the call that used up its delay.
    EXPECT_EQ(events(),
              (Lines{"start appended", "start delayed", "step appended 0.10", "finish appended", "delete appended"}));
}

TEST_F(AnimatedObjectTest, StopsDeleteWithoutCallbacksAndANullTaskIsIgnored)
{
    timer->step = 0.1f;
    sScene scene;
    cAnimatedObject object;
    scene.object = &object;
    object.startAnimation(nullptr);
    EXPECT_FALSE(object.isAnimated());

    // A waiting task stopped never starts.
    auto* waiting = new cJournalTask("waiting", journal);
    waiting->setDelay(1)->setStartCallback(&stopAll, &scene)->setFinishCallback(&stopAll, &scene);
    object.startAnimation(waiting);
    object.startAnimation(nullptr);
    EXPECT_TRUE(object.isAnimated());
    // Stopped before its delay ran out: the twelve 0.1 calls below pass the delay, yet neither
    // callback runs and only the deletion is journaled.
    object.stopAnimation(waiting);
    EXPECT_FALSE(object.isAnimated());
    call(object, 12);
    EXPECT_EQ(events(), (Lines{"delete waiting"}));

    // A task this object does not hold is deleted all the same.
    journal = {};
    // The stray task is deleted even though the object never held it.
    object.stopAnimation(new cJournalTask("stray", journal));
    EXPECT_EQ(events(), (Lines{"delete stray"}));
}

TEST_F(AnimatedObjectTest, CallbacksThatStopOrDeleteNeverLeaveAnythingUsedAfterDeletion)
{
    // Each scene runs one process call (or a startAnimation) whose callbacks stop tasks or delete the object; every
    // task is deleted exactly once and nothing deleted is touched (the sanitizer build watches).
    struct sCase
    {
        const char* name;
        void (*run)(sScene& scene);
        // The journal right after run, before the runner's own extra process call and deletion.
        Lines expected;
        // How many tasks must have been deleted once the object is gone.
        Int tasks;
    };
    const sCase cases[] = {
        {"a finish callback stops every task",
         [](sScene& s) {
             s.object->startAnimation(s.a = new cJournalTask("A", s.journal));
             // A's finish stops everything: B, due to finish after A, is deleted without
             // finishing, and A, whose callback is still running, goes last.
             s.a->setFinishCallback(&stopAll, &s);
             s.object->startAnimation(s.b = new cJournalTask("B", s.journal));
             s.object->startAnimation(s.c = new cJournalTask("C", s.journal, 0));
             s.journal.lines.clear();
             s.object->process();
         },
         {"step A 0.10", "step B 0.10", "step C 0.10", "finish A", "delete B", "delete C", "delete A"},
         3},
        {"a finish callback stops a task collected after it",
         [](sScene& s) {
             s.object->startAnimation(s.a = new cJournalTask("A", s.journal));
             // B was collected to finish after A, but A's callback deletes it first, so B's finish
             // never runs.
             s.a->setFinishCallback(&stopB, &s);
             s.object->startAnimation(s.b = new cJournalTask("B", s.journal));
             s.journal.lines.clear();
             s.object->process();
         },
         {"step A 0.10", "step B 0.10", "finish A", "delete B", "delete A"},
         2},
        {"a finish callback stops its own task",
         [](sScene& s) {
             s.object->startAnimation(s.a = new cJournalTask("A", s.journal));
             s.a->setFinishCallback(&stopA, &s);
             s.journal.lines.clear();
             s.object->process();
         },
         {"step A 0.10", "finish A", "delete A"},
         1},
        {"a start callback stops its own task inside startAnimation",
         [](sScene& s) {
             s.a = new cJournalTask("A", s.journal);
             // Stopped from its own start callback, the task still writes its start before it is
             // deleted, and the later process finds nothing to do.
             s.a->setStartCallback(&stopA, &s);
             s.object->startAnimation(s.a);
             s.object->process();
         },
         {"start A", "delete A"},
         1},
        {"a delayed task stops itself from its start callback during the walk",
         [](sScene& s) {
             s.a = new cJournalTask("A", s.journal);
             // A 0.1 delay with 0.1 frames starts A during the walk; stopping it there does not
             // end the walk, which goes on to step B.
             s.a->setStartCallback(&stopA, &s)->setDelay(0.1f);
             s.object->startAnimation(s.a);
             s.object->startAnimation(s.b = new cJournalTask("B", s.journal, 0));
             s.journal.lines.clear();
             s.object->process();
         },
         {"start A", "delete A", "step B 0.10"},
         2},
        {"a finish callback deletes the object",
         [](sScene& s) {
             s.object->startAnimation(s.a = new cJournalTask("A", s.journal));
             // Deleting the object deletes B and C at once, while A, still inside its finish
             // callback, is deleted after the callback returns.
             s.a->setFinishCallback(&deleteObject, &s);
             s.object->startAnimation(s.b = new cJournalTask("B", s.journal));
             s.object->startAnimation(s.c = new cJournalTask("C", s.journal, 0));
             s.journal.lines.clear();
             s.object->process();
         },
         {"step A 0.10", "step B 0.10", "step C 0.10", "finish A", "delete B", "delete C", "delete A"},
         3},
        {"a start callback deletes the object inside startAnimation",
         [](sScene& s) {
             // C is in the list before A, so deleting the object from A's start callback deletes C
             // first, and A only after its start is written.
             s.object->startAnimation(s.c = new cJournalTask("C", s.journal, 0));
             s.a = new cJournalTask("A", s.journal);
             s.a->setStartCallback(&deleteObject, &s);
             s.journal.lines.clear();
             s.object->startAnimation(s.a);
         },
         {"delete C", "start A", "delete A"},
         2},
        {"a delayed task's start callback deletes the object during the walk",
         [](sScene& s) {
             s.a = new cJournalTask("A", s.journal);
             // The first 0.1 frame uses up the 0.05 delay, so A starts before B's turn; the
             // deletion then takes B, which never steps.
             s.a->setStartCallback(&deleteObject, &s)->setDelay(0.05f);
             s.object->startAnimation(s.a);
             s.object->startAnimation(s.b = new cJournalTask("B", s.journal, 0));
             s.journal.lines.clear();
             s.object->process();
         },
         {"delete B", "start A", "delete A"},
         2},
        {"the object deleted with tasks in its list",
         [](sScene& s) {
             s.object->startAnimation(s.a = new cJournalTask("A", s.journal));
             // A is still waiting on its delay; deleting the object runs no callback, so stopAll
             // never runs and both tasks are deleted in list order.
             s.a->setFinishCallback(&stopAll, &s)->setDelay(1);
             s.object->startAnimation(s.b = new cJournalTask("B", s.journal, 0));
             s.journal.lines.clear();
             deleteObject(&s);
         },
         {"delete A", "delete B"},
         2},
    };
    timer->step = 0.1f;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        sScene scene;
        // Created on the heap so deleteObject can delete it.
        scene.object = new cAnimatedObject;
        c.run(scene);
        EXPECT_EQ(scene.journal.lines, c.expected);
        // What is left runs on and goes with the object.
        if (scene.object != nullptr)
        {
            scene.object->process();
            delete scene.object;
        }
        // The journal's deletion count shows each task went exactly once, whether by a stop, the
        // walk or the object's deletion.
        EXPECT_EQ(scene.journal.deleted, c.tasks);
    }
}
