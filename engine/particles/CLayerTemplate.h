#pragma once
// One particle layer of an emitter template: 42 key curves (l0 to l29 read at emission, l30 to l41 over the
// particle's life fraction), the colour over life, the blend and motion flags, the shape whose frames it draws,
// the mesh shapes and the sub-emitters its particles carry or leave behind.
#include "engine/particles/CColorCurve.h"
#include "engine/particles/CKeyCurve.h"
#include "engine/particles/CMeshShapes.h"
#include "engine/particles/CSharedString.h"

#include <memory>
#include <vector>

namespace NovaParticles
{

class CArchive;
class CEffectFile;
class CEmitterTemplate;
class CReadContext;
class CParticleLibrary;
class CShape;

// The layer curves by meaning.
namespace LayerCurve
{
enum : int
{
    // Emitter time units (50 per second).
    Life = 0,
    // Particles per second.
    Rate = 1,
    Visibility = 2,
    // A particle value that has no further use.
    Spare = 3,
    // Radians per second.
    Spin = 4,
    MeshSpin = 5,
    Velocity = 6,
    SizeX = 7,
    SizeY = 8,
    Weight = 9,
    MotionRandomness = 10,
    WindFactor = 11,
    // The two bounds of the direction's polar angle in 3-D.
    PolarMin = 12,
    PolarMax = 13,
    // Radians per second around the birth point.
    Orbit = 14,
    // Fraction per second toward the birth point.
    Attraction = 15,
    LifeVariation = 16,
    SizeXVariation = 17,
    SizeYVariation = 18,
    RateVariation = 19,
    VelocityVariation = 20,
    SpareVariation = 21,
    WindFactorVariation = 22,
    // A random fraction taken off the visibility.
    VisibilityReduction = 23,
    MotionRandomnessVariation = 24,
    OrbitVariation = 25,
    AttractionVariation = 26,
    WeightVariation = 27,
    SpinVariation = 28,
    MeshSpinVariation = 29,
    SizeXOverLife = 30,
    SizeYOverLife = 31,
    VelocityOverLife = 32,
    SpinOverLife = 33,
    MeshSpinOverLife = 34,
    MotionRandomnessOverLife = 35,
    WindFactorOverLife = 36,
    WeightOverLife = 37,
    // Kept, never evaluated.
    SpareOverLife = 38,
    VisibilityOverLife = 39,
    OrbitOverLife = 40,
    AttractionOverLife = 41,
    Count = 42
};
} // namespace LayerCurve

class CLayerTemplate
{
public:
    // A layer with neutral curves: life 50 (one second), rate 10, visibility 1, size 1, wind factor 1, polar
    // bounds π/2 (the x-y plane), every over-life curve 1, everything else 0; a white opaque colour.
    CLayerTemplate(CEffectFile* file, CParticleLibrary* library, CEmitterTemplate* emitter);
    CLayerTemplate(const CLayerTemplate&) = delete;
    CLayerTemplate& operator=(const CLayerTemplate&) = delete;
    ~CLayerTemplate();

    static float NeutralValue(int curve);

    CEmitterTemplate& AddSubEmitter();
    int GetNumSubEmitters() const { return static_cast<int>(subEmitters.size()); }
    CEmitterTemplate& GetSubEmitter(int index) const { return *subEmitters[static_cast<std::size_t>(index)]; }
    bool IsShapeUsed(const CShape* used) const;
    // The layer record of a file of the context's version, sub-emitters included.
    void Read(CReadContext& context);
    // The layer record of a version; the curves the version lacks are not written.
    void Write(CArchive& archive, int version) const;

    // Whether any of the layer's three rotation angles is not 0.
    bool HasRotation() const { return angles[0] != 0.0f || angles[1] != 0.0f || angles[2] != 0.0f; }

    CParticleLibrary* library;
    CEffectFile* file;
    CEmitterTemplate* emitter;
    CKeyCurve l[LayerCurve::Count];
    // Destination blend ONE instead of inverse source alpha.
    bool additive = true;
    bool flipU = false;
    bool flipV = false;
    // Emits burstCount particles once instead of a rate.
    bool burst = false;
    // Particles never age.
    bool immortal = false;
    bool randomSpinSign = false;
    bool randomOrbitSign = false;
    // Size y follows size x.
    bool sameSize = true;
    bool reverseDrawOrder = false;
    // How far (0 to 1) a particle follows later moves of the emission point.
    float followEmitter = 0.0f;
    std::vector<std::unique_ptr<CEmitterTemplate>> subEmitters;
    CSharedString name;
    // 0 the layer's own angles, 1 the root emitter's rotation, 2 the root emitter's direction frame.
    int orientation = 1;
    // Euler angles (radians) of the layer rotation.
    float angles[3] = {0.0f, 0.0f, 0.0f};
    CMeshShapes meshShapes;
    // Source blend source-alpha instead of ONE.
    bool sourceAlpha = true;
    int burstCount = 1;
    // Quad offset in half-sizes.
    float pivot[2] = {0.0f, 0.0f};
    // 0 the emission direction plus the offset, 1 random, 2 the offset alone.
    int angleMode = 0;
    // Degrees.
    int angleOffset = 0;
    CColorCurve colors;
    // The shape whose frames the layer draws, and the id the file named (kept for writing when it named none).
    CShape* shape = nullptr;
    bool hasShape = false;
    unsigned shapeId = 0;
};

} // namespace NovaParticles
