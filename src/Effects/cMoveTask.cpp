/*
 * Moves a control along a straight path in steps. start places it on MoveFrom and turns the speed
 * or the time into a velocity. Each process call then advances it by velocity times dt until it
 * sits on MoveTo.
 */
#include "src/Effects/cMoveTask.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

using Animation::lengthSquared;

cMoveTask::cMoveTask(cControl* control) : m_control(control) {}

void cMoveTask::start()
{
    Engine::guard("void cMoveTask::start()", [&] {
        cAnimationTask::start();
        // Example: from (0, 0) to (30, 40) the length is 50; with MoveTime 2 the speed becomes 25
        // and the velocity (15, 20). A path of no length keeps a zero velocity and ends on the
        // first step.
        m_velocity = Vector2(m_moveTo.x - m_moveFrom.x, m_moveTo.y - m_moveFrom.y);
        const Float squared = lengthSquared(m_velocity);
        if (squared > 0)
        {
            const Float length = std::sqrt(squared);
            // A time too short to give a finite speed gives the fastest one: the first step lands.
            if (m_moveTime > 0)
                m_moveSpeed = std::min(length / m_moveTime, std::numeric_limits<Float>::max());
            m_velocity = Vector2(m_velocity.x / length * m_moveSpeed, m_velocity.y / length * m_moveSpeed);
        }
        m_control->setPosition(m_moveFrom);
    });
}

Bool cMoveTask::process(Float dt)
{
    return Engine::guard("bool cMoveTask::process(float dt)", [&]() -> Bool {
        // Each step starts from wherever the control is now, so a position set elsewhere during
        // the move is carried on from.
        const Vector2& position = m_control->getPosition();
        const Vector2 rest(m_moveTo.x - position.x, m_moveTo.y - position.y);
        Vector2 step(m_velocity.x * dt, m_velocity.y * dt);
        // Example: with velocity (15, 20) and dt 0.1 the step is (1.5, 2). When only (0.6, 0.8)
        // remains, its squared length 1 is below 6.25, so the step becomes exactly the rest.
        if (lengthSquared(rest) < lengthSquared(step))
            step = rest;
        m_control->setPosition(Vector2(position.x + step.x, position.y + step.y));
        return m_control->getPosition() == m_moveTo;
    });
}

// Each setter returns this so that calls can be chained before start.
cMoveTask* cMoveTask::setMoveFrom(const Vector2& value)
{
    m_moveFrom = value;
    return this;
}

cMoveTask* cMoveTask::setMoveTo(const Vector2& value)
{
    m_moveTo = value;
    return this;
}

cMoveTask* cMoveTask::setMoveSpeed(const Float& value)
{
    m_moveSpeed = value;
    return this;
}

cMoveTask* cMoveTask::setMoveTime(const Float& value)
{
    m_moveTime = value;
    return this;
}

cMoveTask* cMoveTask::setControl(cControl* control)
{
    m_control = control;
    return this;
}

void cMoveTask::loadXML(iXML* xml_doc)
{
    Engine::guard("void cMoveTask::loadXML(iXML* xml_doc)", [&] {
        Animation::readKey(xml_doc, u"MoveFrom", m_moveFrom);
        Animation::readKey(xml_doc, u"MoveTo", m_moveTo);
        Animation::readKey(xml_doc, u"MoveSpeed", m_moveSpeed);
        Animation::readKey(xml_doc, u"MoveTime", m_moveTime);
    });
}
