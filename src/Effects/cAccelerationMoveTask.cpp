/*
 * Adds a constant acceleration along the move's direction: start fixes the acceleration vector
 * once, and each step raises the velocity by it before the base move takes its own step.
 */
#include "src/Effects/cAccelerationMoveTask.h"

#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

cAccelerationMoveTask::cAccelerationMoveTask(cControl* control) : cMoveTask(control) {}

void cAccelerationMoveTask::start()
{
    Engine::guard("void cAccelerationMoveTask::start()", [&] {
        cMoveTask::start();
        // The direction is scaled to unit length and then by MoveAcceleration: from (0,0) to (3,4)
        // with 2 gives (0.6,0.8) and then (1.2,1.6).
        m_acceleration = Vector2(m_moveTo.x - m_moveFrom.x, m_moveTo.y - m_moveFrom.y);
        const Float squared = Animation::lengthSquared(m_acceleration);
        // A zero-length path skips the division, so the acceleration stays zero and no NaN
        // appears.
        if (squared > 0)
        {
            const Float length = std::sqrt(squared);
            m_acceleration = Vector2(m_acceleration.x / length, m_acceleration.y / length);
        }
        m_acceleration = Vector2(m_acceleration.x * m_moveAcceleration, m_acceleration.y * m_moveAcceleration);
    });
}

Bool cAccelerationMoveTask::process(Float dt)
{
    return Engine::guard("bool cAccelerationMoveTask::process(float dt)", [&]() -> Bool {
        // Velocity grows by acceleration times dt, e.g. 1.2 per second squared over 0.5 s adds
        // 0.6.
        m_velocity = Vector2(m_velocity.x + m_acceleration.x * dt, m_velocity.y + m_acceleration.y * dt);
        return cMoveTask::process(dt);
    });
}

void cAccelerationMoveTask::loadXML(iXML* xml_doc)
{
    Engine::guard("void cAccelerationMoveTask::loadXML(iXML* xml_doc)", [&] {
        cMoveTask::loadXML(xml_doc);
        Animation::readKey(xml_doc, u"MoveAcceleration", m_moveAcceleration);
    });
}

cAccelerationMoveTask* cAccelerationMoveTask::setMoveAcceleration(const Float& value)
{
    m_moveAcceleration = value;
    return this;
}
