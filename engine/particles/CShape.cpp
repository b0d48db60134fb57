#include "engine/particles/CShape.h"

#include "engine/particles/IDevice.h"

namespace NovaParticles
{

CShapeFrame::~CShapeFrame() = default;

void CShapeFrame::ReleaseTexture()
{
    texture.reset();
}

CShapeFrame& CShape::AddFrame()
{
    frames.push_back(std::make_unique<CShapeFrame>(this));
    return *frames.back();
}

} // namespace NovaParticles
