#pragma once
// What emitter templates and live emitters share. A template answers with its stored values and does nothing for
// the live operations; a live emitter (CEmitter) implements all of it. Times are in seconds; the library measures
// them internally in units of 1/50 s.
#include "engine/particles/Matrix34.h"

namespace NovaParticles
{

class IDeflector;

// Called for every new particle with ten floats (position x, y, z; direction x, y, z; angle; emission point x, y,
// z), which it may change, and the user data.
using BirthCallback = void (*)(float* particle, void* userData);

class IEmitter
{
public:
    // Kills every particle (their child emitters with them) and re-arms the bursts; returns 0.
    virtual int Reset() = 0;
    // Draws the layers; budget −1 draws every particle. Returns the particles drawn.
    virtual int RenderLayers(int budget, bool randomSubset) = 0;
    // RenderLayers (−1, false), or 0 when the colour multiplier's alpha is 0.
    virtual int Render() = 0;
    // Advances to time (seconds since the emitter started) with (x, y, z) as the emission point.
    virtual void Prepare(float time, float dt, float x, float y, float z, bool emit) = 0;
    // Prepare at the stored emission point.
    virtual void PrepareAtLastPoint(float time, float dt) = 0;
    virtual void MoveParticles(float time, float dt) = 0;
    virtual bool Is3D() const = 0;
    // Null for a template without a name.
    virtual const char* GetName() const = 0;
    // Keeps the 3×3 part as the rotation and passes the matrix on to every child emitter.
    virtual void SetRotation(const Matrix34* matrix) = 0;
    virtual void SetLocalMatrix(const Matrix34* matrix) = 0;
    virtual void SetWind(float x, float y, float z) = 0;
    virtual void GetWind(float& x, float& y, float& z) const = 0;
    virtual void SetTint(float r, float g, float b, float a) = 0;
    virtual void GetTint(float& r, float& g, float& b, float& a) const = 0;
    virtual void SetColorMultiplier(float r, float g, float b, float a) = 0;
    virtual void GetColorMultiplier(float& r, float& g, float& b, float& a) const = 0;
    // Some layer's list is not empty (a dead particle stays listed while a child emitter of it lives).
    virtual bool HasParticles() const = 0;
    // The particles of every layer, with those of the child emitters of layers that have sub-emitters.
    virtual int GetNumParticles() const = 0;
    virtual void AddDeflector(IDeflector* deflector) = 0;
    // Sets the position and passes it on to every child emitter.
    virtual void Move(float x, float y, float z) = 0;
    virtual void GetPosition(float& x, float& y, float& z) const = 0;
    // Sets the scale and passes it on to every child emitter.
    virtual void SetScale(float scale) = 0;
    virtual float GetScale() const = 0;
    // Sets the current direction (radians); the next Prepare replaces it from the direction curve.
    virtual void SetDirection(float angle) = 0;
    virtual float GetDirection() const = 0;
    virtual void SetBirthCallback(BirthCallback callback, void* userData) = 0;
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() const = 0;
    virtual float GetAuxValue() const = 0;
    virtual bool HasImmortalLayer() const = 0;
    virtual ~IEmitter() = default;
};

// A client's obstacle. The library only calls Test, from the motion step of emitters it was added to; nothing in
// this system makes one.
class IDeflector
{
public:
    // Non-zero on a hit, with the hit time and the position, velocity and direction after it.
    virtual int Test(float time, float* position, float* velocity, float* direction, float remaining, float sizeX,
                     float particleValue, int particleIndex, float& hitTime, int reserved) = 0;

protected:
    ~IDeflector() = default;
};

} // namespace NovaParticles
