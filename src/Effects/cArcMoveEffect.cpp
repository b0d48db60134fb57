/*
 * Flies a copy of a control to a target along a sine-bowed path. The constructor copies the
 * control and the particle effect, fixes the flight time as distance over speed and registers
 * itself for per-frame processing; process then counts down the start delay, moves the copy, calls
 * onArrive on arrival and finally ends it. The particle copy is a child reached only through its
 * serial, so a copy deleted elsewhere reads as finished.
 */
#include "src/Effects/cArcMoveEffect.h"

#include "engine/Ui/UI.h"
#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

namespace
{

constexpr Float pi = 3.1415927f;

} // namespace

const cControl& cArcMoveEffect::carried(const sParams& params)
{
    // A null control throws before the cControl base is copied from it.
    if (params.control == nullptr)
        throw Engine::cTrace("cArcMoveEffect: no control to carry");
    return *params.control;
}

cArcMoveEffect::cArcMoveEffect(const sParams& _params, cView* parent) : cControl(carried(_params)), params(_params)
{
    Engine::guard("cArcMoveEffect::cArcMoveEffect(const cArcMoveEffect::sParams& _params, cView* _parent)", [&] {
        setParent(parent);
        if (params.nova != nullptr)
        {
            novaCopy = new Engine::cNovaEffect(*params.nova);
            m_novaSerial = novaCopy->getSerial();
            // The prototype's position is the particles' offset from the effect.
            const Vector2& offset = params.nova->getPosition();
            novaCopy->setPosition(Vector2(getPosition().x + offset.x, getPosition().y + offset.y));
            novaCopy->setParent(this);
            novaCopy->play(false, 0, nullptr, nullptr);
            novaCopy->show();
            // Linger timing is set only when a particle effect is carried; otherwise lingerLimit
            // stays 0.
            lingerLimit = params.lingerTime;
            lingered = params.lingerTime;
        }
        elapsed = 0;
        startPosition = getPosition();
        const Vector2 path(params.target.x - startPosition.x, params.target.y - startPosition.y);
        // No speed, or a flight too long to measure, arrives at once: the duration is never infinite or NaN.
        duration = 0;
        if (params.speed > 0)
        {
            // A path of (300,400) at speed 200 takes 500/200 = 2.5 seconds.
            const Float time = std::sqrt(Animation::lengthSquared(path)) / params.speed;
            if (std::isfinite(time))
                duration = time;
        }
        UI::insertProcess(this);
        if (isVisible())
            cControl::showed();
    });
}

Engine::cNovaEffect* cArcMoveEffect::getNovaCopy() const
{
    return novaCopy != nullptr && isAlive(novaCopy, m_novaSerial) ? novaCopy : nullptr;
}

Bool cArcMoveEffect::particleFinished() const
{
    const Engine::cNovaEffect* copy = getNovaCopy();
    return copy == nullptr || !copy->isStarted();
}

void cArcMoveEffect::end()
{
    cView::disable();
    discard(this);
}

void cArcMoveEffect::process()
{
    Engine::guard("void cArcMoveEffect::process()", [&] {
        const Float dt = Animation::frameTime();
        if (params.startDelay > 0)
        {
            // The delay takes the whole frame, so the flight starts moving on the next frame.
            params.startDelay -= dt;
            return;
        }
        const auto serial = getSerial();
        if (elapsed < duration)
            elapsed += dt;
        // elapsed passes the duration on the arrival frame and is clamped to it here, so this
        // branch, and onArrive, run only once.
        if (elapsed > duration)
        {
            elapsed = duration;
            // lingered restarts at 0 so the linger time is counted from arrival.
            lingered = 0;
            setPosition(params.target);
            if (params.deep != 0)
                setDeep(params.deep);
            if (params.onArrive != nullptr)
            {
                params.onArrive(this, params.data);
                // onArrive may discard or delete the effect; the serial check stops the step if it
                // did.
                if (!isAlive(this, serial))
                    return;
            }
            if (params.animate)
                addAnimPosition(params.animSpeed * dt);
        }
        else if (elapsed < duration)
        {
            // At progress 0.5 the position is the midpoint plus the whole arcOffset, since
            // sin(pi/2) is 1; at 0 and 1 the offset is nothing.
            const Float progress = elapsed / duration;
            const Float bow = std::sin(pi * progress);
            const Vector2 path(params.target.x - startPosition.x, params.target.y - startPosition.y);
            setPosition(Vector2(startPosition.x + path.x * progress + params.arcOffset.x * bow,
                                startPosition.y + path.y * progress + params.arcOffset.y * bow));
            if (params.deep != 0)
                setDeep(params.deep);
            if (params.animate)
                addAnimPosition(params.animSpeed * dt);
        }
        cControl::process();
        // The base step may also have deleted the effect.
        if (!isAlive(this, serial) || elapsed != duration)
            return;
        // The flight is over (an elapsed time landing exactly on the duration counts without the arrival step).
        if (m_novaSerial == 0)
        {
            end();
            return;
        }
        if (lingerLimit > lingered)
        {
            // With lingerTime 1.5 the effect ends on the first frame that brings lingered to 1.5
            // or more after arrival.
            lingered += dt;
            if (lingered >= lingerLimit)
                end();
            return;
        }
        // No time to linger: the effect goes once its particles have burnt out, so none is left behind per match.
        if (particleFinished())
            end();
    });
}
