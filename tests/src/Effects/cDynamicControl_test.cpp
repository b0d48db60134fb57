/*
 * Tests for cDynamicControl around a picture, a particle control and the shop's mirrored picture:
 * moves, rotations, resizes and alpha changes are started with a target and a speed, time or
 * acceleration, advanced once per process call by the fixture timer's step, and ended with a
 * per-kind callback. Each callback goes through note(), which journals a line, remembers the
 * control and then runs the optional reaction, so a test can start new operations or delete the
 * control from inside a callback. SetUp binds the shared globals to the running test and TearDown
 * clears them, so no test sees another's state.
 */
#include "src/Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Shop/cShop.h"
#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using cDynamicPicture = cDynamicControl<cPicture>;
using Lines = std::vector<String>;

// The callbacks are plain function pointers that receive only the control, so they reach the
// running test through these globals.
sJournal* journal = nullptr;
// The control the latest callback reported, used to check that a copy calls back with itself.
cDynamicPicture* lastControl = nullptr;
// Runs after each noted callback; every reaction here clears itself first so it runs only once.
std::function<void(cDynamicPicture*)> reaction;

// The journal line is written before the reaction, so a reaction that deletes the control still
// leaves the call recorded.
void note(const char* name, cDynamicPicture* control)
{
    journal->add(name);
    lastControl = control;
    if (reaction)
        reaction(control);
}
// One function per kind, plus "again" variants so the journal tells which of two stored callbacks
// ran.
void onMove(cDynamicPicture* c)
{
    note("move", c);
}
void onMoveAgain(cDynamicPicture* c)
{
    note("move again", c);
}
void onRotate(cDynamicPicture* c)
{
    note("rotate", c);
}
void onResize(cDynamicPicture* c)
{
    note("resize", c);
}
void onAlpha(cDynamicPicture* c)
{
    note("alpha", c);
}
void onAlphaAgain(cDynamicPicture* c)
{
    note("alpha again", c);
}

class DynamicControlTest : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        // Bound here so that note() writes into this test's lines.
        journal = &lines;
        reaction = nullptr;
        lastControl = nullptr;
    }
    void TearDown() override
    {
        journal = nullptr;
        reaction = nullptr;
        cEffectsFixture::TearDown();
    }
    sJournal lines;
};

} // namespace

TEST_F(DynamicControlTest, TheFourKindsRunSideBySideAndEndExactlyInTheirOrder)
{
    // With 0.25 s steps every operation below spans exactly four frames: 100 units at 100/s, 90
    // degrees at 90/s, alpha 1 to 0 at 1/s, and a size change of length 50 at 50/s.
    timer->step = 0.25f;
    cDynamicPicture control(nullptr);
    control.setSize(Vector2(10, 20));
    control.moveTo(Vector2(100, 0), 100, 0, &onMove);
    control.rotate(90, 90, &onRotate);
    control.realphaTo(0, 1, &onAlpha);
    // Relative: (10,20) plus (30,40) ends at (40,60), and both axes advance in proportion along
    // that change.
    control.resize(Vector2(30, 40), 50, &onResize);
    EXPECT_TRUE(control.isMoving() && control.isRotating() && control.isRealphaing() && control.isResizing());
    for (Int frame = 1; frame <= 3; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        control.process();
        // Frame 2 as an example: x 50, angle 45, alpha 0.5, size (25,40); no callback runs before
        // the end.
        const Float part = 0.25f * static_cast<Float>(frame);
        EXPECT_FLOAT_EQ(control.getPosition().x, 100 * part);
        EXPECT_FLOAT_EQ(control.getAngle(), 90 * part);
        EXPECT_FLOAT_EQ(control.getAlpha(), 1 - part);
        EXPECT_FLOAT_EQ(control.getSize().x, 10 + 30 * part);
        EXPECT_FLOAT_EQ(control.getSize().y, 20 + 40 * part);
        EXPECT_TRUE(lines.lines.empty());
    }
    // The fourth step lands every kind exactly on its end value, and all four callbacks run in
    // this one frame in the order move, rotate, alpha, resize.
    control.process();
    EXPECT_EQ(control.getPosition(), Vector2(100, 0));
    EXPECT_EQ(control.getAngle(), 90);
    EXPECT_EQ(control.getAlpha(), 0);
    EXPECT_EQ(control.getSize(), Vector2(40, 60));
    EXPECT_EQ(lines.lines, (Lines{"move", "rotate", "alpha", "resize"}));
    EXPECT_EQ(lastControl, &control);
    EXPECT_FALSE(control.isDynamic());
    // Nothing is running any more, so a further step calls nothing again.
    control.process();
    EXPECT_EQ(lines.lines.size(), 4u);
}

TEST_F(DynamicControlTest, MovesBySpeedTimeOrAccelerationLandOnTheEndPoint)
{
    struct sCase
    {
        const char* name;
        std::function<void(cDynamicPicture&)> start;
        Float dt;
        // The frame whose process calls back; 0: none within 100 frames.
        Int endFrame;
        Vector2 end;
    };
    // A worked case, the backwards move at 0.125 s: the velocities before each frame are -10, 2.5,
    // 15 and so on, so after 12 frames the move has covered 88.125 of its 100 and the 13th would
    // reach 105.625, which is clamped onto the end point (110,10).
    const sCase cases[] = {
        {"a speed that lands in frame 1",
         [](cDynamicPicture& c) { c.moveTo(Vector2(20, 10), 1000, 0, &onMove); },
         0.1f,
         1,
         {20, 10}},
        {"moveTo the current position",
         [](cDynamicPicture& c) { c.moveTo(Vector2(10, 10), 5, 0, &onMove); },
         0.1f,
         1,
         {10, 10}},
        {"move_t over no distance starts nothing",
         [](cDynamicPicture& c) { c.move_t(Vector2(0, 0), 1, 0, &onMove); },
         0.1f,
         0,
         {10, 10}},
        {"move_t arrives after its time",
         [](cDynamicPicture& c) { c.move_t(Vector2(40, 0), 1, 0, &onMove); },
         0.125f,
         8,
         {50, 10}},
        {"move_t with time 0 lands on the next step, even one without time",
         [](cDynamicPicture& c) { c.move_t(Vector2(30, 0), 0, 0, &onMove); },
         0,
         1,
         {40, 10}},
        {"moveTo_t with a negative time",
         [](cDynamicPicture& c) { c.moveTo_t(Vector2(0, 0), -2, 0, &onMove); },
         0.1f,
         1,
         {0, 0}},
        {"moveTo_t over no distance with time 0 calls back",
         [](cDynamicPicture& c) { c.moveTo_t(Vector2(10, 10), 0, 0, &onMove); },
         0.1f,
         1,
         {10, 10}},
        // Each step uses the velocity from before its frame: 0, 1.5625, 3.125 ... the ninth lands.
        {"from rest, accelerating",
         [](cDynamicPicture& c) { c.move(Vector2(0, 50), 0, 100, &onMove); },
         0.125f,
         9,
         {10, 60}},
        {"a speed below 0 with an acceleration starts backwards, turns round and lands",
         [](cDynamicPicture& c) { c.move(Vector2(100, 0), -10, 100, &onMove); },
         0.125f,
         13,
         {110, 10}},
        {"an acceleration that turns the move back never ends it",
         [](cDynamicPicture& c) { c.move(Vector2(100, 0), 50, -100, &onMove); },
         0.1f,
         0,
         {-101, 10}},
        {"no speed and no acceleration starts nothing",
         [](cDynamicPicture& c) { c.move(Vector2(100, 0), 0, -1, &onMove); },
         0.1f,
         0,
         {10, 10}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lines.lines.clear();
        // Each case brings its own step; a step of 0 checks that a move with time 0 still lands.
        timer->step = c.dt;
        cDynamicPicture control(nullptr);
        control.setPosition(Vector2(10, 10));
        c.start(control);
        Int endFrame = 0;
        // Stops at the first frame that journals a line, so endFrame is the frame of the callback;
        // 100 frames without one count as never.
        for (Int frame = 1; frame <= 100 && endFrame == 0; ++frame)
        {
            control.process();
            if (!lines.lines.empty())
                endFrame = frame;
        }
        EXPECT_EQ(endFrame, c.endFrame);
        // An end x below -100 marks the case that never arrives: the control is still moving and
        // only its backward drift is checked.
        if (c.end.x < -100)
        {
            EXPECT_TRUE(control.isMoving());
            EXPECT_LT(control.getPosition().x, 10);
        }
        else
        {
            EXPECT_EQ(control.getPosition(), c.end);
            EXPECT_FALSE(control.isMoving());
        }
        // The landing frame called back once and no more.
        EXPECT_LE(lines.lines.size(), 1u);
    }
}

TEST_F(DynamicControlTest, ANullCallbackKeepsTheStoredOneAndAReplacedMoveCallsNothing)
{
    // One-second steps: a move of 1 at speed 10 lands in its first frame.
    timer->step = 1;
    cDynamicPicture control(nullptr);
    control.move(Vector2(1, 0), 10, 0, &onMove);
    control.process();
    // The null keeps onMove from the call before, so this move journals "move" as well.
    control.move(Vector2(1, 0), 10, 0, nullptr);
    control.process();
    EXPECT_EQ(lines.lines, (Lines{"move", "move"}));
    EXPECT_EQ(control.getMoveCallback(), &onMove);

    // Replaced at once from where it stands; only the callback of the end runs, once.
    control.move(Vector2(100, 0), 1, 0, &onMoveAgain);
    control.process();
    // Started from (3,0), where one second at speed 1 left the previous move; that move is dropped
    // unfinished, and the null keeps onMoveAgain for the new end at (3,5).
    control.move(Vector2(0, 5), 100, 0, nullptr);
    control.process();
    EXPECT_EQ(lines.lines, (Lines{"move", "move", "move again"}));
    EXPECT_EQ(control.getPosition(), Vector2(3, 5));

    // Clearing the stored callback is how a kind is silenced, since passing null to move keeps the
    // old one.
    control.setMoveCallback(nullptr);
    control.move(Vector2(1, 0), 10, 0, nullptr);
    control.process();
    EXPECT_EQ(lines.lines.size(), 3u);

    control.setRotateCallback(&onRotate);
    control.setResizeCallback(&onResize);
    control.setRealphaCallback(&onAlpha);
    EXPECT_EQ(control.getRotateCallback(), &onRotate);
    EXPECT_EQ(control.getResizeCallback(), &onResize);
    EXPECT_EQ(control.getRealphaCallback(), &onAlpha);
    // Each kind keeps its own callback; the nulls keep the ones set just above, and all three land
    // in one 1 s step, journaled in process order.
    control.rotate(10, 100, nullptr);
    control.resize(Vector2(1, 1), 100, nullptr);
    control.realpha(-0.5f, 10, nullptr);
    control.process();
    EXPECT_EQ(lines.lines, (Lines{"move", "move", "move again", "rotate", "alpha", "resize"}));
}

TEST_F(DynamicControlTest, AZeroDeltaStopsSilentlyAndNoSpeedChangesNothing)
{
    timer->step = 0.25f;
    cDynamicPicture control(nullptr);
    control.setAlpha(1);
    control.realphaTo(0, 1, &onAlpha);
    control.rotate(90, 90, &onRotate);
    control.process();
    // No speed: the running rotation goes on untouched.
    control.rotate(-45, 0, &onMove);
    // A negative speed starts no resize.
    control.resize(Vector2(5, 5), -1, &onResize);
    EXPECT_FALSE(control.isResizing());
    // The alpha change stops where it is, with no callback; the new callback is stored all the same.
    control.realphaTo(0.75f, 1, &onAlphaAgain);
    EXPECT_FALSE(control.isRealphaing());
    // Three more frames add 22.5 degrees each to the 22.5 of the first, ending the rotation at 90;
    // only its callback runs.
    for (Int i = 0; i < 3; ++i)
        control.process();
    EXPECT_EQ(control.getAlpha(), 0.75f);
    EXPECT_EQ(control.getAngle(), 90);
    EXPECT_EQ(lines.lines, (Lines{"rotate"}));
    // From 0.75, a rise of 0.25 at speed 1 lands in one 0.25 s step and calls the onAlphaAgain
    // stored by the stopped change.
    control.realpha(0.25f, 1, nullptr);
    control.process();
    EXPECT_EQ(control.getAlpha(), 1);
    EXPECT_EQ(lines.lines, (Lines{"rotate", "alpha again"}));
}

TEST_F(DynamicControlTest, ACallbackMayStartOperationsOfItsOwnKindOrOthers)
{
    timer->step = 0.25f;
    cDynamicPicture control(nullptr);
    // The move's callback starts a rotation, which steps in this same frame, and a move, which steps in the next.
    reaction = [](cDynamicPicture* c) {
        reaction = nullptr;
        c->rotate(90, 90, &onRotate);
        c->move(Vector2(10, 0), 40, 0, &onMoveAgain);
    };
    // The 5-unit move at 100/s lands in the first frame; the rotation its callback starts is
    // stepped in that same process, 22.5 degrees, while the new move waits for the next frame.
    control.move(Vector2(5, 0), 100, 0, &onMove);
    control.process();
    EXPECT_EQ(control.getPosition(), Vector2(5, 0));
    EXPECT_FLOAT_EQ(control.getAngle(), 22.5f);
    EXPECT_TRUE(control.isMoving());
    // The second move's 10 units at 40/s take exactly one 0.25 s step, from (5,0) to (15,0).
    control.process();
    EXPECT_EQ(control.getPosition(), Vector2(15, 0));
    EXPECT_FLOAT_EQ(control.getAngle(), 45);
    EXPECT_EQ(lines.lines, (Lines{"move", "move again"}));

    // An alpha callback that starts a rotation (earlier in the order): its first step is in the next frame.
    cDynamicPicture other(nullptr);
    reaction = [](cDynamicPicture* c) {
        reaction = nullptr;
        c->rotate(10, 40, nullptr);
    };
    // A drop of 0.25 at speed 1 lands in the first frame; the rotation it starts, 10 degrees at
    // 40/s, lands in the second.
    other.realpha(-0.25f, 1, &onAlpha);
    other.process();
    EXPECT_EQ(other.getAngle(), 0);
    EXPECT_TRUE(other.isRotating());
    other.process();
    EXPECT_EQ(other.getAngle(), 10);
}

TEST_F(DynamicControlTest, ACopyGoesOnFromTheSamePointWithTheSameCallbacks)
{
    timer->step = 0.25f;
    cView parent(nullptr);
    cDynamicPicture control(&parent);
    control.moveTo(Vector2(100, 0), 100, 0, &onMove);
    control.realphaTo(0, 1, &onAlpha);
    control.setBaseAlpha(0.5f);
    control.process();
    control.process();
    // Made after two frames, at (50,0) with alpha 0.5: the copy takes over the running move and
    // alpha change, their callbacks, the base alpha and the parent.
    cDynamicPicture copy(control);
    EXPECT_EQ(copy.getParent(), &parent);
    EXPECT_TRUE(copy.isMoving() && copy.isRealphaing());
    EXPECT_EQ(copy.getBaseAlpha(), 0.5f);
    // Two more frames finish on the copy, whose callbacks report the copy; the source is never
    // processed again.
    copy.process();
    EXPECT_EQ(copy.getPosition(), Vector2(75, 0));
    EXPECT_EQ(copy.getAlpha(), 0.25f);
    copy.process();
    EXPECT_EQ(copy.getPosition(), Vector2(100, 0));
    EXPECT_EQ(lines.lines, (Lines{"move", "alpha"}));
    EXPECT_EQ(lastControl, &copy);
    // The source is where the copy was made.
    EXPECT_EQ(control.getPosition(), Vector2(50, 0));
}

TEST_F(DynamicControlTest, StopsWithAndWithoutTheEndValueCallNothing)
{
    timer->step = 0.25f;
    struct sCase
    {
        const char* name;
        Bool finish;
    };
    for (const sCase& c : {sCase{"where they stand", false}, sCase{"at their end values", true}})
    {
        SCOPED_TRACE(c.name);
        cDynamicPicture control(nullptr);
        control.setSize(Vector2(10, 10));
        control.setAlpha(1);
        control.moveTo(Vector2(100, 0), 100, 0, &onMove);
        control.rotate(90, 90, &onRotate);
        control.resize(Vector2(10, 0), 10, &onResize);
        control.realphaTo(0, 1, &onAlpha);
        control.process();
        control.stopMove(c.finish);
        control.stopRotate(c.finish);
        control.stopResize(c.finish);
        control.stopRealpha(c.finish);
        EXPECT_FALSE(control.isDynamic());
        // After one 0.25 s frame each kind is a quarter done: x 25, angle 22.5, width 12.5, alpha
        // 0.75; a finishing stop jumps to the end values instead.
        EXPECT_EQ(control.getPosition(), c.finish ? Vector2(100, 0) : Vector2(25, 0));
        EXPECT_EQ(control.getAngle(), c.finish ? 90 : 22.5f);
        EXPECT_EQ(control.getSize(), c.finish ? Vector2(20, 10) : Vector2(12.5f, 10));
        EXPECT_EQ(control.getAlpha(), c.finish ? 0 : 0.75f);
        // A stopped kind calls nothing, neither at the stop nor in a later frame.
        control.process();
        EXPECT_TRUE(lines.lines.empty());
    }

    // A kind that never ran has no end value: a finishing stop leaves the control as it is.
    cDynamicPicture fresh(nullptr);
    fresh.setPosition(Vector2(5, 6));
    fresh.setAngle(7);
    fresh.setSize(Vector2(8, 9));
    fresh.setAlpha(0.5f);
    fresh.stopMove(true);
    fresh.stopRotate(true);
    fresh.stopResize(true);
    fresh.stopRealpha(true);
    EXPECT_EQ(fresh.getPosition(), Vector2(5, 6));
    EXPECT_EQ(fresh.getAngle(), 7);
    EXPECT_EQ(fresh.getSize(), Vector2(8, 9));
    EXPECT_EQ(fresh.getAlpha(), 0.5f);
}

TEST_F(DynamicControlTest, BaseValuesComeFromTheControlAndFromItsLayout)
{
    cDynamicPicture control(nullptr);
    EXPECT_EQ(control.getBasePosition(), Vector2(0, 0));
    EXPECT_EQ(control.getBaseSize(), Vector2(1, 1));
    EXPECT_EQ(control.getBaseAngle(), 0);
    EXPECT_EQ(control.getBaseAlpha(), 1);
    // Set before loading: the base alpha survives the layout, which sets the current alpha, while
    // the node's position, size and angle become the base values.
    control.setBaseAlpha(0.25f);
    control.loadXML(node(R"(<Flare position="30,40" size="64,32" angle="45" alpha="0.5"/>)"));
    EXPECT_EQ(control.getBasePosition(), Vector2(30, 40));
    EXPECT_EQ(control.getBaseSize(), Vector2(64, 32));
    EXPECT_EQ(control.getBaseAngle(), 45);
    EXPECT_EQ(control.getBaseAlpha(), 0.25f);
    EXPECT_EQ(control.getAlpha(), 0.5f);
    control.setBasePosition(Vector2(1, 2));
    control.setBaseSize(Vector2(3, 4));
    control.setBaseAngle(5);
    EXPECT_EQ(control.getBasePosition(), Vector2(1, 2));
    EXPECT_EQ(control.getBaseSize(), Vector2(3, 4));
    EXPECT_EQ(control.getBaseAngle(), 5);
    // The kept delay does nothing.
    control.delay(0.5f, &onMove);
    control.process();
    EXPECT_TRUE(lines.lines.empty());
}

TEST_F(DynamicControlTest, OperationsStandStillWhileTheControlIsDisabled)
{
    timer->step = 0.25f;
    cDynamicPicture control(nullptr);
    control.show();
    control.enable();
    control.moveTo(Vector2(100, 0), 100, 0, &onMove);
    // Through the fixture's frame one enabled frame moves 25 units, the two disabled frames add
    // nothing, and the next enabled frame goes on to 50.
    frame(0, 0);
    control.disable();
    frame(0, 0);
    frame(0, 0);
    EXPECT_EQ(control.getPosition(), Vector2(25, 0));
    control.enable();
    frame(0, 0);
    EXPECT_EQ(control.getPosition(), Vector2(50, 0));
}

TEST_F(DynamicControlTest, TheParticleControlAndTheShopsMirroredPictureRunTheSameOperations)
{
    timer->step = 0.5f;
    cView parent(nullptr);
    cDynamicControl<Engine::cNovaEffect> effect(&parent);
    // With 0.5 s steps the alpha change lands in the first frame and the move and rotation in the
    // second, run once on the original and once on the copy made between.
    effect.moveTo_t(Vector2(10, 20), 1, 0, nullptr);
    effect.rotate(-30, 30, nullptr);
    effect.realphaTo(0, 2, nullptr);
    effect.process();
    cDynamicControl<Engine::cNovaEffect> effectCopy(effect);
    effect.process();
    effectCopy.process();
    for (const cControl* c : {static_cast<const cControl*>(&effect), static_cast<const cControl*>(&effectCopy)})
    {
        EXPECT_EQ(c->getPosition(), Vector2(10, 20));
        EXPECT_EQ(c->getAngle(), -30);
        EXPECT_EQ(c->getAlpha(), 0);
    }

    // A move of (0,-50) at 100/s lands in one 0.5 s step; the base position set before is left
    // alone.
    cDynamicControl<cShop::cMirrorAnimPicture> medal(&parent);
    medal.setBasePosition(Vector2(5, 5));
    medal.setBaseSize(Vector2(2, 2));
    medal.move(Vector2(0, -50), 100, 0, nullptr);
    // A change of length 5 at speed 10 also takes one step, from the size (1,1) to (4,5): setting
    // the base size did not change the current size.
    medal.resize(Vector2(3, 4), 10, nullptr);
    medal.process();
    EXPECT_EQ(medal.getPosition(), Vector2(0, -50));
    EXPECT_EQ(medal.getSize(), Vector2(4, 5));
    EXPECT_EQ(medal.getBasePosition(), Vector2(5, 5));
}

TEST_F(DynamicControlTest, AControlDeletedFromItsCallbackIsNotTouchedAgain)
{
    timer->step = 1;
    auto* control = new cDynamicPicture(nullptr);
    reaction = [](cDynamicPicture* c) {
        reaction = nullptr;
        delete c;
    };
    control->move(Vector2(1, 0), 10, 0, &onMove);
    control->rotate(10, 100, &onRotate);
    // The move lands first and its callback deletes the control; the rotation is not stepped after
    // that, so its callback never runs.
    control->process();
    EXPECT_EQ(lines.lines, (Lines{"move"}));
    EXPECT_FALSE(cView::isValid(control));
}
