/*
 * Runs one live particle emitter. Each Prepare call reads the emitter curves at the scaled time,
 * then for each layer refreshes its orientation (3D only), emits new particles and ages the
 * existing ones. MoveParticles then integrates motion from the per-particle speed, spin, orbit and
 * other values that AgeLayer stored, so motion follows the last Prepare. Each layer keeps its
 * particles in a singly linked list taken from the particle pool, newest at the head. A particle
 * may carry child emitters made from sub-emitter templates, started at its birth or its death, and
 * those children are prepared, moved, counted and searched through their parent particle. Children
 * read their dimension and layer rotation from the root emitter, found by walking parent links.
 */
#include "engine/particles/CEmitter.h"

#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticlePool.h"
#include "engine/particles/CParticleQuads.h"
#include "engine/particles/CParticleRandom.h"
#include "engine/particles/CShape.h"
#include "engine/particles/NoiseIntegral.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace NovaParticles
{

namespace
{

// The values of a layer read at an emission step, multiplied by the emitter's current values.
struct SEmission
{
    float l[LayerCurve::Count];
};

// Row-by-column 3x3 product out = a·b. out is written while a and b are still being read, so it
// must be neither of them; UpdateOrientation passes a separate temporary for that reason.
void Multiply3(const float a[3][3], const float b[3][3], float out[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

void Copy3(const float from[3][3], float to[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            to[r][c] = from[r][c];
}

// A value varied by its variation, or the value itself (no draw) when the variation is 0.
float Varied(float value, float variation)
{
    return variation != 0.0f ? Vary(value, variation) : value;
}

// Used for spin and orbit. keepSign is the layer's random-sign flag, so a value whose sign
// EmitLayer may have flipped goes through VaryKeepSign rather than Vary. With no variation, the
// value is kept as it is, flipped or not.
float VariedSign(float value, float variation, bool keepSign)
{
    if (variation == 0.0f)
        return value;
    return keepSign ? VaryKeepSign(value, variation) : Vary(value, variation);
}

// An over-life curve read once per layer: a curve of one key answers its value without looking at its keys, as
// CKeyCurve::Value does.
class SLifeCurve
{
public:
    // Only a curve of exactly one key is flagged constant and has that key's value cached; any
    // other count, zero included, goes to Evaluate on each call. The curve is held by reference,
    // so this object must not outlive the layer template it reads.
    explicit SLifeCurve(const CKeyCurve& curve)
        : m_curve(curve), m_constant(curve.GetCount() == 1), m_value(m_constant ? curve.GetKeys()[0].value : 0.0f)
    {
    }
    float operator()(float f) const { return m_constant ? m_value : m_curve.Evaluate(f); }

private:
    const CKeyCurve& m_curve;
    bool m_constant;
    float m_value;
};

// Asks for the lines a pass reads of the particles a few ahead. The pool hands out the particles of a chunk one
// after the other, so the particles born after one another lie next to each other, each newer one a particle
// higher: a walk from the newest toward the oldest meets them a particle lower each step. A prefetch of an
// address that holds no particle does nothing.
constexpr std::uintptr_t prefetchAhead = 8 * sizeof(CParticle);

// Steps back prefetchAhead bytes, eight particles toward older ones, and issues one prefetch hint
// per 64-byte step for the given number of lines. AgeLayer asks for three lines and MoveParticles
// for two.
inline void PrefetchOlder(const CParticle* p, int lines)
{
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(p) - prefetchAhead;
    for (int line = 0; line < lines; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(ahead + 64u * static_cast<unsigned>(line)));
}

// Emissions a fuzzed file could ask for in one step are limited so that one call cannot exhaust the memory.
constexpr long long maxBirthsPerStep = 1 << 20;

} // namespace

// Gives the number of births one emission makes on the template's shape. A point or a non-uniform
// shape (random positions) gives 1. Otherwise the count is a grid of columns, and rows for areas,
// each clamped to at least 1, doubled when a line or ellipse emits both front and back. For
// example, an EllipseArea of 5 columns and 3 rows emitting both ways gives 5 * 3 * 2 = 30; a
// Rectangle is never doubled. The wide types keep the product from overflowing before the cap.
int NumShapePoints(const CEmitterTemplate& t)
{
    if (t.shapeType == ShapeType::Point || !t.uniform)
        return 1;
    const long long columns = std::max(t.columns, 1);
    const long long rows = std::max(t.rows, 1);
    const bool twoSided = t.emitFront && t.emitBack;
    long long points = 1;
    switch (t.shapeType)
    {
    case ShapeType::Line:
    case ShapeType::EllipseOutline:
        points = twoSided ? columns * 2 : columns;
        break;
    case ShapeType::EllipseArea:
        points = twoSided ? columns * rows * 2 : columns * rows;
        break;
    case ShapeType::Rectangle:
        points = columns * rows;
        break;
    default:
        points = 1;
        break;
    }
    return static_cast<int>(std::min(points, maxBirthsPerStep));
}

// Gives the frame an animated shape shows after some seconds of life. It takes the start frame
// plus whole steps at frameRate and folds them into cycles of e frames: n, or n - 1 for ping-pong,
// where q then counts round trips. Trace for n = 4, ping-pong, start 0, rate 10, 0.45 seconds: 4
// steps, e = 3, q = 1, r = 1, so the frame runs backward to 4 - 1 - 1 = 2. The full run reads 0,
// 1, 2, 3, 2, 1, 0.
unsigned ShapeFrameIndex(const CShape& shape, unsigned start, float seconds)
{
    const unsigned n = static_cast<unsigned>(shape.GetNumFrames());
    if (n <= 1)
        return 0;
    // A start beyond the last frame is clamped to it.
    start = std::min(start, n - 1);
    const float rate = shape.frameRate;
    // A rate of 0 holds the start frame for the whole life.
    if (rate == 0.0f)
        return start;
    const unsigned e = shape.pingPong ? n - 1 : n;
    const double steps = std::trunc(static_cast<double>(rate) * static_cast<double>(seconds));
    // Frames far outside what a life can reach wrap as the unsigned count would.
    const std::uint64_t stepCount =
        std::isfinite(steps) ? static_cast<std::uint64_t>(static_cast<std::int64_t>(std::clamp(steps, -9.0e18, 9.0e18)))
                             : 0;
    const std::uint64_t k = static_cast<std::uint64_t>(start) + stepCount;
    std::uint64_t q = k / e;
    const unsigned r = static_cast<unsigned>(k % e);
    bool forward = true;
    if (shape.pingPong)
    {
        forward = (q % 2) == 0;
        q /= 2;
    }
    // With loopLimit 2 and 4 frames without ping-pong, k = 8 gives q = 2, so that step and every
    // later one returns frame 0. A limit of 0 never stops the animation.
    if (shape.loopLimit != 0 && q >= shape.loopLimit)
        return 0;
    unsigned frame = forward ? r : n - r - 1;
    // reverse mirrors whatever frame the cycle picked.
    if (shape.reverse)
        frame = n - frame - 1;
    return frame;
}

// Copies the template's tint and wind, so SetTint and SetWind change only this emitter. Builds one
// layer state per template layer, in the template's order, each given this emitter, the library
// and the file.
CEmitter::CEmitter(CEmitterTemplate* emitterTemplate)
    : m_template(emitterTemplate), m_library(emitterTemplate->GetLibrary()), m_file(emitterTemplate->GetFile())
{
    emitterTemplate->GetTint(m_tint[0], m_tint[1], m_tint[2], m_tint[3]);
    emitterTemplate->GetWind(m_wind[0], m_wind[1], m_wind[2]);
    MatrixIdentity(&m_localMatrix);
    m_layers.reserve(emitterTemplate->layers.size());
    for (const auto& layer : emitterTemplate->layers)
        m_layers.emplace_back(layer.get(), this, m_library, m_file);
}

CEmitter::~CEmitter()
{
    // Every layer's particles are killed before the layer states are released.
    for (CLayerState& layer : m_layers)
        layer.KillAll();
}

// Visits the child emitters of every particle still in a layer's list, dead or alive, newest
// first. Move, SetScale and SetRotation pass on only to these children, not to ones made later.
template <class F> void CEmitter::ForEachChild(F f) const
{
    for (const CLayerState& layer : m_layers)
        for (const CParticle* particle = layer.head; particle != nullptr; particle = particle->next)
            for (const CChildEmitter& child : particle->children)
                f(child);
}

// Returns the emitter to its start: burst layers may fire again, every particle goes, and the
// fractional emission carried between steps is dropped. Always returns 0.
int CEmitter::Reset()
{
    for (CLayerState& layer : m_layers)
    {
        layer.burstDone = false;
        layer.KillAll();
        layer.remainder = 0.0f;
    }
    return 0;
}

int CEmitter::RenderLayers(int budget, bool randomSubset)
{
    int drawn = 0;
    for (CLayerState& layer : m_layers)
        drawn += RenderLayerParticles(layer, budget, randomSubset);
    return drawn;
}

// A colour multiplier with alpha 0 draws nothing and skips every layer. Otherwise every layer
// draws with a budget of -1 and no random subset, and the counts drawn are summed.
int CEmitter::Render()
{
    if (m_colorMultiplier[3] == 0.0f)
        return 0;
    return RenderLayers(-1, false);
}

void CEmitter::UpdateDirectionFrame()
{
    const float* v = m_directionVector;
    // A direction shorter than 0.0001 is replaced by the x axis.
    if (std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 0.0001f)
    {
        m_directionVector[0] = 1.0f;
        m_directionVector[1] = 0.0f;
        m_directionVector[2] = 0.0f;
    }
    // Nothing sets another direction vector, so the frame is always the one built from (1, 0, 0).
    const float frame[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_directionFrame[r][c] = frame[r][c];
}

// One step of the emitter: stores the emission point, then samples every emitter curve at
// timeScale * time into m_current, which EmitLayer, EmissionPoint and Birth read. Each layer is
// aged after it emits, so particles born in this step already have their size, colour and frame
// before any render.
void CEmitter::Prepare(float time, float dt, float x, float y, float z, bool emit)
{
    m_emissionPoint[0] = x;
    m_emissionPoint[1] = y;
    m_emissionPoint[2] = z;
    UpdateDirectionFrame();
    const float t = timeScale * time;
    for (int i = 0; i < EmitterCurve::Count; ++i)
        m_current[i] = m_template->e[i].Value(t);
    const bool is3D = Is3D();
    for (CLayerState& layer : m_layers)
    {
        if (is3D)
            UpdateOrientation(layer);
        EmitLayer(layer, time, dt, emit);
        AgeLayer(layer, time, dt);
    }
}

// Builds a layer's orientation in 3D from two parts. The first is the layer's own rotation
// Rz·Ry·Rx from its three angles. The second is a source frame chosen by orientation: 1 takes the
// root emitter's rotation, 2 the direction frame, and any other value none. With neither a
// rotation nor a source, the previous orientation is left as it was.
void CEmitter::UpdateOrientation(CLayerState& state)
{
    const CLayerTemplate& layer = *state.layer;
    if (!layer.HasRotation())
        state.rotated = false;
    else
    {
        state.rotated = true;
        const float ca = std::cos(layer.angles[0]), sa = std::sin(layer.angles[0]);
        const float cb = std::cos(layer.angles[1]), sb = std::sin(layer.angles[1]);
        const float cg = std::cos(layer.angles[2]), sg = std::sin(layer.angles[2]);
        const float rx[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
        const float ry[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
        const float rz[3][3] = {{cg, -sg, 0}, {sg, cg, 0}, {0, 0, 1}};
        float zy[3][3];
        Multiply3(rz, ry, zy);
        Multiply3(zy, rx, state.rotation);
    }
    const float(*source)[3] = nullptr;
    if (layer.orientation == 1)
        source = GetRoot()->m_rotation;
    else if (layer.orientation == 2)
        source = m_directionFrame;
    if (state.rotated)
    {
        if (source != nullptr)
            Multiply3(state.rotation, source, state.orientation);
        else
            Copy3(state.rotation, state.orientation);
    }
    else if (source != nullptr)
        Copy3(source, state.orientation);
}

// Works out how many births a layer makes this step and makes them.
void CEmitter::EmitLayer(CLayerState& state, float time, float dt, bool emit)
{
    CLayerTemplate& layer = *state.layer;
    // A burst layer fires once and then emits nothing until Reset.
    if (layer.burst && state.burstDone)
        return;
    const float t = timeScale * time;
    float v[LayerCurve::Count];
    // Only the per-step values are sampled here. The over-life curves, from SizeXOverLife on, are
    // read by AgeLayer at each particle's share of life.
    for (int i = 0; i < LayerCurve::SizeXOverLife; ++i)
        v[i] = layer.l[i].Value(t);
    if (layer.sameSize)
    {
        v[LayerCurve::SizeY] = v[LayerCurve::SizeX];
        v[LayerCurve::SizeYVariation] = v[LayerCurve::SizeXVariation];
    }
    CParticleRandom& random = GetParticleRandom();
    // One sign decision per step, shared by the particles born in it.
    if (layer.randomSpinSign && v[LayerCurve::Spin] != 0.0f && (random.Next() & 1u) != 0)
        v[LayerCurve::Spin] = -v[LayerCurve::Spin];
    if (layer.randomOrbitSign && v[LayerCurve::Orbit] != 0.0f && (random.Next() & 1u) != 0)
        v[LayerCurve::Orbit] = -v[LayerCurve::Orbit];

    // The layer's values are scaled by the emitter's current multipliers. Their variations are not
    // scaled.
    v[LayerCurve::Life] *= m_current[EmitterCurve::LifeMultiplier];
    v[LayerCurve::Rate] *= m_current[EmitterCurve::RateMultiplier];
    v[LayerCurve::Visibility] *= m_current[EmitterCurve::VisibilityMultiplier];
    v[LayerCurve::Spin] *= m_current[EmitterCurve::SpinMultiplier];
    v[LayerCurve::MeshSpin] *= m_current[EmitterCurve::MeshSpinMultiplier];
    v[LayerCurve::Velocity] *= m_current[EmitterCurve::VelocityMultiplier];
    v[LayerCurve::Weight] *= m_current[EmitterCurve::WeightMultiplier];
    v[LayerCurve::SizeX] *= m_current[EmitterCurve::SizeMultiplier];
    v[LayerCurve::SizeY] *= m_current[EmitterCurve::SizeMultiplier];
    v[LayerCurve::MotionRandomness] *= m_current[EmitterCurve::MotionRandomnessMultiplier];
    v[LayerCurve::WindFactor] *= m_current[EmitterCurve::WindFactorMultiplier];
    v[LayerCurve::Orbit] *= m_current[EmitterCurve::OrbitMultiplier];
    v[LayerCurve::Attraction] *= m_current[EmitterCurve::AttractionMultiplier];

    long long n = 0;
    if (layer.burst)
    {
        // The burst is used up here, before the emit check below, so a burst step with emit false
        // fires nothing later either.
        state.burstDone = true;
        n = layer.burstCount;
    }
    else
    {
        // Rate is births per second, and the fraction left from earlier steps carries over. With
        // rate 30, dt 0.05 and remainder 0.7, f = 2.2 gives 2 births and a remainder of 0.2. A
        // non-finite f births nothing and resets the remainder to 0.
        float rate = v[LayerCurve::Rate];
        if (v[LayerCurve::RateVariation] != 0.0f)
            rate = Vary(rate, v[LayerCurve::RateVariation]);
        const float f = rate * dt + state.remainder;
        const float whole = std::trunc(f);
        n = std::isfinite(whole) ? static_cast<long long>(std::clamp(whole, -1.0e15f, 1.0e15f)) : 0;
        state.remainder = std::isfinite(f) ? f - whole : 0.0f;
    }
    // The remainder is updated before this return, so a step with emit false still uses up its
    // share of the rate. A layer whose life and life variation are both 0 emits nothing.
    if (!emit || (v[LayerCurve::Life] == 0.0f && v[LayerCurve::LifeVariation] == 0.0f) || n <= 0)
        return;
    // Each of the n emissions makes one particle per shape point, passing the point index j. n is
    // cut so that n * points stays within maxBirthsPerStep; for example, 30 points allow at most
    // 34952 emissions.
    const long long points = NumShapePoints(*m_template);
    n = std::min(n, maxBirthsPerStep / points);
    for (long long i = 0; i < n; ++i)
        for (int j = 0; j < points; ++j)
            Birth(state, v, time, j);
}

// Writes one birth record: position in out[0..2], direction in out[3..5] and the particle angle in
// out[6]. It reads m_birthLayer and m_birthPolar, which Birth sets just before the call, and the
// emitter's current shape size, shape angle, direction and spread.
void CEmitter::EmissionPoint(int j, float out[7])
{
    CParticleRandom& random = GetParticleRandom();
    const CEmitterTemplate& shape = *m_template;
    const float* E = m_emissionPoint;
    const float phi = m_current[EmitterCurve::ShapeAngle];
    const float W = m_current[EmitterCurve::ShapeWidth];
    const float H = m_current[EmitterCurve::ShapeHeight];
    const float r = random.NextSigned();
    // The spread draw is taken for every birth, whatever the shape, so the random sequence always
    // advances by it.
    float theta = m_current[EmitterCurve::Direction] + m_current[EmitterCurve::Spread] * r * 0.5f;
    const int columns = std::max(shape.columns, 1);
    const int rows = std::max(shape.rows, 1);
    bool flip = false;
    const int type = shape.shapeType;
    // For two-sided lines and ellipses, uniform emission pairs the points: even j faces forward,
    // odd j flips, and j / 2 is the point index, which is why NumShapePoints doubled the count.
    // Random emission flips on a coin toss instead.
    if ((type == ShapeType::Line || type == ShapeType::EllipseOutline || type == ShapeType::EllipseArea) &&
        shape.emitFront && shape.emitBack)
    {
        if (shape.uniform)
        {
            flip = (j & 1) != 0;
            j /= 2;
        }
        else
            flip = (random.Next() & 1u) != 0;
    }
    float position[3] = {E[0], E[1], E[2]};
    const float cphi = std::cos(phi), sphi = std::sin(phi);
    switch (type)
    {
    case ShapeType::Rectangle:
    {
        float a = 0.0f, b = 0.0f;
        // The uniform grid fills row by row. With 3 columns and 2 rows, j = 0..5 gives a = 0, 0.5,
        // 1 and b = 0 then 1. A single column or row puts every point at 0, which is the edge at
        // -W/2 or -H/2 after the shift.
        if (shape.uniform)
        {
            a = columns > 1 ? static_cast<float>(j % columns) / static_cast<float>(columns - 1) : 0.0f;
            b = rows > 1 ? static_cast<float>(j / columns) / static_cast<float>(rows - 1) : 0.0f;
        }
        else
        {
            a = random.NextUnit();
            b = random.NextUnit();
        }
        // u and w are offsets across the width and height, rotated by the shape angle about the
        // emission point. z stays at the emission point's.
        const float u = (a - 0.5f) * W, w = (b - 0.5f) * H;
        position[0] = E[0] + u * cphi - w * sphi;
        position[1] = E[1] + u * sphi + w * cphi;
        theta += phi + 1.57075f;
        break;
    }
    case ShapeType::Line:
    {
        // Uniform line points run from -W/2 to +W/2 inclusive; a single column sits at -W/2.
        float a = 0.0f;
        if (shape.uniform)
            a = columns > 1 ? static_cast<float>(j) / static_cast<float>(columns - 1) : 0.0f;
        else
            a = random.NextUnit();
        const float s = a - 0.5f;
        position[0] = E[0] + cphi * W * s;
        position[1] = E[1] + sphi * W * s;
        theta += phi + 1.57075f;
        break;
    }
    case ShapeType::EllipseOutline:
    case ShapeType::EllipseArea:
    {
        // Uniform outline points divide the turn by j / columns, so the last point stops one step
        // short of the first rather than landing on it. For an area shape, larger j give a above
        // 1, which the cosine and sine take round again.
        const float a = shape.uniform ? static_cast<float>(j) / static_cast<float>(columns) : random.NextUnit();
        const float psi = a * 6.283f;
        float rx = W * 0.5f, ry = H * 0.5f;
        if (type == ShapeType::EllipseArea)
        {
            // Uniform area points lie on rings j / columns + 1 of rows, so the radius scales
            // through 1/rows, ..., 1. Random area points take the square root of a unit draw so
            // they spread evenly over the area instead of bunching at the centre.
            const float k = shape.uniform ? static_cast<float>(j / columns + 1) / static_cast<float>(rows)
                                          : std::sqrt(random.NextUnit());
            rx *= k;
            ry *= k;
        }
        const float px = std::cos(psi) * rx, py = std::sin(psi) * ry;
        position[0] = E[0] + px * cphi - py * sphi;
        position[1] = E[1] + px * sphi + py * cphi;
        theta += phi + psi;
        break;
    }
    default:
        break;
    }
    const CLayerTemplate* layer = m_birthLayer;
    float angle = 0.0f;
    // angleMode 2 uses the fixed offset alone, 1 a random angle, and any other value adds the
    // offset to the emission heading theta.
    if (layer->angleMode == 2)
        angle = static_cast<float>(layer->angleOffset) * 0.0174533f;
    else if (layer->angleMode == 1)
        angle = random.NextAngle();
    else
        angle = static_cast<float>(layer->angleOffset) * 0.0174533f + theta;
    float direction[3] = {std::cos(theta), std::sin(theta), 0.0f};
    // In 3D a polar value is drawn between the two polar limits, in either order, and tilts the
    // direction out of the plane while theta keeps its heading.
    if (Is3D())
    {
        const float lo = std::min(m_birthPolar[0], m_birthPolar[1]);
        const float hi = std::max(m_birthPolar[0], m_birthPolar[1]);
        const float e = lo + (hi - lo) * random.NextUnit();
        const float c = 3.1415f - e;
        direction[0] = std::cos(theta) * std::sin(c);
        direction[1] = std::sin(theta) * std::sin(c);
        direction[2] = -std::cos(c);
    }
    if (flip)
        for (float& d : direction)
            d = -d;
    out[0] = position[0];
    out[1] = position[1];
    out[2] = position[2];
    out[3] = direction[0];
    out[4] = direction[1];
    out[5] = direction[2];
    out[6] = angle;
}

// Gives the particle a mesh from the layer's weighted list. When the list is empty, the particle
// is left with no mesh, a unit scale and no rotation.
void CEmitter::PickMeshShape(const CLayerTemplate& layer, CParticle& particle)
{
    const auto& entries = layer.meshShapes.entries;
    particle.mesh = nullptr;
    particle.meshAxis[0] = 0;
    particle.meshAxis[1] = 0;
    particle.meshAxis[2] = 1;
    particle.meshAngle = 0;
    particle.meshScale = 1;
    if (entries.empty())
        return;
    CParticleRandom& random = GetParticleRandom();
    std::size_t index = 0;
    if (entries.size() > 1)
    {
        // Weighted draw: w falls in [0, total) and each entry takes the next slice as wide as its
        // weight. With weights 2, 5, 3 and w = 6, the check 2 > 6 fails and leaves 4, then 5 > 4
        // picks the second entry. The last entry takes whatever is left, and a total of 0 or less
        // falls back to an even draw.
        long long total = 0;
        for (const CMeshShapeEntry& entry : entries)
            total += entry.weight;
        if (total > 0)
        {
            long long w = static_cast<long long>(random.Next() % static_cast<unsigned long long>(total));
            index = entries.size() - 1;
            for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            {
                if (entries[i].weight > w)
                {
                    index = i;
                    break;
                }
                w -= entries[i].weight;
            }
        }
        else
            index = random.Next() % entries.size();
    }
    const CMeshShapeEntry& entry = entries[index];
    particle.mesh = entry.reference;
    particle.meshScale = entry.scale;
    if (entry.randomRotation)
    {
        float a[3];
        float lengthSquared = 0.0f;
        // Draws are repeated until the squared length reaches 0.1, so the axis can be normalised
        // without dividing by nearly zero.
        do
        {
            a[0] = random.NextSigned();
            a[1] = random.NextSigned();
            a[2] = random.NextSigned();
            lengthSquared = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        } while (lengthSquared < 0.1f);
        const float length = std::sqrt(lengthSquared);
        for (int i = 0; i < 3; ++i)
            particle.meshAxis[i] = a[i] / length;
        particle.meshAngle = random.NextUnit() * 6.283185307179586f;
    }
}

// Makes a child emitter from a sub-emitter template, linked to this emitter as its parent and
// given this emitter's scale, position and current direction. The caller stores it in a particle's
// children.
CEmitter* CEmitter::StartChild(CEmitterTemplate* childTemplate)
{
    auto* child = new CEmitter(childTemplate);
    child->SetParent(this);
    child->SetScale(m_scale);
    child->Move(m_position[0], m_position[1], m_position[2]);
    child->SetDirection(m_current[EmitterCurve::Direction]);
    return child;
}

// Makes one particle of a layer. It takes the particle from the pool, links it at the head of the
// layer's list and gets its birth record, which the birth callback may change. Every base value is
// then derived from the step's values v with its own variations.
void CEmitter::Birth(CLayerState& state, const float* v, float time, int j)
{
    CLayerTemplate& layer = *state.layer;
    CParticleRandom& random = GetParticleRandom();
    CParticle* particle = CParticlePool::NewParticle();
    state.PushHead(particle);
    // EmissionPoint reads the layer and the polar limits from these members, so they must be set
    // first.
    m_birthLayer = &layer;
    m_birthPolar[0] = v[LayerCurve::PolarMin];
    m_birthPolar[1] = v[LayerCurve::PolarMax];
    // Record layout for the callback: slots 0..6 as EmissionPoint writes them, and 7..9 the
    // emission point. Whatever the callback leaves is what the particle takes, but the offset is
    // measured from the emitter's own emission point, not from record[7..9].
    float record[10];
    EmissionPoint(j, record);
    record[7] = m_emissionPoint[0];
    record[8] = m_emissionPoint[1];
    record[9] = m_emissionPoint[2];
    if (m_birthCallback != nullptr)
        m_birthCallback(record, m_birthUserData);
    ++state.count;
    CParticle& p = *particle;
    for (int i = 0; i < 3; ++i)
    {
        p.position[i] = record[i];
        p.offset[i] = record[i] - m_emissionPoint[i];
        p.birthPoint[i] = record[7 + i];
        p.direction[i] = record[3 + i];
    }
    p.alive = true;
    p.colorFixed = false;
    p.angle = record[6];
    p.scale = m_current[EmitterCurve::ParticleScale];
    // Gives each particle its own phase into the noise, from 15 random bits, so particles born
    // together do not wander in step.
    p.noisePhase = static_cast<float>((random.Next() & 0x7FFFu) * static_cast<double>(0.1432f));
    for (int i = 0; i < 4; ++i)
        p.tint[i] = m_tint[i];
    p.tintBlend = m_current[EmitterCurve::TintBlend];
    p.lifetime = Varied(v[LayerCurve::Life], v[LayerCurve::LifeVariation]);
    p.birthTime = timeScale * time;
    p.baseSpin = VariedSign(v[LayerCurve::Spin], v[LayerCurve::SpinVariation], layer.randomSpinSign);
    // Visibility reduction lowers visibility by a random share up to the reduction. For example,
    // visibility 1 with reduction 0.4 lands between 0.6 and 1.
    p.baseVisibility = v[LayerCurve::VisibilityReduction] != 0.0f
                           ? v[LayerCurve::Visibility] * (1.0f - random.NextUnit() * v[LayerCurve::VisibilityReduction])
                           : v[LayerCurve::Visibility];
    p.baseMeshSpin = Varied(v[LayerCurve::MeshSpin], v[LayerCurve::MeshSpinVariation]);
    p.baseSizeX = Varied(v[LayerCurve::SizeX], v[LayerCurve::SizeXVariation]);
    p.baseSizeY = layer.sameSize ? p.baseSizeX : Varied(v[LayerCurve::SizeY], v[LayerCurve::SizeYVariation]);
    p.baseSpeed = Varied(v[LayerCurve::Velocity], v[LayerCurve::VelocityVariation]);
    p.baseMotionRandomness = Varied(v[LayerCurve::MotionRandomness], v[LayerCurve::MotionRandomnessVariation]);
    p.baseWeight = Varied(v[LayerCurve::Weight], v[LayerCurve::WeightVariation]);
    p.baseWindFactor = Varied(v[LayerCurve::WindFactor], v[LayerCurve::WindFactorVariation]);
    p.baseOrbit = VariedSign(v[LayerCurve::Orbit], v[LayerCurve::OrbitVariation], layer.randomOrbitSign);
    p.baseAttraction = Varied(v[LayerCurve::Attraction], v[LayerCurve::AttractionVariation]);
    PickMeshShape(layer, p);
    p.startFrame = 0;
    // A random start frame is drawn only when the shape has frames; it falls in 0..frames-1.
    if (layer.shape != nullptr && layer.shape->randomStart && layer.shape->GetNumFrames() > 0)
        p.startFrame = static_cast<int>(random.Next() % static_cast<unsigned>(layer.shape->GetNumFrames()));
    // Sub-emitters of role 0 start with the particle, while role 1 starts at its death in
    // AgeLayer. Each child records the unscaled time it started.
    for (const auto& sub : layer.subEmitters)
        if (sub->subEmitterRole == 0)
            p.children.push_back({time, StartChild(sub.get())});
}

// Walks a layer's particles, newest first, and works out each one's share of life f. It then
// handles death and stores the current size, speed, spin, visibility, colour and frame for
// MoveParticles and rendering. It also bends the direction by weight and prepares child emitters.
void CEmitter::AgeLayer(CLayerState& state, float time, float dt)
{
    CLayerTemplate& layer = *state.layer;
    const float T = timeScale * time;
    const bool is3D = Is3D();
    CParticleRandom& random = GetParticleRandom();
    // What the layer shares, read once: its over-life curves (constant ones answer without their keys), its colour
    // and frame settings.
    const SLifeCurve sizeXCurve(layer.l[LayerCurve::SizeXOverLife]);
    const SLifeCurve sizeYCurve(layer.l[LayerCurve::SizeYOverLife]);
    const SLifeCurve velocityCurve(layer.l[LayerCurve::VelocityOverLife]);
    const SLifeCurve spinCurve(layer.l[LayerCurve::SpinOverLife]);
    const SLifeCurve meshSpinCurve(layer.l[LayerCurve::MeshSpinOverLife]);
    const SLifeCurve noiseCurve(layer.l[LayerCurve::MotionRandomnessOverLife]);
    const SLifeCurve windCurve(layer.l[LayerCurve::WindFactorOverLife]);
    const SLifeCurve visibilityCurve(layer.l[LayerCurve::VisibilityOverLife]);
    const SLifeCurve orbitCurve(layer.l[LayerCurve::OrbitOverLife]);
    const SLifeCurve attractionCurve(layer.l[LayerCurve::AttractionOverLife]);
    const SLifeCurve weightCurve(layer.l[LayerCurve::WeightOverLife]);
    const bool immortal = layer.immortal;
    const bool sameSize = layer.sameSize;
    const CColorCurve& colors = layer.colors;
    const bool randomColor = colors.random;
    const CShape* shape = layer.shape != nullptr && layer.shape->GetNumFrames() > 1 ? layer.shape : nullptr;
    // Only the sub-emitters give particles child emitters.
    const bool carries = !layer.subEmitters.empty();
    // next is read before the body because Kill unlinks p.
    CParticle* next = nullptr;
    for (CParticle* p = state.head; p != nullptr; p = next)
    {
        next = p->next;
        PrefetchOlder(p, 3);
        const float age = T - p->birthTime;
        const float lifetime = p->lifetime;
        // The share of the life gone; a lifetime of 0 or less has run out at once.
        const float share = lifetime != 0.0f ? age / lifetime : 1.0f;
        float f = 0.0f;
        // An immortal particle stays at f = 0, so its over-life curves never move and it never
        // dies here. Its colour still follows share.
        if (!immortal)
            f = lifetime > 0.0f ? share : 1.0f;
        // Death takes two passes. The first step past the particle's life spawns its role-1
        // children and marks it dead, but the particle is still updated. Later steps keep the dead
        // particle while one of its children started less than 0.1 seconds ago or still has
        // particles; once none does, the particle is killed.
        if (f >= 1.0f)
        {
            if (p->alive)
            {
                for (const auto& sub : layer.subEmitters)
                    if (sub->subEmitterRole == 1)
                        p->children.push_back({time, StartChild(sub.get())});
                p->alive = false;
            }
            else
            {
                bool keep = false;
                for (const CChildEmitter& child : p->children)
                    if (time - child.startTime < 0.1f || child.emitter->HasParticles())
                    {
                        keep = true;
                        break;
                    }
                if (!keep)
                {
                    state.Kill(p);
                    continue;
                }
            }
        }
        // Every value is read before the first store (see MoveParticles).
        const float scale = p->scale;
        const float sizeX = sizeXCurve(f);
        const float sizeY = sameSize ? sizeX : sizeYCurve(f);
        const float speed = p->baseSpeed * velocityCurve(f);
        const float spin = p->baseSpin * spinCurve(f);
        const float meshSpin = p->baseMeshSpin * meshSpinCurve(f);
        const float motionRandomness = p->baseMotionRandomness * noiseCurve(f);
        const float windFactor = p->baseWindFactor * windCurve(f);
        const float visibility = p->baseVisibility * visibilityCurve(f);
        const float orbit = p->baseOrbit * orbitCurve(f);
        const float attraction = p->baseAttraction * attractionCurve(f);
        const float particleSizeX = p->baseSizeX * sizeX * scale;
        const float particleSizeY = p->baseSizeY * sizeY * scale;
        const float w = p->baseWeight * weightCurve(f) * 25.0f;
        int frame = 0;
        // age / timeScale turns the scaled age back into unscaled seconds for the frame rate.
        if (shape != nullptr)
            frame = static_cast<int>(
                ShapeFrameIndex(*shape, static_cast<unsigned>(std::max(p->startFrame, 0)), age / timeScale));
        // Random colours are drawn once per particle and then kept. Other colours are evaluated at
        // share on every step.
        if (!randomColor || !p->colorFixed)
        {
            float colour[4];
            colors.Evaluate(randomColor ? random.NextUnit() : share, colour);
            p->colorFixed = true;
            for (int i = 0; i < 4; ++i)
                p->color[i] = colour[i];
        }
        p->speed = speed;
        p->spin = spin;
        p->meshSpin = meshSpin;
        p->motionRandomness = motionRandomness;
        p->windFactor = windFactor;
        p->visibility = visibility;
        p->orbit = orbit;
        p->attraction = attraction;
        p->sizeX = particleSizeX;
        p->sizeY = particleSizeY;
        p->frame = frame;
        // Weight bends the direction each step by w * 50 * dt, lowering z in 3D and raising y in
        // 2D. For example, base weight 1 with a curve value of 1 and dt 0.02 gives 25 * 50 * 0.02
        // = 25.
        if (is3D)
            p->direction[2] -= w * 50.0f * dt;
        else
            p->direction[1] += w * 50.0f * dt;
        // Children are prepared with their own time since they started and emit from the
        // particle's current position.
        if (carries)
            for (const CChildEmitter& child : p->children)
                child.emitter->Prepare(time - child.startTime, dt, p->position[0], p->position[1], p->position[2],
                                       true);
    }
}

void CEmitter::PrepareAtLastPoint(float time, float dt)
{
    // Steps again from the last emission point, emitting only if m_emitAtLastPoint is set.
    Prepare(time, dt, m_emissionPoint[0], m_emissionPoint[1], m_emissionPoint[2], m_emitAtLastPoint);
}

// Moves every particle one step using the values AgeLayer stored: noise, speed along its direction
// plus wind, deflection, orbit and attraction around its birth point, then spin. Children move
// with their parent particle. Noise is sampled at the scaled times T and D, while positions
// advance by dt.
void CEmitter::MoveParticles(float time, float dt)
{
    const float T = timeScale * time;
    const float D = timeScale * dt;
    const bool is3D = Is3D();
    // Read once: the particles' stores could otherwise be taken to change them.
    const float wind[3] = {m_wind[0], m_wind[1], m_wind[2]};
    const bool deflected = !m_deflectors.empty();
    for (CLayerState& state : m_layers)
    {
        const CLayerTemplate& layer = *state.layer;
        // Orbit turns the particle's angle along with its position, except in layers that take the
        // root emitter's rotation (orientation 1).
        const bool orbitTurns = layer.orientation != 1;
        // Only the sub-emitters give particles child emitters.
        const bool carries = !layer.subEmitters.empty();
        // index is the particle's place in the list, passed to the deflectors.
        int index = 0;
        for (CParticle* p = state.head; p != nullptr; p = p->next, ++index)
        {
            PrefetchOlder(p, 2);
            // Every value is read into a plain value before the first store: values staged in memory and read
            // back in wider loads stall the store buffer, and a frame of many particles is bound by memory anyway.
            const float m = p->motionRandomness;
            const float speed = p->speed;
            const float windFactor = p->windFactor;
            const float k = p->scale;
            const float orbit = p->orbit;
            const float attraction = p->attraction;
            const float spin = p->spin;
            const float meshSpin = p->meshSpin;
            float nx = 0.0f, ny = 0.0f, nz = 0.0f;
            // Noise is the integral of a noise function over this step, taken at three offsets of
            // the phase so the axes differ. z noise is used only in 3D.
            if (m != 0.0f)
            {
                const float A = m * 0.01f;
                const float h = p->noisePhase + 0.05f * T;
                const float delta = 0.05f * D;
                nx = noiseIntegral(h, h + delta) * A;
                ny = noiseIntegral(h + 450.0f, h + 450.0f + delta) * A;
                if (is3D)
                    nz = noiseIntegral(h + 940.0f, h + 940.0f + delta) * A;
            }
            const float v0 = speed * p->direction[0] + wind[0] * windFactor;
            const float v1 = speed * p->direction[1] + wind[1] * windFactor;
            const float v2 = speed * p->direction[2] + wind[2] * windFactor;
            float x = p->position[0], y = p->position[1];
            // Without deflectors, each axis moves by (dt + noise) * scale * velocity. z is stored
            // at once, while x and y stay in locals for orbit and attraction.
            if (!deflected)
            {
                x += (dt + nx) * k * v0;
                y += (dt + ny) * k * v1;
                p->position[2] += (dt + nz) * k * v2;
            }
            else
            {
                // Deflect moves the particle itself and may change its direction, so x and y are
                // read back afterwards.
                const float velocity[3] = {v0, v1, v2};
                Deflect(*p, index, time, dt, velocity);
                x = p->position[0];
                y = p->position[1];
            }
            float angle = p->angle;
            // Orbit and attraction act on the xy offset from the birth point. Orbit rotates the
            // offset by orbit * dt radians; attraction scales it by 1 - attraction * dt. For
            // example, attraction 2 with dt 0.1 keeps 0.8 of the offset each step.
            if (orbit != 0.0f || attraction != 0.0f)
            {
                const float bx = p->birthPoint[0], by = p->birthPoint[1];
                float dx = x - bx;
                float dy = y - by;
                if (orbit != 0.0f)
                {
                    const float a = orbit * dt;
                    const float c = std::cos(a), s = std::sin(a);
                    const float rx = dx * c - dy * s;
                    const float ry = dx * s + dy * c;
                    dx = rx;
                    dy = ry;
                    if (orbitTurns)
                        angle += a;
                }
                if (attraction != 0.0f)
                {
                    const float keep = 1.0f - attraction * dt;
                    dx *= keep;
                    dy *= keep;
                }
                x = bx + dx;
                y = by + dy;
            }
            p->position[0] = x;
            p->position[1] = y;
            p->angle = angle + spin * dt;
            p->meshAngle += meshSpin * dt;
            if (carries)
                for (const CChildEmitter& child : p->children)
                    child.emitter->MoveParticles(time - child.startTime, dt);
        }
    }
}

// Moves a particle through the step against the deflectors, with velocity scaled by the particle's
// scale. Each pass finds the earliest hit among the deflectors other than the one hit last and
// takes that deflector's position, velocity and direction. The hit time is then spent from what is
// left of dt. Once no deflector reports a hit, the particle coasts for the rest of the step.
void CEmitter::Deflect(CParticle& p, int index, float time, float dt, const float velocity[3])
{
    float remaining = dt;
    float moving[3] = {p.scale * velocity[0], p.scale * velocity[1], p.scale * velocity[2]};
    IDeflector* last = nullptr;
    // A deflector that keeps reporting hits of no time would hold the particle for ever; the steps are limited.
    for (int step = 0; step < 64; ++step)
    {
        IDeflector* hitBy = nullptr;
        float best = 0.0f;
        float position[3], vel[3], direction[3];
        for (IDeflector* deflector : m_deflectors)
        {
            // Skipping the deflector just hit keeps it from reporting the same contact again at
            // once.
            if (deflector == last)
                continue;
            // Each test works on copies, so only the earliest hit's results reach the particle.
            float tp[3] = {p.position[0], p.position[1], p.position[2]};
            float tv[3] = {moving[0], moving[1], moving[2]};
            float td[3] = {p.direction[0], p.direction[1], p.direction[2]};
            float hitTime = 0.0f;
            if (deflector->Test(time, tp, tv, td, remaining, p.sizeX, p.deflectorValue, index, hitTime, 0) == 0)
                continue;
            if (hitBy == nullptr || hitTime < best)
            {
                hitBy = deflector;
                best = hitTime;
                for (int i = 0; i < 3; ++i)
                {
                    position[i] = tp[i];
                    vel[i] = tv[i];
                    direction[i] = td[i];
                }
            }
        }
        if (hitBy == nullptr)
        {
            for (int i = 0; i < 3; ++i)
                p.position[i] += remaining * moving[i];
            return;
        }
        for (int i = 0; i < 3; ++i)
        {
            p.position[i] = position[i];
            moving[i] = vel[i];
            p.direction[i] = direction[i];
        }
        last = hitBy;
        time += best;
        remaining -= best;
        if (remaining <= 0.0f)
            return;
    }
}

// Follows parent links to the top emitter. Is3D and layer orientation 1 read their values there,
// so children follow their root.
const CEmitter* CEmitter::GetRoot() const
{
    const CEmitter* root = this;
    while (root->m_parent != nullptr)
        root = root->m_parent;
    return root;
}

bool CEmitter::Is3D() const
{
    return GetRoot()->m_template->is3D;
}

// Copies the 3x3 part of the matrix and passes it on to the children of current particles.
void CEmitter::SetRotation(const Matrix34* matrix)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_rotation[r][c] = matrix->m[r][c];
    ForEachChild([matrix](const CChildEmitter& child) { child.emitter->SetRotation(matrix); });
}

void CEmitter::SetLocalMatrix(const Matrix34* matrix)
{
    MatrixCopy(&m_localMatrix, matrix);
    // The identity flag is worked out once here from the matrix bits.
    m_localIdentity = IsIdentityBits(matrix);
}

void CEmitter::SetWind(float x, float y, float z)
{
    m_wind[0] = x;
    m_wind[1] = y;
    m_wind[2] = z;
}

void CEmitter::GetWind(float& x, float& y, float& z) const
{
    x = m_wind[0];
    y = m_wind[1];
    z = m_wind[2];
}

void CEmitter::SetTint(float r, float g, float b, float a)
{
    m_tint[0] = r;
    m_tint[1] = g;
    m_tint[2] = b;
    m_tint[3] = a;
}

void CEmitter::GetTint(float& r, float& g, float& b, float& a) const
{
    r = m_tint[0];
    g = m_tint[1];
    b = m_tint[2];
    a = m_tint[3];
}

void CEmitter::SetColorMultiplier(float r, float g, float b, float a)
{
    m_colorMultiplier[0] = r;
    m_colorMultiplier[1] = g;
    m_colorMultiplier[2] = b;
    m_colorMultiplier[3] = a;
}

void CEmitter::GetColorMultiplier(float& r, float& g, float& b, float& a) const
{
    r = m_colorMultiplier[0];
    g = m_colorMultiplier[1];
    b = m_colorMultiplier[2];
    a = m_colorMultiplier[3];
}

// True while any layer still has a particle in its list, including dead particles kept for their
// children.
bool CEmitter::HasParticles() const
{
    for (const CLayerState& layer : m_layers)
        if (layer.head != nullptr)
            return true;
    return false;
}

bool CEmitter::HasVisibleParticles() const
{
    return m_colorMultiplier[3] != 0.0f && HasVisibleLayers();
}

// Searches every particle of every layer, dead or alive, and recursively their children. The first
// particle that shows, or the first child that shows, answers true.
bool CEmitter::HasVisibleLayers() const
{
    for (const CLayerState& state : m_layers)
        for (const CParticle* particle = state.head; particle != nullptr; particle = particle->next)
        {
            if (ParticleShows(*particle, *state.layer, m_colorMultiplier[3]))
                return true;
            for (const CChildEmitter& child : particle->children)
            {
                // Only this library's emitters can be asked; any other counts as shown.
                const auto* emitter = dynamic_cast<const CEmitter*>(child.emitter);
                if (emitter == nullptr || emitter->HasVisibleLayers())
                    return true;
            }
        }
    return false;
}

// Bounds start empty. An emitter with alpha 0 succeeds with those empty bounds. Otherwise it fails
// as soon as a layer cannot add its bounds, or any child cannot, a child of another emitter type
// included.
bool CEmitter::GetVisibleBounds(SQuadBounds& bounds) const
{
    bounds = SQuadBounds{};
    return m_colorMultiplier[3] == 0.0f || AddVisibleBounds(bounds);
}

bool CEmitter::AddVisibleBounds(SQuadBounds& bounds) const
{
    for (const CLayerState& state : m_layers)
    {
        if (!AddLayerBounds(state, bounds))
            return false;
        for (const CParticle* particle = state.head; particle != nullptr; particle = particle->next)
            for (const CChildEmitter& child : particle->children)
            {
                const auto* emitter = dynamic_cast<const CEmitter*>(child.emitter);
                if (emitter == nullptr || !emitter->AddVisibleBounds(bounds))
                    return false;
            }
    }
    return true;
}

// Counts each layer's particles by its count field. For layers with sub-emitters it adds the
// particles of every child emitter of those particles, recursively.
int CEmitter::GetNumParticles() const
{
    int total = 0;
    for (const CLayerState& layer : m_layers)
    {
        total += layer.count;
        if (layer.layer->subEmitters.empty())
            continue;
        for (const CParticle* particle = layer.head; particle != nullptr; particle = particle->next)
            for (const CChildEmitter& child : particle->children)
                total += child.emitter->GetNumParticles();
    }
    return total;
}

// Grows the list by doubling, starting from 8, so that pushes rarely reallocate.
void CEmitter::AddDeflector(IDeflector* deflector)
{
    if (m_deflectors.size() == m_deflectors.capacity())
        m_deflectors.reserve(m_deflectors.empty() ? 8 : m_deflectors.capacity() * 2);
    m_deflectors.push_back(deflector);
}

// Moves this emitter, and the children of its current particles, to the same point.
void CEmitter::Move(float x, float y, float z)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    ForEachChild([x, y, z](const CChildEmitter& child) { child.emitter->Move(x, y, z); });
}

void CEmitter::GetPosition(float& x, float& y, float& z) const
{
    x = m_position[0];
    y = m_position[1];
    z = m_position[2];
}

void CEmitter::GetPositionVector(float out[3]) const
{
    out[0] = m_position[0];
    out[1] = m_position[1];
    out[2] = m_position[2];
}

// The scale also passes to the children of current particles; children made later get it in
// StartChild.
void CEmitter::SetScale(float scale)
{
    m_scale = scale;
    ForEachChild([scale](const CChildEmitter& child) { child.emitter->SetScale(scale); });
}

// Birth calls the callback with each birth record and this user pointer.
void CEmitter::SetBirthCallback(BirthCallback callback, void* userData)
{
    m_birthCallback = callback;
    m_birthUserData = userData;
}

} // namespace NovaParticles
