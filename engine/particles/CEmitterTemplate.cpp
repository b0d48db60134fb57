/*
 * Builds, reads and writes emitter templates. The constructor sets each curve to a neutral
 * constant, Read fills curves, wind, layers and shape settings from a file record in a fixed
 * order, and Write emits that same order for a chosen version. Layers are owned through unique
 * pointers and made by AddLayer, which gives each one this template as its owner so GetRoot can
 * climb from sub-emitter templates upward. Read and Write must stay in step field by field,
 * including the version branches at shapeHeightVersion.
 */
#include "engine/particles/CEmitterTemplate.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CReadContext.h"

namespace NovaParticles
{

float CEmitterTemplate::NeutralValue(int curve)
{
    // Offset and size curves (tint blend, direction, spread, shape angle, width, height) are
    // neutral at 0; every other curve is a multiplier or scale, neutral at 1.
    switch (curve)
    {
    case EmitterCurve::TintBlend:
    case EmitterCurve::Direction:
    case EmitterCurve::Spread:
    case EmitterCurve::ShapeAngle:
    case EmitterCurve::ShapeWidth:
    case EmitterCurve::ShapeHeight:
        return 0.0f;
    default:
        return 1.0f;
    }
}

CEmitterTemplate::CEmitterTemplate(CEffectFile* file, CParticleLibrary* library, CLayerTemplate* ownerLayer)
    : ownerLayer(ownerLayer), file(file), library(library)
{
    // Each curve starts as a constant, so a template that is never read still has a defined value
    // on all twenty curves.
    for (int i = 0; i < EmitterCurve::Count; ++i)
        e[i].SetConstant(NeutralValue(i));
}

CEmitterTemplate::~CEmitterTemplate() = default;

CLayerTemplate& CEmitterTemplate::AddLayer()
{
    // This template becomes the layer's owner, which GetRoot later follows upward; the returned
    // reference outlives later pushes because the layer lives on the heap.
    layers.push_back(std::make_unique<CLayerTemplate>(file, library, this));
    return *layers.back();
}

bool CEmitterTemplate::IsShapeUsed(const CShape* shape) const
{
    for (const auto& layer : layers)
        if (layer->IsShapeUsed(shape))
            return true;
    return false;
}

const CEmitterTemplate* CEmitterTemplate::GetRoot() const
{
    const CEmitterTemplate* root = this;
    // Each step climbs one sub-emitter level; it stops at a template with no owner layer, or whose
    // owner layer has no emitter.
    while (root->ownerLayer != nullptr && root->ownerLayer->emitter != nullptr)
        root = root->ownerLayer->emitter;
    return root;
}

// The z argument is dropped and z is forced to 0, matching what Read sets.
void CEmitterTemplate::SetWind(float x, float y, float)
{
    wind[0] = x;
    wind[1] = y;
    wind[2] = 0.0f;
}

void CEmitterTemplate::GetWind(float& x, float& y, float& z) const
{
    x = wind[0];
    y = wind[1];
    z = wind[2];
}

void CEmitterTemplate::SetTint(float r, float g, float b, float a)
{
    tint[0] = r;
    tint[1] = g;
    tint[2] = b;
    tint[3] = a;
}

void CEmitterTemplate::GetTint(float& r, float& g, float& b, float& a) const
{
    r = tint[0];
    g = tint[1];
    b = tint[2];
    a = tint[3];
}

bool CEmitterTemplate::HasImmortalLayer() const
{
    for (const auto& layer : layers)
        if (layer->immortal)
            return true;
    return false;
}

namespace
{

// The curves in the order the file stores them.
constexpr int leadingCurves[] = {EmitterCurve::LifeMultiplier,
                                 EmitterCurve::SizeMultiplier,
                                 EmitterCurve::RateMultiplier,
                                 EmitterCurve::SpinMultiplier,
                                 EmitterCurve::VelocityMultiplier,
                                 EmitterCurve::VisibilityMultiplier,
                                 EmitterCurve::MotionRandomnessMultiplier,
                                 EmitterCurve::Direction,
                                 EmitterCurve::Spread,
                                 EmitterCurve::WeightMultiplier,
                                 EmitterCurve::ParticleScale,
                                 EmitterCurve::ShapeAngle};
constexpr int middleCurves[] = {EmitterCurve::TintBlend, EmitterCurve::WindFactorMultiplier};
constexpr int trailingCurves[] = {EmitterCurve::OrbitMultiplier, EmitterCurve::AttractionMultiplier,
                                  EmitterCurve::MeshSpinMultiplier};

// From this version on the shape has its own height curve and the template its own row count.
constexpr int shapeHeightVersion = 0x25000;

constexpr unsigned flag3D = 0x1;
constexpr unsigned flagNoStoredFlag = 0x2;

// The smallest layer record (the oldest version, every list empty, one-byte name).
constexpr int smallestLayer = 256;

} // namespace

void CEmitterTemplate::Read(CReadContext& context)
{
    CArchive& archive = context.archive;
    for (int curve : leadingCurves)
        e[curve].Read(archive);
    e[EmitterCurve::ShapeWidth].Read(archive);
    if (context.version >= shapeHeightVersion)
        e[EmitterCurve::ShapeHeight].Read(archive);
    else
    {
        // Older files store half the width and no height: a stored 3 gives width 6 and height 6.
        e[EmitterCurve::ShapeWidth].ScaleValues(2.0f);
        e[EmitterCurve::ShapeHeight].CopyFrom(e[EmitterCurve::ShapeWidth]);
    }
    for (int curve : middleCurves)
        e[curve].Read(archive);
    wind[0] = archive.ReadFloat();
    wind[1] = archive.ReadFloat();
    wind[2] = 0.0f;
    e[EmitterCurve::SpareMultiplier].Read(archive);

    const int layerCount = context.ReadCount(smallestLayer);
    // Clearing first makes reading into a used template replace its layers instead of appending to
    // them.
    layers.clear();
    layers.reserve(static_cast<std::size_t>(layerCount));
    for (int i = 0; i < layerCount; ++i)
        AddLayer().Read(context);

    // The name and the shape settings come after the layers in the record, so they must be read in
    // this position.
    archive.ReadString(name);
    for (float& channel : tint)
        channel = archive.ReadFloat();
    uniform = archive.ReadBool32();
    columns = archive.ReadInt32();
    // Older files keep one count, used for both columns and rows.
    rows = context.version >= shapeHeightVersion ? archive.ReadInt32() : columns;
    emitFront = archive.ReadBool32();
    emitBack = archive.ReadBool32();
    shapeType = archive.ReadInt32();
    const unsigned flags = archive.ReadUInt32();
    is3D = (flags & flag3D) != 0;
    // Bit 0x2 set means false; Write sets it only when storedFlag is false, so the value survives
    // a round trip.
    storedFlag = (flags & flagNoStoredFlag) == 0;
    for (int curve : trailingCurves)
        e[curve].Read(archive);
    subEmitterRole = archive.ReadInt32();
    auxValue = archive.ReadFloat();
}

void CEmitterTemplate::Write(CArchive& archive, int version) const
{
    for (int curve : leadingCurves)
        e[curve].Write(archive);
    if (version >= shapeHeightVersion)
    {
        e[EmitterCurve::ShapeWidth].Write(archive);
        e[EmitterCurve::ShapeHeight].Write(archive);
    }
    else
    {
        // A copy is halved so the template itself is unchanged: width 6 is written as 3, which
        // Read doubles back to 6, while height is lost and returns equal to width.
        CKeyCurve half = e[EmitterCurve::ShapeWidth];
        half.ScaleValues(0.5f);
        half.Write(archive);
    }
    for (int curve : middleCurves)
        e[curve].Write(archive);
    // Only x and y are stored; Read rebuilds z as 0.
    archive.WriteFloat(wind[0]);
    archive.WriteFloat(wind[1]);
    e[EmitterCurve::SpareMultiplier].Write(archive);
    // The count goes before the layer records, as Read expects.
    archive.WriteInt32(static_cast<int>(layers.size()));
    for (const auto& layer : layers)
        layer->Write(archive, version);
    archive.WriteString(name);
    for (float channel : tint)
        archive.WriteFloat(channel);
    archive.WriteBool32(uniform);
    archive.WriteInt32(columns);
    // Older versions omit rows, and readers take columns for it.
    if (version >= shapeHeightVersion)
        archive.WriteInt32(rows);
    archive.WriteBool32(emitFront);
    archive.WriteBool32(emitBack);
    archive.WriteInt32(shapeType);
    // Both flags are packed into one word, with the bit for storedFlag inverted as Read decodes
    // it.
    archive.WriteUInt32((is3D ? flag3D : 0) | (storedFlag ? 0 : flagNoStoredFlag));
    for (int curve : trailingCurves)
        e[curve].Write(archive);
    archive.WriteInt32(subEmitterRole);
    archive.WriteFloat(auxValue);
}

} // namespace NovaParticles
