#pragma once
// One particle, taken from the process-wide pool (CParticlePool) and linked into its layer state's list: the head
// is the newest particle, next links lead toward older ones. Times are emitter time units (50 per second).
#include <vector>

namespace NovaParticles
{

class CLayerState;
class CMeshReference;
class IEmitter;

// A child emitter a particle carries (a riding sub-emitter) or left where it died, with its start time in
// seconds of the parent emitter's clock.
struct CChildEmitter
{
    float startTime = 0;
    IEmitter* emitter = nullptr;
};

// The fields are grouped by the pass that reads them, one cache line each (the pool aligns particles to lines):
// what a quad is built from; what the motion step reads and writes; what the ageing reads; then what only some
// layers use (child emitters exist only on layers with sub-emitters, and their passes look at them only there).
// A frame of many particles is bound by memory, so each pass should touch as few lines as it can.
struct alignas(64) CParticle
{
    // The quad.
    CParticle* prev = nullptr;
    float position[3] = {};
    float angle = 0;
    float sizeX = 0;
    float sizeY = 0;
    float visibility = 0;
    float color[4] = {1, 1, 1, 1};
    float tintBlend = 0;
    bool alive = false;
    bool colorFixed = false;
    int frame = 0;

    // The motion step.
    CParticle* next = nullptr;
    // Scaled by the speed to give the velocity.
    float direction[3] = {};
    float speed = 0;
    float windFactor = 0;
    float scale = 1;
    float motionRandomness = 0;
    float orbit = 0;
    float attraction = 0;
    float spin = 0;
    float meshSpin = 0;
    float meshAngle = 0;
    CLayerState* layer = nullptr;

    // The ageing.
    float birthTime = 0;
    float lifetime = 0;
    float baseSpeed = 0;
    float baseSpin = 0;
    float baseMeshSpin = 0;
    float baseMotionRandomness = 0;
    float baseSizeX = 0;
    float baseSizeY = 0;
    float baseWeight = 0;
    float baseWindFactor = 0;
    float baseOrbit = 0;
    float baseAttraction = 0;
    float baseVisibility = 0;
    int startFrame = 0;
    float noisePhase = 0;
    // Handed to deflectors; never set by the library.
    float deflectorValue = 0;

    std::vector<CChildEmitter> children;
    float tint[4] = {};
    // From the emission point at birth.
    float offset[3] = {};
    // The emission point at birth.
    float birthPoint[3] = {};

    float baseSpare = 0;
    CMeshReference* mesh = nullptr;
    float meshAxis[3] = {0, 0, 1};
    float meshScale = 1;
};

} // namespace NovaParticles
