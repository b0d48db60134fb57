/*
 * Gives a layer template its neutral curve values, owns its sub-emitter templates, and reads and
 * writes the layer record. Read and Write walk the same field order, grouped by the curve-index
 * tables below. Fields that later file versions added are copied or defaulted on read and left out
 * on write. Read recurses into sub-emitter templates through the shared read context, raising and
 * checking its nesting depth.
 */
#include "engine/particles/CLayerTemplate.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitterTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CReadContext.h"
#include "engine/particles/CShape.h"

namespace NovaParticles
{

float CLayerTemplate::NeutralValue(int curve)
{
    // Gives the default for each curve index. For example, Spin (4) gives 0 and SpinOverLife (33)
    // gives 1; every index from SizeXOverLife (30) upward gives 1.
    switch (curve)
    {
    case LayerCurve::Life:
        return 50.0f;
    case LayerCurve::Rate:
        return 10.0f;
    case LayerCurve::Visibility:
    case LayerCurve::SizeX:
    case LayerCurve::SizeY:
    case LayerCurve::WindFactor:
        return 1.0f;
    case LayerCurve::PolarMin:
    case LayerCurve::PolarMax:
        return 1.5707964f;
    default:
        return curve >= LayerCurve::SizeXOverLife ? 1.0f : 0.0f;
    }
}

CLayerTemplate::CLayerTemplate(CEffectFile* file, CParticleLibrary* library, CEmitterTemplate* emitter)
    : library(library), file(file), emitter(emitter)
{
    // Each curve starts as a single constant key, so Evaluate returns the neutral value at any
    // time.
    for (int i = 0; i < LayerCurve::Count; ++i)
        l[i].SetConstant(NeutralValue(i));
}

CLayerTemplate::~CLayerTemplate() = default;

CEmitterTemplate& CLayerTemplate::AddSubEmitter()
{
    // Each sub-emitter is held on the heap, so the returned reference stays valid when the vector
    // later grows. The new template receives this layer as its third argument.
    subEmitters.push_back(std::make_unique<CEmitterTemplate>(file, library, this));
    return *subEmitters.back();
}

bool CLayerTemplate::IsShapeUsed(const CShape* used) const
{
    // An unset shape never matches, even when used is null; otherwise each sub-emitter template is
    // asked in turn.
    if (shape != nullptr && shape == used)
        return true;
    for (const auto& sub : subEmitters)
        if (sub->IsShapeUsed(used))
            return true;
    return false;
}

namespace
{

// These are the bits of the flags word that Write builds and Read decodes.
constexpr unsigned flagBurst = 0x1;
constexpr unsigned flagImmortal = 0x2;
constexpr unsigned flagRandomSpinSign = 0x4;
constexpr unsigned flagRandomOrbitSign = 0x10;
// This bit is stored inverted: a set bit means size y is sized apart from size x.
constexpr unsigned flagDifferentSizes = 0x20;

// The curves in the order the file stores them, by the version from which each group is present.
constexpr int firstCurves[] = {LayerCurve::Life,
                               LayerCurve::SizeX,
                               LayerCurve::Spin,
                               LayerCurve::Velocity,
                               LayerCurve::Rate,
                               LayerCurve::Visibility,
                               LayerCurve::MotionRandomness,
                               LayerCurve::LifeVariation,
                               LayerCurve::SizeXVariation,
                               LayerCurve::RateVariation,
                               LayerCurve::MotionRandomnessVariation,
                               LayerCurve::VelocityVariation,
                               LayerCurve::SizeXOverLife,
                               LayerCurve::MotionRandomnessOverLife,
                               LayerCurve::VelocityOverLife,
                               LayerCurve::SpinOverLife};
// From 0x26000; before, copies of size x, its variation and its life curve.
constexpr int sizeYCurves[] = {LayerCurve::SizeY, LayerCurve::SizeYVariation, LayerCurve::SizeYOverLife};
constexpr int sizeYSources[] = {LayerCurve::SizeX, LayerCurve::SizeXVariation, LayerCurve::SizeXOverLife};
constexpr int secondCurves[] = {LayerCurve::Weight,
                                LayerCurve::WeightOverLife,
                                LayerCurve::WeightVariation,
                                LayerCurve::WindFactor,
                                LayerCurve::WindFactorVariation,
                                LayerCurve::WindFactorOverLife,
                                LayerCurve::VisibilityOverLife};
constexpr int spareCurves[] = {LayerCurve::Spare, LayerCurve::SpareVariation, LayerCurve::SpareOverLife};
constexpr int motionCurves[] = {
    LayerCurve::PolarMin,      LayerCurve::PolarMax,           LayerCurve::Orbit,
    LayerCurve::Attraction,    LayerCurve::OrbitVariation,     LayerCurve::AttractionVariation,
    LayerCurve::OrbitOverLife, LayerCurve::AttractionOverLife, LayerCurve::SpinVariation};
constexpr int meshSpinCurves[] = {LayerCurve::MeshSpin, LayerCurve::MeshSpinVariation, LayerCurve::MeshSpinOverLife};

constexpr int sizeYVersion = 0x26000;
constexpr int visibilityReductionVersion = 0x27000;

} // namespace

void CLayerTemplate::Read(CReadContext& context)
{
    CArchive& archive = context.archive;
    // Fields are read strictly in file order, and any reordering here must be mirrored in Write.
    hasShape = archive.ReadBool32();
    // The id is present only when the flag is set, and the lookup may find nothing. shapeId is
    // kept so that Write can still emit the id.
    shapeId = hasShape ? archive.ReadUInt32() : 0;
    shape = hasShape ? context.file->FindShape(shapeId) : nullptr;
    archive.ReadString(name);
    additive = archive.ReadBool32();
    angleMode = archive.ReadInt32();
    angleOffset = archive.ReadInt32();
    flipU = archive.ReadBool32();
    flipV = archive.ReadBool32();
    const unsigned flags = archive.ReadUInt32();
    burst = (flags & flagBurst) != 0;
    immortal = (flags & flagImmortal) != 0;
    randomSpinSign = (flags & flagRandomSpinSign) != 0;
    randomOrbitSign = (flags & flagRandomOrbitSign) != 0;
    sameSize = (flags & flagDifferentSizes) == 0;
    colors.Read(archive);
    for (int curve : firstCurves)
        l[curve].Read(archive);
    // Older files lack the three size-y curves, so size y takes copies of the size-x curves. This
    // works only because firstCurves has already been read above.
    for (int i = 0; i < 3; ++i)
        if (context.version >= sizeYVersion)
            l[sizeYCurves[i]].Read(archive);
        else
            l[sizeYCurves[i]].CopyFrom(l[sizeYSources[i]]);
    for (int curve : secondCurves)
        l[curve].Read(archive);
    // Without this curve, visibility reduction becomes a constant 0, which is also what
    // NeutralValue gives for it.
    if (context.version >= visibilityReductionVersion)
        l[LayerCurve::VisibilityReduction].Read(archive);
    else
        l[LayerCurve::VisibilityReduction].SetConstant(0.0f);
    followEmitter = archive.ReadFloat();
    reverseDrawOrder = archive.ReadBool32();
    for (int curve : spareCurves)
        l[curve].Read(archive);

    const int subCount = context.ReadCount(128);
    // Clearing first makes a re-read replace the existing sub-emitters rather than append to them;
    // reserve uses the count just read.
    subEmitters.clear();
    subEmitters.reserve(static_cast<std::size_t>(subCount));
    for (int i = 0; i < subCount; ++i)
    {
        // The depth is checked before each sub-emitter is created and raised only for the duration
        // of its Read, so nested reads through the same context see one level deeper.
        if (context.nesting >= CReadContext::maxNesting)
            context.Corrupted();
        CEmitterTemplate& sub = AddSubEmitter();
        ++context.nesting;
        sub.Read(context);
        --context.nesting;
    }

    orientation = archive.ReadInt32();
    for (float& angle : angles)
        angle = archive.ReadFloat();
    for (int curve : motionCurves)
        l[curve].Read(archive);

    const int meshCount = context.ReadCount(16);
    // Every layer points at the file's mesh set. References are resolved by id and may come back
    // null, in which case Write falls back to the stored id.
    meshShapes.meshSet = &context.file->GetMeshSet();
    meshShapes.totalWeight = 0;
    // totalWeight is reset and then summed again from the entries read; for example, weights 3 and
    // 5 give 8.
    meshShapes.entries.resize(static_cast<std::size_t>(meshCount));
    for (CMeshShapeEntry& entry : meshShapes.entries)
    {
        entry.referenceId = archive.ReadUInt32();
        entry.reference = meshShapes.meshSet->FindReference(entry.referenceId);
        entry.weight = archive.ReadInt32();
        entry.scale = archive.ReadFloat();
        entry.randomRotation = archive.ReadBool32();
        // Weights come from the file: their sum wraps around rather than overflow.
        meshShapes.totalWeight =
            static_cast<int>(static_cast<unsigned>(meshShapes.totalWeight) + static_cast<unsigned>(entry.weight));
    }

    sourceAlpha = archive.ReadBool32();
    burstCount = archive.ReadInt32();
    for (int curve : meshSpinCurves)
        l[curve].Read(archive);
    pivot[0] = archive.ReadFloat();
    pivot[1] = archive.ReadFloat();
}

void CLayerTemplate::Write(CArchive& archive, int version) const
{
    // A shape is named if one was resolved or if the file named one that was not found; the
    // resolved shape's id takes priority.
    const bool named = shape != nullptr || hasShape;
    archive.WriteBool32(named);
    if (named)
        archive.WriteUInt32(shape != nullptr ? shape->id : shapeId);
    archive.WriteString(name);
    archive.WriteBool32(additive);
    archive.WriteInt32(angleMode);
    archive.WriteInt32(angleOffset);
    archive.WriteBool32(flipU);
    archive.WriteBool32(flipV);
    unsigned flags = 0;
    flags |= burst ? flagBurst : 0;
    flags |= immortal ? flagImmortal : 0;
    flags |= randomSpinSign ? flagRandomSpinSign : 0;
    flags |= randomOrbitSign ? flagRandomOrbitSign : 0;
    // sameSize is stored inverted, matching Read.
    flags |= sameSize ? 0 : flagDifferentSizes;
    archive.WriteUInt32(flags);
    colors.Write(archive);
    for (int curve : firstCurves)
        l[curve].Write(archive);
    // For versions before 0x26000 the size-y curves are dropped. Reading such a file copies them
    // from size x again, so size-y curves that differ from size x are not kept.
    if (version >= sizeYVersion)
        for (int curve : sizeYCurves)
            l[curve].Write(archive);
    for (int curve : secondCurves)
        l[curve].Write(archive);
    if (version >= visibilityReductionVersion)
        l[LayerCurve::VisibilityReduction].Write(archive);
    archive.WriteFloat(followEmitter);
    archive.WriteBool32(reverseDrawOrder);
    for (int curve : spareCurves)
        l[curve].Write(archive);
    // The count is written as an int, and each sub-emitter then writes its whole record for the
    // same version.
    archive.WriteInt32(static_cast<int>(subEmitters.size()));
    for (const auto& sub : subEmitters)
        sub->Write(archive, version);
    archive.WriteInt32(orientation);
    for (float angle : angles)
        archive.WriteFloat(angle);
    for (int curve : motionCurves)
        l[curve].Write(archive);
    archive.WriteInt32(static_cast<int>(meshShapes.entries.size()));
    for (const CMeshShapeEntry& entry : meshShapes.entries)
    {
        // An unresolved reference keeps the id that was read from the file.
        archive.WriteUInt32(entry.reference != nullptr ? entry.reference->id : entry.referenceId);
        archive.WriteInt32(entry.weight);
        archive.WriteFloat(entry.scale);
        archive.WriteBool32(entry.randomRotation);
    }
    archive.WriteBool32(sourceAlpha);
    archive.WriteInt32(burstCount);
    for (int curve : meshSpinCurves)
        l[curve].Write(archive);
    archive.WriteFloat(pivot[0]);
    archive.WriteFloat(pivot[1]);
}

} // namespace NovaParticles
