#pragma once
// One emitter of an effect file as the file stores it: 20 key curves (e0 to e19, read at the emitter's time), the
// emission shape and the particle layers. A template belongs to its file, or to a layer when it is a sub-emitter;
// live emitters (CEmitter) are made from it. As an IEmitter it answers with its stored values.
#include "engine/particles/CKeyCurve.h"
#include "engine/particles/CSharedString.h"
#include "engine/particles/IEmitter.h"

#include <memory>
#include <vector>

namespace NovaParticles
{

class CArchive;
class CEffectFile;
class CLayerTemplate;
class CReadContext;
class CParticleLibrary;
class CShape;

// The emitter curves by meaning; each sets one current value of a live emitter.
namespace EmitterCurve
{
enum : int
{
    LifeMultiplier = 0,
    RateMultiplier = 1,
    VisibilityMultiplier = 2,
    SpinMultiplier = 3,
    MeshSpinMultiplier = 4,
    VelocityMultiplier = 5,
    WeightMultiplier = 6,
    // Multiplies a particle value that has no further use.
    SpareMultiplier = 7,
    // Scale given to new particles.
    ParticleScale = 8,
    // Tint blend given to new particles.
    TintBlend = 9,
    SizeMultiplier = 10,
    MotionRandomnessMultiplier = 11,
    // Emission direction and its spread (radians).
    Direction = 12,
    Spread = 13,
    // The emission shape's angle (radians), width and height.
    ShapeAngle = 14,
    ShapeWidth = 15,
    ShapeHeight = 16,
    WindFactorMultiplier = 17,
    // Rotation around the birth point.
    OrbitMultiplier = 18,
    AttractionMultiplier = 19,
    Count = 20
};
} // namespace EmitterCurve

// The emission shapes.
namespace ShapeType
{
enum : int
{
    Point = 0,
    Line = 1,
    EllipseOutline = 2,
    EllipseArea = 3,
    Rectangle = 4
};
} // namespace ShapeType

class CEmitterTemplate : public IEmitter
{
public:
    // A template with neutral curves: multipliers 1, scale 1, tint blend, direction, spread, shape angle and shape
    // size 0. ownerLayer is the layer of a sub-emitter, null for a top-level emitter.
    CEmitterTemplate(CEffectFile* file, CParticleLibrary* library, CLayerTemplate* ownerLayer);
    CEmitterTemplate(const CEmitterTemplate&) = delete;
    CEmitterTemplate& operator=(const CEmitterTemplate&) = delete;
    ~CEmitterTemplate() override;

    // The neutral value of each emitter curve.
    static float NeutralValue(int curve);

    // The emitter record of a file of the context's version, its layers and sub-emitters included. Sub-emitters
    // nested deeper than CReadContext::maxNesting are refused as damage.
    void Read(CReadContext& context);
    // The emitter record of a version. Files below 0x25000 keep half the shape width and no height (readers double
    // the width and take it for the height too), so the width is written halved there.
    void Write(CArchive& archive, int version) const;

    CLayerTemplate& AddLayer();
    int GetNumLayers() const { return static_cast<int>(layers.size()); }
    CLayerTemplate& GetLayer(int index) const { return *layers[static_cast<std::size_t>(index)]; }
    // Whether a layer of this template or of any sub-emitter below it draws the shape.
    bool IsShapeUsed(const CShape* shape) const;
    // The top-level template above this one (itself for a top-level template).
    const CEmitterTemplate* GetRoot() const;
    CEffectFile* GetFile() const { return file; }
    CParticleLibrary* GetLibrary() const { return library; }
    CLayerTemplate* GetOwnerLayer() const { return ownerLayer; }

    // IEmitter: the stored values; the live operations do nothing.
    int Reset() override { return 0; }
    int RenderLayers(int, bool) override { return 0; }
    int Render() override { return 0; }
    void Prepare(float, float, float, float, float, bool) override {}
    void PrepareAtLastPoint(float, float) override {}
    void MoveParticles(float, float) override {}
    bool Is3D() const override { return GetRoot()->is3D; }
    const char* GetName() const override { return name.GetCString(); }
    void SetRotation(const Matrix34*) override {}
    void SetLocalMatrix(const Matrix34*) override {}
    void SetWind(float x, float y, float z) override;
    void GetWind(float& x, float& y, float& z) const override;
    void SetTint(float r, float g, float b, float a) override;
    void GetTint(float& r, float& g, float& b, float& a) const override;
    void SetColorMultiplier(float, float, float, float) override {}
    void GetColorMultiplier(float&, float&, float&, float&) const override {}
    bool HasParticles() const override { return false; }
    int GetNumParticles() const override { return 0; }
    void AddDeflector(IDeflector*) override {}
    void Move(float, float, float) override {}
    void GetPosition(float&, float&, float&) const override {}
    void SetScale(float) override {}
    float GetScale() const override { return 1.0f; }
    void SetDirection(float) override {}
    float GetDirection() const override { return 0.0f; }
    void SetBirthCallback(BirthCallback, void*) override {}
    void SetUserValue(int value) override { userValue = value; }
    int GetUserValue() const override { return userValue; }
    float GetAuxValue() const override { return auxValue; }
    bool HasImmortalLayer() const override;

    CLayerTemplate* ownerLayer;
    CEffectFile* file;
    CParticleLibrary* library;
    float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    CKeyCurve e[EmitterCurve::Count];
    CSharedString name;
    // Particles of a line or an ellipse leave to both sides only when both flags are set.
    bool emitFront = false;
    bool emitBack = false;
    // Points spread evenly over the shape instead of at random: columns along it, rows across it.
    bool uniform = false;
    int columns = 1;
    int rows = 1;
    // z is always 0.
    float wind[3] = {0.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<CLayerTemplate>> layers;
    int shapeType = ShapeType::Point;
    // For a sub-emitter: 0 rides on its particle while it lives, 1 starts where a particle dies.
    int subEmitterRole = 0;
    // Only reported (GetAuxValue).
    float auxValue = 100.0f;
    bool is3D = false;
    // Stored by the file (bit 1 of the template flags, inverted); it has no behaviour.
    bool storedFlag = true;
    int userValue = 0;
};

} // namespace NovaParticles
