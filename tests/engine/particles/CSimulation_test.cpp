/*
 * Tests the particle simulation: emission rate, bursts, emitter shapes, death sub-emitters,
 * forces, spin and frame selection. SimulationTest builds one effect with one emitter template of
 * one layer with a Life of 500 and seeds the shared generator. Each test then sets curves and
 * template fields and builds a CEmitter from the template. Prepare(time, step, x, y, z, emit)
 * advances the emitter and bears new particles at the given birth point only when emit is true;
 * MoveParticles moves the particles that already exist. Particles are read back through each
 * layer's list, whose head is the newest particle.
 */
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticleRandom.h"
#include "engine/particles/CShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NovaParticles;

namespace
{

// One emitter template of one layer with long-lived particles and a seeded generator.
class SimulationTest : public ::testing::Test
{
protected:
    SimulationTest() : effect(&library), root(effect.AddEmitterTemplate()), layer(root.AddLayer())
    {
        // The same cursors and words in every test, whatever ran before.
        GetParticleRandom().InitWithClock(1234);
        layer.l[LayerCurve::Life].SetConstant(500.0f);
    }

    // Collects a layer's particles by following next from head to tail, so the newest comes first.
    static std::vector<const CParticle*> Particles(CEmitter& emitter, int layer = 0)
    {
        std::vector<const CParticle*> list;
        for (const CParticle* p = emitter.GetLayerState(layer).head; p != nullptr; p = p->next)
            list.push_back(p);
        return list;
    }

    // Members are built in declaration order: the library before the effect made on it, and the
    // effect before root and layer, which refer into it.
    CParticleLibrary library;
    CEffectFile effect;
    CEmitterTemplate& root;
    CLayerTemplate& layer;
};

TEST_F(SimulationTest, RateCarriesTheFractionFromStepToStep)
{
    layer.l[LayerCurve::Rate].SetConstant(2.5f);
    CEmitter emitter(&root);
    std::vector<int> counts;
    for (int i = 1; i <= 8; ++i)
    {
        emitter.Prepare(0.1f * static_cast<float>(i), 0.1f, 0, 0, 0, true);
        counts.push_back(emitter.GetNumParticles());
    }
    // 2.5 particles a second over 0.1 s steps adds 0.25 a step; the fraction carries over, so the
    // first particle is born at step 4, when the sum reaches 1, and the second at step 8.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));
}

TEST_F(SimulationTest, BurstTimesUniformPointsEmitsOnceUntilReset)
{
    layer.burst = true;
    layer.burstCount = 10;
    root.shapeType = ShapeType::Line;
    root.uniform = true;
    root.columns = 3;
    CEmitter emitter(&root);
    emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
    // A burst of 10 from each of the 3 uniform line points gives 30 particles in one Prepare.
    EXPECT_EQ(emitter.GetNumParticles(), 30);
    emitter.Prepare(0.5f, 0.02f, 0, 0, 0, true);
    // A later Prepare does not burst again.
    EXPECT_EQ(emitter.GetNumParticles(), 30);
    emitter.Reset();
    emitter.Prepare(0.6f, 0.02f, 0, 0, 0, true);
    // After Reset the next Prepare again reports 30, burstCount × columns.
    EXPECT_EQ(emitter.GetNumParticles(), 30);
}

TEST_F(SimulationTest, TwoSidedUniformLineGivesPairsSharingAPoint)
{
    layer.burst = true;
    root.shapeType = ShapeType::Line;
    root.uniform = true;
    root.columns = 4;
    root.emitFront = true;
    root.emitBack = true;
    root.e[EmitterCurve::ShapeWidth].SetConstant(30.0f);
    CEmitter emitter(&root);
    // With the default burst count, each point gives one particle per side: 4 points × 2 sides =
    // 8.
    emitter.Prepare(0.0f, 0.02f, 100, 50, 0, true);
    std::vector<const CParticle*> born = Particles(emitter);
    ASSERT_EQ(born.size(), 8u);
    // The head is the newest: walk from the oldest (point index 0).
    const float xs[4] = {-15.0f, -5.0f, 5.0f, 15.0f};
    for (int j = 0; j < 8; ++j)
    {
        // born[7 - j] walks from the oldest particle, and j / 2 is the point index because each
        // point gives two particles in a row.
        const CParticle& p = *born[7 - static_cast<std::size_t>(j)];
        SCOPED_TRACE(j);
        EXPECT_NEAR(p.position[0], 100.0f + xs[j / 2], 1e-3f);
        EXPECT_NEAR(p.position[1], 50.0f, 1e-3f);
        // Even points leave one way along the line's normal, odd points the other.
        EXPECT_NEAR(p.direction[1], (j % 2) == 0 ? 1.0f : -1.0f, 1e-3f);
    }
}

TEST_F(SimulationTest, DeathEmitterStartsAtTheEmitterAndHoldsTheParticleATenthOfASecond)
{
    layer.burst = true;
    layer.l[LayerCurve::Life].SetConstant(50.0f);
    // With subEmitterRole 1, the sub-emitter starts when a particle dies, as the checks at time
    // 1.0 show; its own layer has a Life of 0.
    CEmitterTemplate& death = layer.AddSubEmitter();
    death.subEmitterRole = 1;
    death.AddLayer().l[LayerCurve::Life].SetConstant(0.0f);
    CEmitter emitter(&root);
    // The emitter is moved to (7, 8) while Prepare's birth point stays at the origin, and the
    // sub-emitter still starts at (7, 8).
    emitter.Move(7, 8, 0);
    emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
    const CParticle* particle = emitter.GetLayerState(0).head;
    ASSERT_NE(particle, nullptr);
    // At 0.98 s the particle with Life 50 is still alive and has no child.
    emitter.Prepare(0.98f, 0.02f, 0, 0, 0, true);
    EXPECT_TRUE(particle->alive);
    EXPECT_TRUE(particle->children.empty());

    // At 1.0 s it dies, gets one child emitter, and is still counted in its layer.
    emitter.Prepare(1.0f, 0.02f, 0, 0, 0, true);
    EXPECT_FALSE(particle->alive);
    ASSERT_EQ(particle->children.size(), 1u);
    float x = 0, y = 0, z = 0;
    particle->children[0].emitter->GetPosition(x, y, z);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
    EXPECT_EQ(emitter.GetLayerState(0).count, 1);

    emitter.Prepare(1.05f, 0.05f, 0, 0, 0, true);
    EXPECT_EQ(emitter.GetLayerState(0).count, 1);
    // The dead particle is still held at 1.05 s; by 1.1 s, a tenth of a second after its death, it
    // is removed and the emitter is empty.
    emitter.Prepare(1.1f, 0.05f, 0, 0, 0, true);
    EXPECT_EQ(emitter.GetLayerState(0).count, 0);
    EXPECT_FALSE(emitter.HasParticles());
}

TEST_F(SimulationTest, ASpinOfZeroDrawsNoSign)
{
    layer.burst = true;
    layer.randomSpinSign = true;
    // Runs one emission from seed 99 and returns the generator's next value, which shows how many
    // draws the emission used.
    auto nextAfterEmission = [this](float spin) {
        layer.l[LayerCurve::Spin].SetConstant(spin);
        GetParticleRandom().InitWithClock(99);
        CEmitter emitter(&root);
        emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
        return GetParticleRandom().Next();
    };
    // The reference run: no random sign and zero spin, with randomSpinSign switched back on
    // afterwards for the helper.
    const unsigned withoutSign = [this] {
        layer.randomSpinSign = false;
        layer.l[LayerCurve::Spin].SetConstant(0.0f);
        GetParticleRandom().InitWithClock(99);
        CEmitter emitter(&root);
        emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
        layer.randomSpinSign = true;
        return GetParticleRandom().Next();
    }();
    // Zero spin draws no sign even with randomSpinSign on, so the generator ends where the
    // reference left it; spin 1 draws one and moves it on.
    EXPECT_EQ(nextAfterEmission(0.0f), withoutSign);
    EXPECT_NE(nextAfterEmission(1.0f), withoutSign);
}

TEST_F(SimulationTest, MotionWithoutRandomnessIsExact)
{
    layer.burst = true;
    layer.l[LayerCurve::Velocity].SetConstant(100.0f);
    root.e[EmitterCurve::ParticleScale].SetConstant(2.0f);
    CEmitter emitter(&root);
    // Wind is zeroed so only velocity moves the particle.
    emitter.SetWind(0, 0, 0);
    emitter.Prepare(0.0f, 0.02f, 10, 20, 0, true);
    emitter.MoveParticles(0.1f, 0.1f);
    const CParticle& p = *emitter.GetLayerState(0).head;
    // x grows by dt × scale × velocity = 0.1 × 2 × 100 = 20, from 10 to 30, and the check is exact
    // because nothing random is involved.
    EXPECT_EQ(p.position[0], 10.0f + 0.1f * 2.0f * 100.0f);
    EXPECT_EQ(p.position[1], 20.0f);
}

TEST_F(SimulationTest, EmitFalseAgesAndCarriesTheRemainderButBearsNothing)
{
    layer.l[LayerCurve::Rate].SetConstant(10.0f);
    layer.l[LayerCurve::Life].SetConstant(5.0f);
    CEmitter emitter(&root);
    // 10 particles a second over 0.1 s bears exactly one particle.
    emitter.Prepare(0.0f, 0.1f, 0, 0, 0, true);
    ASSERT_EQ(emitter.GetNumParticles(), 1);
    // 2.5 particles are due: none is born, half a particle carries over, and the old one dies (age 0.25 s).
    emitter.Prepare(0.25f, 0.25f, 0, 0, 0, false);
    EXPECT_EQ(emitter.GetNumParticles(), 1);
    EXPECT_FALSE(emitter.GetLayerState(0).head->alive);
    EXPECT_FLOAT_EQ(emitter.GetLayerState(0).remainder, 0.5f);
    // Emitting again, 0.25 × 10 plus the carried 0.5 makes 3 particles due; the dead one is gone,
    // so the count is 3.
    emitter.Prepare(0.5f, 0.25f, 0, 0, 0, true);
    EXPECT_EQ(emitter.GetNumParticles(), 3);
}

TEST_F(SimulationTest, ForcesMoveParticles)
{
    layer.burst = true;
    root.shapeType = ShapeType::Line;
    root.uniform = true;
    root.columns = 2;
    root.e[EmitterCurve::ShapeWidth].SetConstant(20.0f);
    struct SCase
    {
        const char* name;
        int curve;
        float value;
        float wind;
        float x, y;
    };
    // The oldest particle starts at (-10, 0) from a birth point at the origin, at speed 0.
    const SCase cases[] = {
        {"orbit a quarter turn", LayerCurve::Orbit, 1.5707964f, 0.0f, 0.0f, -10.0f},
        {"attraction halves the distance", LayerCurve::Attraction, 0.5f, 0.0f, -5.0f, 0.0f},
        {"wind blows", LayerCurve::WindFactor, 2.0f, 3.0f, -4.0f, 0.0f},
    };
    // Worked cases: wind 3 × factor 2 over 1 s moves x from -10 to -4, attraction 0.5 halves -10
    // to -5, and an orbit of π/2 turns (-10, 0) to (0, -10) around the birth point.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every force curve is zeroed first, so only the case's one force acts on the fresh
        // emitter.
        for (int curve : {LayerCurve::Orbit, LayerCurve::Attraction, LayerCurve::WindFactor})
            layer.l[curve].SetConstant(0.0f);
        layer.l[c.curve].SetConstant(c.value);
        CEmitter emitter(&root);
        emitter.SetWind(c.wind, 0, 0);
        emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
        // tail is the oldest particle, the one born at x = -10 on a 20-wide line of 2 points.
        const CParticle& p = *emitter.GetLayerState(0).tail;
        ASSERT_NEAR(p.position[0], -10.0f, 1e-3f);
        emitter.MoveParticles(1.0f, 1.0f);
        EXPECT_NEAR(p.position[0], c.x, 1e-3f);
        EXPECT_NEAR(p.position[1], c.y, 2e-3f);
    }
}

TEST_F(SimulationTest, WeightAndSpinChangeDirectionAndAngle)
{
    layer.burst = true;
    layer.l[LayerCurve::Weight].SetConstant(0.02f);
    layer.l[LayerCurve::Spin].SetConstant(2.0f);
    CEmitter emitter(&root);
    emitter.Prepare(0.0f, 0.1f, 0, 0, 0, true);
    const CParticle& p = *emitter.GetLayerState(0).head;
    // w = 0.02 × 25 = 0.5; the y direction grows by w × 50 × dt.
    EXPECT_NEAR(p.direction[1], 2.5f, 1e-5f);
    const float angle = p.angle;
    emitter.MoveParticles(0.1f, 0.1f);
    // Spin 2 over 0.1 s turns the angle by 0.2.
    EXPECT_NEAR(p.angle, angle + 0.2f, 1e-6f);
}

TEST(ShapeFrameIndexTest, FramesRunByRatePingPongLoopAndReverse)
{
    CShape shape(nullptr);
    for (int i = 0; i < 4; ++i)
        shape.AddFrame();
    struct SCase
    {
        bool pingPong, reverse;
        unsigned loops, start;
        float rate, seconds;
        unsigned frame;
    };
    // At rate 10, 0.25 s is step 2 and gives frame 2, and 0.55 s is step 5, which wraps past the
    // last of the 4 frames to frame 1. With ping-pong, step 4 bounces back to frame 2. Reversed,
    // step 1 counts down from frame 3 to frame 2. Starting at frame 2, step 1 gives frame 3.
    const SCase cases[] = {
        {false, false, 0, 0, 10, 0.25f, 2}, {false, false, 0, 0, 10, 0.55f, 1}, {false, false, 0, 9, 0, 3.0f, 3},
        {true, false, 0, 0, 10, 0.45f, 2},  {true, false, 0, 0, 10, 0.25f, 2},  {false, false, 1, 0, 10, 0.45f, 0},
        {false, true, 0, 0, 10, 0.1f, 2},   {false, false, 0, 2, 10, 0.1f, 3},
    };
    for (const SCase& c : cases)
    {
        shape.pingPong = c.pingPong;
        shape.reverse = c.reverse;
        shape.loopLimit = c.loops;
        shape.frameRate = c.rate;
        EXPECT_EQ(ShapeFrameIndex(shape, c.start, c.seconds), c.frame)
            << c.pingPong << c.reverse << c.loops << " " << c.start << " " << c.rate << " " << c.seconds;
    }
}

TEST_F(SimulationTest, EveryShapeEmitsInsideItsBounds)
{
    root.e[EmitterCurve::ShapeWidth].SetConstant(40.0f);
    root.e[EmitterCurve::ShapeHeight].SetConstant(20.0f);
    layer.burst = true;
    layer.burstCount = 50;
    // Width 40 and height 20 keep positions within |x| ≤ 20 and |y| ≤ 10, with a little slack for
    // rounding.
    for (int type :
         {ShapeType::Point, ShapeType::Line, ShapeType::EllipseOutline, ShapeType::EllipseArea, ShapeType::Rectangle})
    {
        for (bool uniform : {false, true})
        {
            // The trace value is the shape type times 10, plus 1 when uniform.
            SCOPED_TRACE(type * 10 + (uniform ? 1 : 0));
            root.shapeType = type;
            root.uniform = uniform;
            root.columns = 3;
            root.rows = 2;
            CEmitter emitter(&root);
            emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
            // Each burst gives 50 particles per shape point, for every shape and both modes.
            EXPECT_EQ(emitter.GetNumParticles(), 50 * NumShapePoints(root));
            for (const CParticle* p : Particles(emitter))
            {
                EXPECT_LE(std::fabs(p->position[0]), 20.001f);
                EXPECT_LE(std::fabs(p->position[1]), 10.001f);
                if (type == ShapeType::EllipseOutline)
                {
                    // Outline points satisfy x²/20² + y²/10² = 1.
                    EXPECT_NEAR(p->position[0] * p->position[0] / 400 + p->position[1] * p->position[1] / 100, 1.0f,
                                1e-3f);
                }
            }
        }
    }
}

TEST_F(SimulationTest, LifetimeOfZeroEndsAtOnce)
{
    layer.burst = true;
    layer.l[LayerCurve::Life].SetConstant(0.0f);
    // A variation is set as well, yet with a Life of 0 the particle is born already dead.
    layer.l[LayerCurve::LifeVariation].SetConstant(1.0f);
    layer.l[LayerCurve::Life].SetConstant(0.0f);
    CEmitter emitter(&root);
    emitter.Prepare(0.0f, 0.02f, 0, 0, 0, true);
    // The dead particle is still counted until the next Prepare removes it.
    ASSERT_EQ(emitter.GetLayerState(0).count, 1);
    EXPECT_FALSE(emitter.GetLayerState(0).head->alive);
    emitter.Prepare(0.02f, 0.02f, 0, 0, 0, true);
    EXPECT_EQ(emitter.GetNumParticles(), 0);
}

} // namespace
