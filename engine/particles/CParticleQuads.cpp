#include "engine/particles/CParticleQuads.h"

#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerState.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticleRandom.h"
#include "engine/particles/CShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace NovaParticles
{

namespace
{

float Unit(float value)
{
    // NaN falls to 0 as well. Written as the processor's minimum and maximum take it, without branches.
    const float low = value > 0.0f ? value : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

// Four floats or ints handled lane by lane, each lane as its scalar would be.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

void Put(unsigned char*& out, float value)
{
    std::memcpy(out, &value, 4);
    out += 4;
}

void Put(unsigned char*& out, std::uint32_t value)
{
    std::memcpy(out, &value, 4);
    out += 4;
}

} // namespace

namespace
{

// The shape frame a particle of the layer shows at this frame number; null without a shape or for a number outside
// its frames.
const CShapeFrame* ShapeFrameOf(const CLayerTemplate& layer, int frame)
{
    if (layer.shape == nullptr || frame < 0 || frame >= layer.shape->GetNumFrames())
        return nullptr;
    return &layer.shape->GetFrame(frame);
}

} // namespace

void UpdateFrameGeometry(CLayerState& state, int frame)
{
    const CLayerTemplate& layer = *state.layer;
    float rect[4] = {0, 0, 1, 1};
    float units[2] = {64, 64};
    if (const CShapeFrame* found = ShapeFrameOf(layer, frame))
    {
        const CShapeFrame& shapeFrame = *found;
        std::copy(shapeFrame.textureRect, shapeFrame.textureRect + 4, rect);
        units[0] = shapeFrame.sizeUnits[0];
        units[1] = shapeFrame.sizeUnits[1];
    }
    if (layer.flipU)
        std::swap(rect[0], rect[2]);
    if (layer.flipV != state.emitter->Is3D())
        std::swap(rect[1], rect[3]);
    std::copy(rect, rect + 4, state.textureRect);
    state.sizeUnits[0] = units[0];
    state.sizeUnits[1] = units[1];
    state.framePivot[0] = layer.pivot[0];
    state.framePivot[1] = layer.pivot[1];
}

SQuadSetting MakeQuadSetting(const CLayerState& state)
{
    const CEmitter& emitter = *state.emitter;
    const CLayerTemplate& layer = *state.layer;
    SQuadSetting setting{};
    emitter.GetColorMultiplier(setting.multiplier[0], setting.multiplier[1], setting.multiplier[2],
                               setting.multiplier[3]);
    setting.abgr = emitter.GetLibrary() != nullptr && emitter.GetLibrary()->GetDevice() &&
                   emitter.GetLibrary()->GetDevice()->IsColorABGR();
    setting.scale = emitter.GetScale();
    const CEmitter& root = *emitter.GetRoot();
    root.GetPositionVector(setting.rootPosition);
    setting.is3D = emitter.Is3D();
    std::copy(emitter.GetEmissionPoint(), emitter.GetEmissionPoint() + 3, setting.emissionPoint);
    setting.followEmitter = layer.followEmitter;
    setting.oriented = setting.is3D && (layer.orientation == 1 || layer.orientation == 2 || state.rotated);
    setting.localMatrix = root.IsLocalMatrixIdentity() ? nullptr : &root.GetLocalMatrix();
    return setting;
}

void BuildParticleQuad(const CParticle& p, const CLayerState& state, unsigned char* out, bool untransformed)
{
    BuildParticleQuad(p, state, MakeQuadSetting(state), out, untransformed);
}

namespace
{

// The half axes of a quad turned in space by the layer's orientation and the particle's angle, for half sizes hx
// and hy.
void OrientedAxes(const CParticle& p, const CLayerState& state, float hx, float hy, float ax[3], float ay[3])
{
    const float(*o)[3] = state.orientation;
    for (int i = 0; i < 3; ++i)
    {
        ax[i] = o[0][i];
        ay[i] = o[1][i];
    }
    if (p.angle != 0.0f)
    {
        const Quaternion q = {std::cos(p.angle / 2), std::sin(p.angle / 2) * o[2][0], std::sin(p.angle / 2) * o[2][1],
                              std::sin(p.angle / 2) * o[2][2]};
        Matrix34 m;
        QuaternionToMatrix(&q, &m);
        float rx[3], ry[3];
        for (int c = 0; c < 3; ++c)
        {
            rx[c] = ax[0] * m.m[0][c] + ax[1] * m.m[1][c] + ax[2] * m.m[2][c];
            ry[c] = ay[0] * m.m[0][c] + ay[1] * m.m[1][c] + ay[2] * m.m[2][c];
        }
        std::copy(rx, rx + 3, ax);
        std::copy(ry, ry + 3, ay);
    }
    for (int i = 0; i < 3; ++i)
    {
        ax[i] *= hx;
        ay[i] *= hy;
    }
}

// The corners of a quad turned in space by the layer's orientation and the particle's angle; a particle with a
// mesh also has its world matrix set on the device.
void OrientedCorners(const CParticle& p, const CLayerState& state, const SQuadSetting& setting, const float b[3],
                     float hx, float hy, float corners[4][3])
{
    const CEmitter& emitter = *state.emitter;
    const float px = state.framePivot[0], py = state.framePivot[1];
    const float K = setting.scale;
    const float* R = setting.rootPosition;
    float ax[3], ay[3];
    OrientedAxes(p, state, hx, hy, ax, ay);
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = b[i] - px * ax[i] - py * ay[i];
    for (int i = 0; i < 3; ++i)
    {
        corners[0][i] = R[i] + K * (c[i] - ax[i] - ay[i]);
        corners[1][i] = R[i] + K * (c[i] + ax[i] - ay[i]);
        corners[2][i] = R[i] + K * (c[i] + ax[i] + ay[i]);
        corners[3][i] = R[i] + K * (c[i] - ax[i] + ay[i]);
    }
    if (p.mesh != nullptr && emitter.GetLibrary() != nullptr && emitter.GetLibrary()->GetDevice() != nullptr)
    {
        const AxisAngle axisAngle = {p.meshAngle, p.meshAxis[0], p.meshAxis[1], p.meshAxis[2]};
        Quaternion q;
        AxisAngleToQuaternion(&axisAngle, &q);
        Matrix34 w;
        QuaternionToMatrix(&q, &w);
        MatrixScale(&w, p.meshScale * p.mesh->scale[0], p.meshScale * p.mesh->scale[1], p.meshScale * p.mesh->scale[2],
                    1.0f);
        w.m[0][3] = c[0];
        w.m[1][3] = c[1];
        w.m[2][3] = c[2];
        NovaGraphics::IDevice* device = emitter.GetLibrary()->GetDevice();
        device->SetWorldMatrix(&w);
        Matrix34 identity;
        MatrixIdentity(&identity);
        device->SetWorldMatrix(&identity);
    }
}

} // namespace

void BuildParticleQuad(const CParticle& p, const CLayerState& state, const SQuadSetting& setting, unsigned char* out,
                       bool untransformed)
{
    // The turn of a flat quad first: the call keeps no value in a register, so none is loaded before it.
    const float angle = p.angle;
    const bool turned = angle != 0.0f;
    float cs = 1.0f, sn = 0.0f;
    if (turned && !setting.oriented)
    {
        cs = std::cos(angle);
        sn = std::sin(angle);
    }

    float colour[4];
    const float k = p.tintBlend;
    if (k == 0.0f)
        for (int i = 0; i < 4; ++i)
            colour[i] = p.color[i] * setting.multiplier[i];
    else
        for (int i = 0; i < 4; ++i)
            colour[i] = (k == 1.0f ? p.tint[i] : (1.0f - k) * p.color[i] + k * p.tint[i]) * setting.multiplier[i];

    const float hx = state.sizeUnits[0] * p.sizeX;
    const float hy = state.sizeUnits[1] * p.sizeY;
    const float px = state.framePivot[0], py = state.framePivot[1];

    const float f = setting.followEmitter;
    float b[3] = {p.position[0], p.position[1], p.position[2]};
    if (f != 0.0f)
        for (int i = 0; i < 3; ++i)
        {
            const float followed = p.offset[i] + setting.emissionPoint[i];
            b[i] = f == 1.0f ? followed : p.position[i] + f * (followed - p.position[i]);
        }

    // The four channels at once, each held to 0..1 and rounded to a byte (alpha times the visibility held to 0..1):
    // the sum lies in [0.5, 255.5], where the conversion's truncation is the rounding wanted.
    const Float4 channels = {colour[0], colour[1], colour[2], Unit(p.visibility) * colour[3]};
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const Float4 one = {1.0f, 1.0f, 1.0f, 1.0f};
    const Float4 low = channels > zero ? channels : zero;
    const Float4 unit = low < one ? low : one;
    const Int4 bytes = __builtin_convertvector(unit * 255.0f + 0.5f, Int4);
    const auto r = static_cast<std::uint32_t>(bytes[0]), g = static_cast<std::uint32_t>(bytes[1]);
    const auto bl = static_cast<std::uint32_t>(bytes[2]), a = static_cast<std::uint32_t>(bytes[3]);
    const std::uint32_t packed = (a << 24) | (setting.abgr ? (bl << 16) | (g << 8) | r : (r << 16) | (g << 8) | bl);

    const float K = setting.scale;
    const float* R = setting.rootPosition;

    const float u0 = state.textureRect[0], v0 = state.textureRect[1];
    const float u1 = state.textureRect[2], v1 = state.textureRect[3];
    // The vertices are written from plain values: corners staged in an array and read back in wider loads stall
    // the store buffer.
    const auto vertex = [&out, untransformed, packed](float x, float y, float z, float u, float v) {
        Put(out, x);
        Put(out, y);
        Put(out, z);
        if (!untransformed)
            Put(out, 1.0f);
        Put(out, packed);
        Put(out, u);
        Put(out, v);
    };

    // The quad's half axes, turned when the particle is, and its centre less the pivot: the flat quad and the
    // local-matrix quad both start from them.
    float ax0 = hx, ax1 = 0.0f, ay0 = 0.0f, ay1 = hy;
    if (turned)
    {
        ax0 = hx * cs;
        ax1 = hx * sn;
        ay0 = -hy * sn;
        ay1 = hy * cs;
    }
    const float c0 = b[0] - px * ax0 - py * ay0;
    const float c1 = b[1] - px * ax1 - py * ay1;
    const float z = R[2] + K * b[2];

    if (!setting.oriented && setting.localMatrix == nullptr)
    {
        // The four corners' x and y at once, lane by lane as R + K·(c ∓ ax ∓ ay) corner by corner (A −−, B +−,
        // C ++, D −+), each lane subtracting where a corner subtracts.
        const Float4 cx = {c0, c0, c0, c0}, cy = {c1, c1, c1, c1};
        const Float4 ax = {ax0, ax0, ax0, ax0}, ay = {ay0, ay0, ay0, ay0};
        const Float4 bx = {ax1, ax1, ax1, ax1}, by = {ay1, ay1, ay1, ay1};
        const Float4 firstX = __builtin_shufflevector(cx - ax, cx + ax, 0, 5, 6, 3);
        const Float4 firstY = __builtin_shufflevector(cy - bx, cy + bx, 0, 5, 6, 3);
        const Float4 xs = R[0] + K * __builtin_shufflevector(firstX - ay, firstX + ay, 0, 1, 6, 7);
        const Float4 ys = R[1] + K * __builtin_shufflevector(firstY - by, firstY + by, 0, 1, 6, 7);
        vertex(xs[0], ys[0], z, u0, v0);
        vertex(xs[1], ys[1], z, u1, v0);
        vertex(xs[2], ys[2], z, u1, v1);
        vertex(xs[3], ys[3], z, u0, v1);
        return;
    }

    float corners[4][3];
    if (setting.oriented)
        OrientedCorners(p, state, setting, b, hx, hy, corners);
    else
    {
        corners[0][0] = R[0] + K * (c0 - ax0 - ay0);
        corners[0][1] = R[1] + K * (c1 - ax1 - ay1);
        corners[1][0] = R[0] + K * (c0 + ax0 - ay0);
        corners[1][1] = R[1] + K * (c1 + ax1 - ay1);
        corners[2][0] = R[0] + K * (c0 + ax0 + ay0);
        corners[2][1] = R[1] + K * (c1 + ax1 + ay1);
        corners[3][0] = R[0] + K * (c0 - ax0 + ay0);
        corners[3][1] = R[1] + K * (c1 - ax1 + ay1);
        corners[0][2] = corners[1][2] = corners[2][2] = corners[3][2] = z;
        const Matrix34& m = *setting.localMatrix;
        for (auto& corner : corners)
        {
            float t[3];
            for (int r2 = 0; r2 < 3; ++r2)
                t[r2] = m.m[r2][0] * corner[0] + m.m[r2][1] * corner[1] + m.m[r2][2] * corner[2] + m.m[r2][3];
            std::copy(t, t + 3, corner);
        }
    }
    vertex(corners[0][0], corners[0][1], corners[0][2], u0, v0);
    vertex(corners[1][0], corners[1][1], corners[1][2], u1, v0);
    vertex(corners[2][0], corners[2][1], corners[2][2], u1, v1);
    vertex(corners[3][0], corners[3][1], corners[3][2], u0, v1);
}

namespace
{

// The batch being filled: the staged quads and where they go in the shared vertex buffer.
struct SBatch
{
    CParticleLibrary& library;
    unsigned stride;
    int d;
    int staged = 0;

    void Flush()
    {
        if (staged == 0)
            return;
        const unsigned n = static_cast<unsigned>(staged) * 4;
        const int result = library.GetVertexBuffer()->Upload(library.GetStaging().data(),
                                                             static_cast<unsigned>(d) * stride, n * stride, d == 0);
        if (result < 0)
            throw NovaGraphics::CNovaGraphicsException(result, "Can't copy data to particles vertex buffer");
        library.GetDevice()->DrawQuads(library.GetVertexBuffer(), static_cast<unsigned>(d) / 4, n / 4, 0);
        d += static_cast<int>(n);
        staged = 0;
    }
};

} // namespace

bool ParticleShows(const CParticle& p, const CLayerTemplate& layer, float multiplierAlpha)
{
    if (!p.alive || p.visibility <= drawnVisibility)
        return false;
    if (p.mesh != nullptr || !layer.sourceAlpha)
        return true;
    // The alpha channel exactly as BuildParticleQuad packs it.
    const float k = p.tintBlend;
    const float own = k == 0.0f ? p.color[3] : k == 1.0f ? p.tint[3] : (1.0f - k) * p.color[3] + k * p.tint[3];
    const float alpha = Unit(Unit(p.visibility) * (own * multiplierAlpha));
    return static_cast<std::int32_t>(alpha * 255.0f + 0.5f) != 0;
}

bool AddLayerBounds(const CLayerState& state, SQuadBounds& bounds)
{
    float r = 1, g = 1, b = 1, multiplierAlpha = 1;
    state.emitter->GetColorMultiplier(r, g, b, multiplierAlpha);
    const CLayerTemplate& layer = *state.layer;
    const CLayerState* current = nullptr;
    SQuadSetting setting{};
    // Every value the box takes in, summed: it stays finite only when all of them are.
    float sum = 0.0f;
    for (const CParticle* p = state.head; p != nullptr; p = p->next)
    {
        if (!ParticleShows(*p, layer, multiplierAlpha))
            continue;
        // A particle with a mesh stands for a mesh whose extent its quad does not tell, and a turn that is no
        // number leaves the quad's corners without a place.
        if (p->mesh != nullptr || !std::isfinite(p->angle))
            return false;
        // As the vertex fill reads them: the particle's own layer state, the size units of the frame it shows.
        if (p->layer != current)
        {
            current = p->layer;
            setting = MakeQuadSetting(*current);
        }
        const CShapeFrame* frame = ShapeFrameOf(*current->layer, p->frame);
        const float hx = (frame != nullptr ? frame->sizeUnits[0] : 64.0f) * p->sizeX;
        const float hy = (frame != nullptr ? frame->sizeUnits[1] : 64.0f) * p->sizeY;
        const float px = current->layer->pivot[0], py = current->layer->pivot[1];
        const float f = setting.followEmitter;
        float centre[3] = {p->position[0], p->position[1], p->position[2]};
        if (f != 0.0f)
            for (int i = 0; i < 3; ++i)
            {
                const float followed = p->offset[i] + setting.emissionPoint[i];
                centre[i] = f == 1.0f ? followed : p->position[i] + f * (followed - p->position[i]);
            }
        // Each corner is the centre plus (±1 - pivot) times each half axis, all times the scale: per coordinate,
        // at most (1 + |pivot|) times the half axis's reach there. A flat quad turned by an angle reaches no
        // further along x or y than its half axis is long.
        float ax[3] = {std::fabs(hx), 0.0f, 0.0f};
        float ay[3] = {0.0f, std::fabs(hy), 0.0f};
        if (setting.oriented)
        {
            OrientedAxes(*p, *current, hx, hy, ax, ay);
            for (int i = 0; i < 3; ++i)
            {
                ax[i] = std::fabs(ax[i]);
                ay[i] = std::fabs(ay[i]);
            }
        }
        else if (p->angle != 0.0f)
        {
            ax[1] = ax[0];
            ay[0] = ay[1];
        }
        const float K = setting.scale;
        float reach[3];
        for (int i = 0; i < 3; ++i)
        {
            centre[i] = setting.rootPosition[i] + K * centre[i];
            reach[i] = std::fabs(K) * ((1.0f + std::fabs(px)) * ax[i] + (1.0f + std::fabs(py)) * ay[i]);
        }
        // The local matrix moves the flat quads only: the box's centre goes through it, its reach through the
        // matrix's magnitudes.
        if (!setting.oriented && setting.localMatrix != nullptr)
        {
            const Matrix34& m = *setting.localMatrix;
            float moved[3], spread[3];
            for (int row = 0; row < 3; ++row)
            {
                moved[row] = m.m[row][0] * centre[0] + m.m[row][1] * centre[1] + m.m[row][2] * centre[2] + m.m[row][3];
                spread[row] = std::fabs(m.m[row][0]) * reach[0] + std::fabs(m.m[row][1]) * reach[1] +
                              std::fabs(m.m[row][2]) * reach[2];
            }
            std::copy(moved, moved + 3, centre);
            std::copy(spread, spread + 3, reach);
        }
        for (int i = 0; i < 3; ++i)
        {
            sum += centre[i] + reach[i];
            bounds.low[i] = std::min(bounds.low[i], centre[i] - reach[i]);
            bounds.high[i] = std::max(bounds.high[i], centre[i] + reach[i]);
        }
    }
    return std::isfinite(sum);
}

int RenderLayerParticles(CLayerState& state, int budget, bool randomSubset)
{
    if (state.count <= 0 || state.head == nullptr || budget == 0)
        return 0;
    CParticleLibrary* library = state.library;
    if (library == nullptr || library->GetDevice() == nullptr || library->GetVertexBuffer() == nullptr)
        return 0;
    NovaGraphics::IDevice& device = *library->GetDevice();
    const CLayerTemplate& layer = *state.layer;
    int total = 0;
    if (budget > 0)
    {
        total = state.count;
        for (const CParticle* p = state.head; p != nullptr; p = p->next)
            for (const CChildEmitter& child : p->children)
                total += child.emitter->GetNumParticles();
    }
    int drawn = 0;
    if (!layer.subEmitters.empty())
        for (CParticle* p = state.head; p != nullptr; p = p->next)
            for (const CChildEmitter& child : p->children)
            {
                int share = -1;
                if (budget >= 0)
                    share = total > 0 ? static_cast<int>(static_cast<long long>(child.emitter->GetNumParticles()) *
                                                         budget / total)
                                      : 0;
                if (share == 0)
                    continue;
                drawn += child.emitter->RenderLayers(share, randomSubset);
            }

    device.SetRenderState(NovaGraphics::renderStateAlphaBlend, 1);
    device.SetBlendFunc(layer.sourceAlpha ? NovaGraphics::Blend::sourceAlpha : NovaGraphics::Blend::one,
                        layer.additive ? NovaGraphics::Blend::one : NovaGraphics::Blend::inverseSourceAlpha);

    const bool untransformed = (library->GetFlags() & CParticleLibrary::flagUntransformed) != 0;
    const unsigned stride = library->GetVertexStride();
    const unsigned quadBytes = stride * 4;
    const int batchQuads = library->GetMaxBatchQuads();
    SBatch batch{*library, stride, library->GetWriteCursor()};
    int quadsUsed = batch.d / 4;
    int currentFrame = -1;
    CLayerState* current = nullptr;
    SQuadSetting setting{};

    const bool forward = !layer.additive && layer.reverseDrawOrder;
    CParticle* p = nullptr;
    if (forward)
        p = state.head;
    else if (budget < 0 || randomSubset)
        p = state.tail;
    else
    {
        p = state.head;
        for (int i = 0; i < budget - 1 && p != nullptr && p->next != nullptr; ++i)
            p = p->next;
        if (p == nullptr)
            p = state.tail;
    }
    int passed = 0;
    CParticleRandom& random = GetParticleRandom();
    for (; p != nullptr; p = forward ? p->next : p->prev)
    {
        if (budget >= 0)
        {
            if (randomSubset)
            {
                if (budget < state.count &&
                    static_cast<int>(random.Next() % static_cast<unsigned>(state.count)) >= budget)
                    continue;
            }
            else if (passed >= budget)
                break;
        }
        ++passed;
        if (p->visibility <= drawnVisibility || !p->alive)
            continue;
        if (p->layer != current)
        {
            current = p->layer;
            UpdateFrameGeometry(*current, p->frame);
            setting = MakeQuadSetting(*current);
        }
        if (p->frame != currentFrame)
        {
            batch.Flush();
            NovaGraphics::ITexture* texture = nullptr;
            if (layer.shape != nullptr && p->frame >= 0 && p->frame < layer.shape->GetNumFrames())
                texture = layer.shape->GetFrame(p->frame).texture.get();
            device.SetTexture(0, texture);
            UpdateFrameGeometry(*current, p->frame);
            currentFrame = p->frame;
        }
        BuildParticleQuad(*p, *current, setting,
                          library->GetStaging().data() + static_cast<std::size_t>(batch.staged) * quadBytes,
                          untransformed);
        ++batch.staged;
        ++quadsUsed;
        ++drawn;
        if (quadsUsed == batchQuads)
        {
            batch.Flush();
            batch.d = 0;
            quadsUsed = 0;
        }
    }
    batch.Flush();
    library->SetWriteCursor(batch.d);
    return drawn;
}

} // namespace NovaParticles
