#include "engine/particles/CLayerTemplate.h"

#include "engine/particles/CEmitterTemplate.h"

namespace NovaParticles
{

float CLayerTemplate::NeutralValue(int curve)
{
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
    for (int i = 0; i < LayerCurve::Count; ++i)
        l[i].SetConstant(NeutralValue(i));
}

CLayerTemplate::~CLayerTemplate() = default;

CEmitterTemplate& CLayerTemplate::AddSubEmitter()
{
    subEmitters.push_back(std::make_unique<CEmitterTemplate>(file, library, this));
    return *subEmitters.back();
}

bool CLayerTemplate::IsShapeUsed(const CShape* used) const
{
    if (shape != nullptr && shape == used)
        return true;
    for (const auto& sub : subEmitters)
        if (sub->IsShapeUsed(used))
            return true;
    return false;
}

} // namespace NovaParticles
