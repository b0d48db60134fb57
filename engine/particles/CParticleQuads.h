#pragma once
// How a particle becomes a quad: the geometry of the shape frame a layer state draws, the four vertices of one
// particle, and the vertex fill that turns a layer's live particles into batches of quads in the library's shared
// vertex buffer and draws them through the device.
#include "engine/particles/Matrix34.h"

#include <limits>

namespace NovaParticles
{

class CLayerState;
class CLayerTemplate;
struct CParticle;

// The frame's texture rectangle and size units (64 by 64 and the whole texture without a shape), flipped as the
// layer says, and the layer's pivot, stored in the layer state.
void UpdateFrameGeometry(CLayerState& state, int frame);

// The four vertices A, B, C, D of the particle, written at out: 28 bytes each (x, y, z, 1, colour, u, v) for the
// screen layout, 24 bytes (x, y, z, colour, u, v) for the untransformed one. Colour channels and visibility are
// held to 0..1 before they are packed.
void BuildParticleQuad(const CParticle& particle, const CLayerState& state, unsigned char* out, bool untransformed);

// What every quad of one layer state shares (the emitter's colour multiplier, the device's colour order, the
// emitter's scale, the root's position, 2-D or 3-D, the emission point and how far quads follow it, whether quads
// turn in space, the root's local matrix), read once per layer state rather than once per particle. The frame
// geometry is not part of it: it changes with the frames while a layer is drawn.
struct SQuadSetting
{
    float multiplier[4];
    bool abgr;
    float scale;
    float rootPosition[3];
    bool is3D;
    float emissionPoint[3];
    float followEmitter;
    // 3-D quads turned by the layer's orientation rather than flat ones.
    bool oriented;
    // Null when the root's local matrix is the identity.
    const Matrix34* localMatrix;
};
SQuadSetting MakeQuadSetting(const CLayerState& state);

// As above, with the shared values already read.
void BuildParticleQuad(const CParticle& particle, const CLayerState& state, const SQuadSetting& setting,
                       unsigned char* out, bool untransformed);

// Whether the particle's quad is drawn at all: a dead particle, or one whose visibility is at or below this, is
// passed over by the vertex fill.
constexpr float drawnVisibility = 0.01f;

// Whether drawing the particle with the emitter's colour multiplier alpha can change a pixel: it is drawn, and
// where the layer blends by the particle's alpha, the alpha packed into its vertices is above 0. A particle with a
// mesh, or of a layer that adds its colour whatever its alpha, always counts as shown.
bool ParticleShows(const CParticle& particle, const CLayerTemplate& layer, float multiplierAlpha);

// A box in the coordinates the vertex fill writes (screen pixels for the screen layout): its low and high corners,
// empty while nothing widened it.
struct SQuadBounds
{
    float low[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::infinity()};
    float high[3] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()};
    bool IsEmpty() const { return !(low[0] <= high[0]); }
};

// Widens the box to hold every corner BuildParticleQuad writes for the particles of the layer state that show
// (ParticleShows with the emitter's colour multiplier alpha), its child emitters' particles left out. The box is
// worked out from each particle's centre and reach, not from its corners, so it may be a little larger than they
// are. False when a quad's place cannot be bounded: a particle with a mesh, or a value that is not finite (the box
// is then left part-widened).
bool AddLayerBounds(const CLayerState& state, SQuadBounds& bounds);

// Draws the live particles of one layer state (those of the particles' child emitters first) and answers how many
// were drawn. A negative budget draws all of them; otherwise at most budget particles, the first ones or, with
// randomSubset, a random share. Throws CNovaGraphicsException "Can't copy data to particles vertex buffer" when
// an upload fails.
int RenderLayerParticles(CLayerState& state, int budget, bool randomSubset);

} // namespace NovaParticles
