#pragma once
// Carries a copy of a control, and optionally a copy of a particle effect riding on it, from where the control
// stands to a target along a bowed path: the straight line plus an offset that grows from nothing to arcOffset
// half-way and shrinks back (scaled by the sine of pi times the progress), at a constant speed along the line.
// Made under its parent with new and left alone: it calls onArrive once on arrival, may linger while its particle
// effect burns at the target, and then discards itself; one that carries a particle effect and no linger time goes
// once that effect has finished.
#include "engine/Ui/cControl.h"

#include <cstdint>

namespace Engine
{
class cNovaEffect;
}

class cArcMoveEffect : public cControl
{
public:
    using fArrive = void (*)(cArcMoveEffect* effect, void* data);

    struct sParams
    {
        // The control the effect becomes a copy of (look, size, position, depth, flags); required.
        cControl* control = nullptr;
        // The particle effect to carry, copied; its position is an offset from the effect's.
        Engine::cNovaEffect* nova = nullptr;
        // Seconds the effect stays at the target after arrival when it carries a particle effect.
        Float lingerTime = 0;
        Vector2 target;
        // When not 0, the depth set on every step of the flight.
        Float deep = 0;
        // Units per second along the straight line; 0 or less arrives at once.
        Float speed = 200.0f;
        fArrive onArrive = nullptr;
        void* data = nullptr;
        // Animation position added per second while flying, when animate is set.
        Bool animate = false;
        Float animSpeed = 0;
        // Seconds before the flight starts; the effect stands at its start meanwhile.
        Float startDelay = 0;
        Vector2 arcOffset;
    };

    // Builds the effect under the parent and starts it at once; the caller keeps no pointer. The record's control
    // and particle effect are only copied: the caller may discard them right after.
    cArcMoveEffect(const sParams& params, cView* parent);
    cArcMoveEffect(const cArcMoveEffect&) = delete;
    ~cArcMoveEffect() noexcept(false) override = default;

    // Start delay, flight or arrival, the control's own step, then the end: disabled and discarded at once, after
    // the linger time, or (with a particle effect and no linger time) once that effect has finished.
    void process() override;

    const sParams& getParams() const { return params; }
    Float getDuration() const { return duration; }
    Float getElapsed() const { return elapsed; }
    const Vector2& getStartPosition() const { return startPosition; }
    Engine::cNovaEffect* getNovaCopy() const;

private:
    static const cControl& carried(const sParams& params);
    // Whether the carried particle copy has played out (or is gone).
    Bool particleFinished() const;
    void end();

    sParams params;
    Vector2 startPosition;
    Float elapsed = 0;
    Float duration = 0;
    Engine::cNovaEffect* novaCopy = nullptr;
    std::uint64_t m_novaSerial = 0;
    Float lingerLimit = 0;
    Float lingered = 0;
};
