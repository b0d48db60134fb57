#pragma once
// The state one live emitter keeps for one layer of its template: the particle list (head newest), the emission
// remainder, the burst flag, the 3-D orientation and the geometry of the shape frame being drawn.
namespace NovaParticles
{

class CEffectFile;
class CEmitter;
class CLayerTemplate;
class CParticleLibrary;
struct CParticle;

class CLayerState
{
public:
    CLayerState(CLayerTemplate* layer, CEmitter* emitter, CParticleLibrary* library, CEffectFile* file);

    // Links the particle in as the newest (the head); it becomes head and tail of an empty list.
    void PushHead(CParticle* particle);
    // Unlinks the particle, deletes its child emitters and returns it to the pool.
    void Kill(CParticle* particle);
    void KillAll();

    CLayerTemplate* layer;
    bool burstDone = false;
    // The layer's angles are not all zero.
    bool rotated = false;
    float remainder = 0.0f;
    float rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int count = 0;
    CParticle* head = nullptr;
    CParticle* tail = nullptr;
    CEmitter* emitter;
    CParticleLibrary* library;
    CEffectFile* file;
    // The current shape frame: texture rectangle (left u, top v, right u, bottom v), size units and pivot.
    float textureRect[4] = {0, 0, 1, 1};
    float sizeUnits[2] = {64, 64};
    float framePivot[2] = {0, 0};
};

} // namespace NovaParticles
