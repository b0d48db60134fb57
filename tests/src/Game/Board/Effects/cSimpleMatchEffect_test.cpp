/*
 * Tests copies of cSimpleMatchEffect made by the effect cache from a test document, in which
 * SimpleMatch0 carries a particle burst living 0.5 s and SimpleMatch1 carries none. place()
 * creates a copy by id and sets its parent, start delay and position before showing, enabling and
 * starting it. The tests check that copies own separate bursts and emitters and that a copy leaves
 * the screen with its particles when they run out. They also check that a copy without particles
 * stays and runs an attached task until finishEffect drops it without its end callback, and that
 * an unknown id yields no effect.
 */
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class SimpleMatchTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        startWith(R"(<SimpleMatch0><Nova nova_file="fx/burst.nova" LiveTime="0.5"/></SimpleMatch0>
                     <SimpleMatch1/>)");
    }
    cSimpleMatchEffect* place(const String& id, const Vector2& at, Float delay)
    {
        auto* effect = cache->createEffect<cSimpleMatchEffect>(id);
        // createEffect gives null for an id with no node in the document.
        if (effect == nullptr)
            return nullptr;
        effect->setParent(screen.get());
        effect->setStartDelay(delay);
        effect->setPosition(at);
        effect->show();
        effect->enable();
        effect->startEffect();
        return effect;
    }
};

Int stepped = 0;
Int ended = 0;
Bool countStep(void*)
{
    // Counts each step of the task; two frames give a count of 2.
    ++stepped;
    return false;
}
void countEnd(void*)
{
    ++ended;
}

} // namespace

TEST_F(SimpleMatchTest, CopiesBurstOnTheirOwnClocksAndGoWhenTheirParticlesRunOut)
{
    cSimpleMatchEffect* first = place("SimpleMatch0", Vector2(10, 20), 0);
    cSimpleMatchEffect* second = place("SimpleMatch0", Vector2(50, 60), 0.25f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getNova(), second->getNova());
    EXPECT_NE(first->getNova()->getEmitter(), second->getNova()->getEmitter());
    EXPECT_EQ(second->getNova()->getPosition(), Vector2(50, 60));
    EXPECT_TRUE(first->getNova()->isStarted());
    // Moving a running burst moves its particles.
    first->setPosition(Vector2(15, 25));
    EXPECT_EQ(first->getNova()->getPosition(), Vector2(15, 25));
    const Int start = countViews(screen.get());
    // Each copy accounts for two views here, the effect and its burst, as the drops from 5 to 3 to
    // 1 show.
    EXPECT_EQ(start, 5);
    frames(3, 0.25f);
    // The first burst's half second is over: it and its particles went in one frame, without a double delete.
    EXPECT_EQ(countViews(screen.get()), 3);
    frames(1, 0.25f);
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(SimpleMatchTest, WithoutParticlesItStaysAndFinishingDropsItsTaskWithoutTheEnd)
{
    cSimpleMatchEffect* empty = place("SimpleMatch1", Vector2(0, 0), 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getNova()->getEmitter(), nullptr);
    frames(10, 0.25f);
    // After 2.5 s the copy without particles and its empty burst are still on the screen.
    EXPECT_EQ(countViews(screen.get()), 3);

    stepped = 0;
    ended = 0;
    empty->setTask(new cTask(nullptr, &countStep, &countEnd, nullptr));
    frames(2, 0.25f);
    EXPECT_EQ(stepped, 2);
    empty->finishEffect();
    frames(1, 0.25f);
    // finishEffect removed the task without calling its end callback, and the copy then left the
    // screen.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(SimpleMatchTest, AnIdWithoutANodeGivesNoEffect)
{
    EXPECT_EQ(place("SimpleMatch9", Vector2(), 0), nullptr);
}
