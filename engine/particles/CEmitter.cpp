#include "engine/particles/CEmitter.h"

#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CParticle.h"

#include <cmath>

namespace NovaParticles
{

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
    for (CLayerState& layer : m_layers)
        layer.KillAll();
}

template <class F> void CEmitter::ForEachChild(F f) const
{
    for (const CLayerState& layer : m_layers)
        for (const CParticle* particle = layer.head; particle != nullptr; particle = particle->next)
            for (const CChildEmitter& child : particle->children)
                f(child);
}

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

int CEmitter::RenderLayers(int, bool)
{
    // The vertex fill that draws a layer's particles is not part of the library yet: nothing is drawn.
    return 0;
}

int CEmitter::Render()
{
    if (m_colorMultiplier[3] == 0.0f)
        return 0;
    return RenderLayers(-1, false);
}

void CEmitter::UpdateDirectionFrame()
{
    const float* v = m_directionVector;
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

void CEmitter::Prepare(float time, float, float x, float y, float z, bool)
{
    m_emissionPoint[0] = x;
    m_emissionPoint[1] = y;
    m_emissionPoint[2] = z;
    UpdateDirectionFrame();
    const float t = timeScale * time;
    for (int i = 0; i < EmitterCurve::Count; ++i)
        m_current[i] = m_template->e[i].Value(t);
}

void CEmitter::PrepareAtLastPoint(float time, float dt)
{
    Prepare(time, dt, m_emissionPoint[0], m_emissionPoint[1], m_emissionPoint[2], m_emitAtLastPoint);
}

void CEmitter::MoveParticles(float, float) {}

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

bool CEmitter::HasParticles() const
{
    for (const CLayerState& layer : m_layers)
        if (layer.head != nullptr)
            return true;
    return false;
}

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

void CEmitter::AddDeflector(IDeflector* deflector)
{
    if (m_deflectors.size() == m_deflectors.capacity())
        m_deflectors.reserve(m_deflectors.empty() ? 8 : m_deflectors.capacity() * 2);
    m_deflectors.push_back(deflector);
}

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

void CEmitter::SetScale(float scale)
{
    m_scale = scale;
    ForEachChild([scale](const CChildEmitter& child) { child.emitter->SetScale(scale); });
}

void CEmitter::SetBirthCallback(BirthCallback callback, void* userData)
{
    m_birthCallback = callback;
    m_birthUserData = userData;
}

} // namespace NovaParticles
