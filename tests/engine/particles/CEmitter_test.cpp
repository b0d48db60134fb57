/*
 * Tests CEmitter, the running instance of an emitter template, together with a few template
 * defaults. It covers values taken from the template, the bitwise identity check on the local
 * matrix, placement setters passed down to child emitters riding on particles, particle counting
 * and Reset returning particles to the pool, the per-layer doubly linked list, curve sampling in
 * Prepare, and deflector list growth. The fixture builds a two-layer template whose second layer
 * has a one-layer sub-emitter. AddParticle links pool particles and child emitters by hand as a
 * running emitter would.
 */
#include "engine/particles/CEmitter.h"

#include "engine/particles/CEffectFile.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticlePool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace NovaParticles;

namespace
{

// A file with one emitter of two layers; the second layer's particles carry a riding sub-emitter of one layer.
class EmitterTest : public ::testing::Test
{
protected:
    // Members initialise in declaration order, so library exists before effect and effect before
    // root, which refers into it.
    EmitterTest() : effect(&library), root(effect.AddEmitterTemplate())
    {
        root.name = "Root";
        root.SetTint(0.1f, 0.2f, 0.3f, 0.4f);
        root.SetWind(5, 6, 7);
        root.AddLayer();
        CLayerTemplate& carrying = root.AddLayer();
        CEmitterTemplate& rider = carrying.AddSubEmitter();
        rider.AddLayer();
    }

    // A particle pushed into a layer of the emitter, with a child emitter of the layer's sub-emitter when it has
    // one; the child gets `childParticles` particles of its own.
    CParticle* AddParticle(CEmitter& emitter, int layer, int childParticles = 0)
    {
        // PushHead makes the newest particle the head and leaves the oldest at the tail. count is
        // raised here by hand, and Kill lowers it.
        CLayerState& state = emitter.GetLayerState(layer);
        CParticle* particle = CParticlePool::NewParticle();
        particle->alive = true;
        state.PushHead(particle);
        ++state.count;
        if (!state.layer->subEmitters.empty())
        {
            // A child emitter is built only on a layer with sub-emitters, from that layer's first
            // one, parented to the emitter and given its own particles recursively.
            auto* child = new CEmitter(state.layer->subEmitters[0].get());
            child->SetParent(&emitter);
            particle->children.push_back({0.0f, child});
            for (int i = 0; i < childParticles; ++i)
                AddParticle(*child, 0);
        }
        return particle;
    }

    CParticleLibrary library;
    CEffectFile effect;
    CEmitterTemplate& root;
};

} // namespace

TEST_F(EmitterTest, ANewEmitterTakesItsTemplatesValues)
{
    CEmitter emitter(&root);
    EXPECT_EQ(emitter.GetNumLayerStates(), 2);
    EXPECT_EQ(emitter.GetLayerState(1).layer, root.layers[1].get());
    EXPECT_EQ(emitter.GetLayerState(1).emitter, &emitter);
    EXPECT_STREQ(emitter.GetName(), "Root");
    float r, g, b, a;
    // Tint and wind come from the template; the colour multiplier starts at 1 per channel, summing
    // to 4.
    emitter.GetTint(r, g, b, a);
    EXPECT_EQ(b, 0.3f);
    emitter.GetColorMultiplier(r, g, b, a);
    EXPECT_EQ(r + g + b + a, 4.0f);
    float x, y, z;
    emitter.GetWind(x, y, z);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(emitter.GetScale(), 1.0f);
    EXPECT_EQ(emitter.GetTimeScale(), 50.0f);
    EXPECT_TRUE(emitter.IsLocalMatrixIdentity());
    EXPECT_FALSE(emitter.HasParticles());
    EXPECT_EQ(emitter.GetAuxValue(), 100.0f);
    EXPECT_FALSE(emitter.Is3D());
    // Set after construction, yet seen by the emitter, so Is3D and HasImmortalLayer read the
    // template's current values.
    root.is3D = true;
    EXPECT_TRUE(emitter.Is3D());
    // A template answers with its stored values, and its sub-emitters with the top-level template's 3-D flag.
    EXPECT_TRUE(root.layers[1]->subEmitters[0]->Is3D());
    EXPECT_EQ(root.layers[0]->emitter, &root);
    root.SetUserValue(9);
    EXPECT_EQ(root.GetUserValue(), 9);
    EXPECT_FALSE(root.HasImmortalLayer());
    root.layers[0]->immortal = true;
    EXPECT_TRUE(emitter.HasImmortalLayer());
}

TEST_F(EmitterTest, TheIdentityFlagIsBitExact)
{
    CEmitter emitter(&root);
    Matrix34 matrix;
    MatrixIdentity(&matrix);
    emitter.SetLocalMatrix(&matrix);
    EXPECT_TRUE(emitter.IsLocalMatrixIdentity());

    struct SCase
    {
        const char* name;
        int row, column;
        float value;
    };
    // Negative zero equals 0.0f as a float yet clears the flag, so the identity test compares
    // bits, not values. The tiny translation is likewise not rounded away.
    const SCase cases[] = {{"negative zero", 0, 1, -0.0f},
                           {"one rounding bit above 1", 1, 1, std::nextafter(1.0f, 2.0f)},
                           {"a translation", 2, 3, 1e-30f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Matrix34 changed = matrix;
        changed.m[c.row][c.column] = c.value;
        emitter.SetLocalMatrix(&changed);
        EXPECT_FALSE(emitter.IsLocalMatrixIdentity());
        // The stored matrix is the given one bit for bit.
        EXPECT_EQ(std::memcmp(&emitter.GetLocalMatrix(), &changed, sizeof changed), 0);
        emitter.SetLocalMatrix(&matrix);
        EXPECT_TRUE(emitter.IsLocalMatrixIdentity());
    }
}

TEST_F(EmitterTest, PlaceSettersReachEveryChildEmitter)
{
    CEmitter emitter(&root);
    AddParticle(emitter, 1);
    AddParticle(emitter, 1);
    emitter.SetScale(2.5f);
    emitter.Move(1, 2, 3);
    Matrix34 turned;
    MatrixIdentity(&turned);
    turned.m[0][1] = 0.5f;
    emitter.SetRotation(&turned);

    int children = 0;
    for (CParticle* particle = emitter.GetLayerState(1).head; particle != nullptr; particle = particle->next)
        for (const CChildEmitter& child : particle->children)
        {
            auto* rider = static_cast<CEmitter*>(child.emitter);
            ++children;
            EXPECT_EQ(rider->GetScale(), 2.5f);
            float position[3];
            rider->GetPositionVector(position);
            EXPECT_EQ(position[2], 3.0f);
            EXPECT_EQ(rider->GetRotation()[0][1], 0.5f);
            EXPECT_EQ(rider->GetParent(), &emitter);
            // The rider's root is the top emitter, reached through the parent set in AddParticle.
            EXPECT_EQ(rider->GetRoot(), &emitter);
        }
    EXPECT_EQ(children, 2);
    EXPECT_EQ(emitter.GetRotation()[0][1], 0.5f);
}

TEST_F(EmitterTest, ParticleCountsIncludeChildEmittersOfLayersWithSubEmitters)
{
    CEmitter emitter(&root);
    AddParticle(emitter, 0);
    CParticle* carrier = AddParticle(emitter, 1, 3);
    AddParticle(emitter, 1, 2);
    // Layer 0's particle, then each carrier plus its children: 1 + (1 + 3) + (1 + 2) = 8.
    EXPECT_EQ(emitter.GetNumParticles(), 1 + 2 + 3 + 2);
    EXPECT_TRUE(emitter.HasParticles());
    // A dead particle stays listed while its child lives.
    carrier->alive = false;
    EXPECT_EQ(emitter.GetNumParticles(), 8);

    const int free = CParticlePool::GetFreeCount();
    // Reset returns all 8 particles, children included, to the pool's free list and empties each
    // list's ends.
    EXPECT_EQ(emitter.Reset(), 0);
    EXPECT_FALSE(emitter.HasParticles());
    EXPECT_EQ(emitter.GetNumParticles(), 0);
    EXPECT_EQ(CParticlePool::GetFreeCount(), free + 8);
    EXPECT_EQ(emitter.GetLayerState(1).tail, nullptr);
}

TEST_F(EmitterTest, KillingUnlinksAnywhereInTheList)
{
    CEmitter emitter(&root);
    CParticle* oldest = AddParticle(emitter, 0);
    CParticle* middle = AddParticle(emitter, 0);
    CParticle* newest = AddParticle(emitter, 0);
    CLayerState& state = emitter.GetLayerState(0);
    EXPECT_EQ(state.head, newest);
    EXPECT_EQ(state.tail, oldest);
    EXPECT_EQ(newest->next, middle);
    // Killing the middle relinks its neighbours; killing the tail moves the tail back to the
    // newest particle.
    state.Kill(middle);
    EXPECT_EQ(newest->next, oldest);
    EXPECT_EQ(oldest->prev, newest);
    state.Kill(oldest);
    EXPECT_EQ(state.tail, newest);
    EXPECT_EQ(state.count, 1);
}

TEST_F(EmitterTest, PrepareReadsTheEmitterCurvesAtFiftyUnitsASecond)
{
    CKey start, end;
    end.time = 50;
    end.value = 1;
    // The direction runs from 0 at time 0 to 1 at time 50. Prepare's 0.5 samples time 25, giving
    // 0.5. PrepareAtLastPoint's 2.0 samples time 100, past the last key, giving 1.
    root.e[EmitterCurve::Direction].SetKeys({start, end});
    root.e[EmitterCurve::ShapeWidth].SetConstant(40);
    root.layers[0]->burst = true;
    CEmitter emitter(&root);
    emitter.GetLayerState(0).burstDone = true;
    emitter.GetLayerState(0).remainder = 0.5f;

    emitter.SetDirection(3);
    EXPECT_EQ(emitter.GetDirection(), 3.0f);
    emitter.Prepare(0.5f, 0.1f, 1, 2, 3, true);
    EXPECT_FLOAT_EQ(emitter.GetDirection(), 0.5f);
    EXPECT_EQ(emitter.GetCurrentValue(EmitterCurve::ShapeWidth), 40.0f);
    EXPECT_EQ(emitter.GetCurrentValue(EmitterCurve::LifeMultiplier), 1.0f);
    // The emission point is the three coordinates passed to Prepare, (1, 2, 3).
    EXPECT_EQ(emitter.GetEmissionPoint()[1], 2.0f);
    EXPECT_EQ(emitter.GetDirectionFrame()[1][2], 1.0f);
    EXPECT_EQ(emitter.GetDirectionFrame()[2][1], -1.0f);
    emitter.PrepareAtLastPoint(2.0f, 0.1f);
    EXPECT_EQ(emitter.GetEmissionPoint()[2], 3.0f);
    EXPECT_EQ(emitter.GetDirection(), 1.0f);

    // Reset also clears a layer's burst state and fractional emission remainder.
    emitter.Reset();
    EXPECT_FALSE(emitter.GetLayerState(0).burstDone);
    EXPECT_EQ(emitter.GetLayerState(0).remainder, 0.0f);
}

TEST_F(EmitterTest, ColourMultiplierAlphaZeroDrawsNothing)
{
    CEmitter emitter(&root);
    emitter.SetColorMultiplier(1, 1, 1, 0);
    // With alpha 0 the emitter draws nothing, and the multiplier keeps that alpha.
    EXPECT_EQ(emitter.Render(), 0);
    float r, g, b, a;
    emitter.GetColorMultiplier(r, g, b, a);
    EXPECT_EQ(a, 0.0f);
}

TEST_F(EmitterTest, TheDeflectorListStartsWithEightAndDoubles)
{
    CEmitter emitter(&root);
    for (int i = 0; i < 9; ++i)
    {
        emitter.AddDeflector(nullptr);
        // Capacity stays 8 for the first eight deflectors and doubles to 16 on the ninth; null
        // deflectors are stored like any other.
        EXPECT_EQ(emitter.GetDeflectorCapacity(), i < 8 ? 8 : 16);
    }
    EXPECT_EQ(emitter.GetNumDeflectors(), 9);
}

TEST(CEmitterTemplate, NeutralCurves)
{
    CParticleLibrary library;
    CEffectFile effect(&library);
    CEmitterTemplate& emitter = effect.AddEmitterTemplate();
    CLayerTemplate& layer = emitter.AddLayer();
    // Every emitter and layer curve starts with a single key holding a neutral value.
    for (int i = 0; i < EmitterCurve::Count; ++i)
        EXPECT_EQ(emitter.e[i].GetCount(), 1) << "e" << i;
    for (int i = 0; i < LayerCurve::Count; ++i)
        EXPECT_EQ(layer.l[i].GetCount(), 1) << "l" << i;
    EXPECT_EQ(emitter.e[EmitterCurve::VelocityMultiplier].Value(0), 1.0f);
    EXPECT_EQ(emitter.e[EmitterCurve::TintBlend].Value(0), 0.0f);
    EXPECT_EQ(layer.l[LayerCurve::Life].Value(0), 50.0f);
    EXPECT_EQ(layer.l[LayerCurve::VisibilityOverLife].Value(0), 1.0f);
    EXPECT_EQ(layer.l[LayerCurve::SizeXVariation].Value(0), 0.0f);
    EXPECT_EQ(emitter.tint[0], 0.5f);
    EXPECT_EQ(emitter.columns, 1);
    EXPECT_TRUE(layer.additive);
    EXPECT_TRUE(layer.sameSize);
    EXPECT_TRUE(layer.sourceAlpha);
    EXPECT_EQ(layer.orientation, 1);
    EXPECT_EQ(layer.burstCount, 1);
    EXPECT_EQ(layer.colors.repeat, 1);
}
