#pragma once
// A live emitter made from a template: the emitter's current values (its curves read at its own time), its place
// (position, scale, rotation, local matrix), its colour and one layer state per template layer holding the
// particles. Emitters riding on particles or left where they died are children of that particle and are deleted
// with it. The file must outlive its emitters.
#include "engine/particles/CEmitterTemplate.h"
#include "engine/particles/CLayerState.h"

#include <vector>

namespace NovaParticles
{

class CEffectFile;
class CParticleLibrary;
class CShape;
struct CParticle;
struct SQuadBounds;

class CEmitter : public IEmitter
{
public:
    static constexpr float timeScale = 50.0f;

    explicit CEmitter(CEmitterTemplate* emitterTemplate);
    CEmitter(const CEmitter&) = delete;
    CEmitter& operator=(const CEmitter&) = delete;
    // Kills every particle (child emitters with them).
    ~CEmitter() override;

    int Reset() override;
    int RenderLayers(int budget, bool randomSubset) override;
    int Render() override;
    void Prepare(float time, float dt, float x, float y, float z, bool emit) override;
    void PrepareAtLastPoint(float time, float dt) override;
    void MoveParticles(float time, float dt) override;
    bool Is3D() const override;
    const char* GetName() const override { return m_template->GetName(); }
    void SetRotation(const Matrix34* matrix) override;
    // The identity flag is set only when all twelve floats equal the identity bit for bit.
    void SetLocalMatrix(const Matrix34* matrix) override;
    void SetWind(float x, float y, float z) override;
    void GetWind(float& x, float& y, float& z) const override;
    void SetTint(float r, float g, float b, float a) override;
    void GetTint(float& r, float& g, float& b, float& a) const override;
    void SetColorMultiplier(float r, float g, float b, float a) override;
    void GetColorMultiplier(float& r, float& g, float& b, float& a) const override;
    bool HasParticles() const override;
    int GetNumParticles() const override;
    // Whether Render would change a pixel: the colour multiplier's alpha is not 0 and some particle of the emitter
    // or of a child emitter shows (ParticleShows). An emitter whose particles are all dead, passed over or fully
    // transparent draws nothing that can be seen.
    bool HasVisibleParticles() const;
    // Sets the box to one that holds every vertex Render sends for the particles HasVisibleParticles counts (those
    // of child emitters included), in the coordinates of the library's vertex layout; empty when none shows. False
    // when no such box can be told (AddLayerBounds, or a child emitter of another kind).
    bool GetVisibleBounds(SQuadBounds& bounds) const;
    // The list starts with room for 8 and doubles when full.
    void AddDeflector(IDeflector* deflector) override;
    void Move(float x, float y, float z) override;
    void GetPosition(float& x, float& y, float& z) const override;
    void SetScale(float scale) override;
    float GetScale() const override { return m_scale; }
    void SetDirection(float angle) override { m_current[EmitterCurve::Direction] = angle; }
    float GetDirection() const override { return m_current[EmitterCurve::Direction]; }
    void SetBirthCallback(BirthCallback callback, void* userData) override;
    void SetUserValue(int value) override { m_userValue = value; }
    int GetUserValue() const override { return m_userValue; }
    float GetAuxValue() const override { return m_template->auxValue; }
    bool HasImmortalLayer() const override { return m_template->HasImmortalLayer(); }

    void GetPositionVector(float out[3]) const;
    float GetTimeScale() const { return timeScale; }

    CEmitterTemplate* GetTemplate() const { return m_template; }
    CParticleLibrary* GetLibrary() const { return m_library; }
    CEffectFile* GetFile() const { return m_file; }
    // The emitter whose particle carries or left this one; null for a top-level emitter.
    CEmitter* GetParent() const { return m_parent; }
    void SetParent(CEmitter* parent) { m_parent = parent; }
    // The top of the parent chain.
    const CEmitter* GetRoot() const;
    int GetNumLayerStates() const { return static_cast<int>(m_layers.size()); }
    CLayerState& GetLayerState(int index) { return m_layers[static_cast<std::size_t>(index)]; }
    const CLayerState& GetLayerState(int index) const { return m_layers[static_cast<std::size_t>(index)]; }
    // The current value of an emitter curve (EmitterCurve), as the last Prepare read it.
    float GetCurrentValue(int curve) const { return m_current[curve]; }
    const float* GetEmissionPoint() const { return m_emissionPoint; }
    const Matrix34& GetLocalMatrix() const { return m_localMatrix; }
    bool IsLocalMatrixIdentity() const { return m_localIdentity; }
    const float (&GetRotation() const)[3][3] { return m_rotation; }
    const float (&GetDirectionFrame() const)[3][3] { return m_directionFrame; }
    BirthCallback GetBirthCallback() const { return m_birthCallback; }
    void* GetBirthUserData() const { return m_birthUserData; }
    int GetNumDeflectors() const { return static_cast<int>(m_deflectors.size()); }
    int GetDeflectorCapacity() const { return static_cast<int>(m_deflectors.capacity()); }

private:
    // Calls f with every child emitter of every particle of every layer.
    template <class F> void ForEachChild(F f) const;
    void UpdateDirectionFrame();
    // HasVisibleParticles without the multiplier's own test: child emitters are drawn through RenderLayers.
    bool HasVisibleLayers() const;
    // GetVisibleBounds without the multiplier's own test, widening the box it is given.
    bool AddVisibleBounds(SQuadBounds& bounds) const;
    // The steps of Prepare for one layer state: its 3-D orientation, its new particles, the ageing of its particles.
    void UpdateOrientation(CLayerState& state);
    void EmitLayer(CLayerState& state, float time, float dt, bool emit);
    void AgeLayer(CLayerState& state, float time, float dt);
    // One new particle at shape point j, with the layer values v of this emission step.
    void Birth(CLayerState& state, const float* v, float time, int j);
    // Position, direction and angle of a new particle at shape point j.
    void EmissionPoint(int j, float out[7]);
    static void PickMeshShape(const CLayerTemplate& layer, CParticle& particle);
    // A child emitter of the template, placed like this emitter.
    CEmitter* StartChild(CEmitterTemplate* childTemplate);
    // The motion step of one particle through the deflectors.
    void Deflect(CParticle& particle, int index, float time, float dt, const float velocity[3]);

    CEmitterTemplate* m_template;
    float m_tint[4];
    float m_colorMultiplier[4] = {1, 1, 1, 1};
    float m_scale = 1.0f;
    float m_position[3] = {0, 0, 0};
    float m_current[EmitterCurve::Count] = {};
    float m_directionFrame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float m_directionVector[3] = {0, 0, 0};
    float m_emissionPoint[3] = {0, 0, 0};
    bool m_emitAtLastPoint = true;
    float m_wind[3];
    float m_rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CParticleLibrary* m_library;
    CEffectFile* m_file;
    std::vector<IDeflector*> m_deflectors;
    CEmitter* m_parent = nullptr;
    BirthCallback m_birthCallback = nullptr;
    void* m_birthUserData = nullptr;
    int m_userValue = 0;
    Matrix34 m_localMatrix;
    bool m_localIdentity = true;
    std::vector<CLayerState> m_layers;
    // What EmissionPoint needs of the layer being emitted.
    const CLayerTemplate* m_birthLayer = nullptr;
    float m_birthPolar[2] = {0, 0};
};

// How many particles one emission of the template's shape gives (the uniform points, both sides counted).
int NumShapePoints(const CEmitterTemplate& emitterTemplate);
// The frame a particle shows after the seconds of its age, from its start frame.
unsigned ShapeFrameIndex(const CShape& shape, unsigned start, float seconds);

} // namespace NovaParticles
