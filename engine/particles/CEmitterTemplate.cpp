#include "engine/particles/CEmitterTemplate.h"

#include "engine/particles/CLayerTemplate.h"

namespace NovaParticles
{

float CEmitterTemplate::NeutralValue(int curve)
{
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
    for (int i = 0; i < EmitterCurve::Count; ++i)
        e[i].SetConstant(NeutralValue(i));
}

CEmitterTemplate::~CEmitterTemplate() = default;

CLayerTemplate& CEmitterTemplate::AddLayer()
{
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
    while (root->ownerLayer != nullptr && root->ownerLayer->emitter != nullptr)
        root = root->ownerLayer->emitter;
    return root;
}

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

} // namespace NovaParticles
