/*
 * Rolls a control along its move. After each step of the move, the angle follows the straight
 * distance from MoveFrom, so it depends only on how far the control is along the path.
 */
#include "src/Effects/cRollingMoveTask.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

cRollingMoveTask::cRollingMoveTask(cControl* control) : cMoveTask(control) {}

void cRollingMoveTask::start()
{
    Engine::guard("void cRollingMoveTask::start()", [&] {
        cMoveTask::start();
        // With radius 10 the circumference is about 62.83. The added 0.001 makes a radius of 0
        // give a tiny circumference rather than 0.
        m_circumference = m_radius * 6.2831855f + 0.001f;
    });
}

Bool cRollingMoveTask::process(Float dt)
{
    return Engine::guard("bool cRollingMoveTask::process(float dt)", [&]() -> Bool {
        const Bool done = cMoveTask::process(dt);
        const Vector2& position = m_control->getPosition();
        const Float distance =
            std::sqrt(Animation::lengthSquared(Vector2(position.x - m_moveFrom.x, position.y - m_moveFrom.y)));
        // A (negative) radius whose circumference comes to nothing does not turn the control.
        if (m_circumference != 0)
            m_control->setAngle(distance / m_circumference * 360 + m_fromAngle);
        return done;
    });
}

void cRollingMoveTask::loadXML(iXML* xml_doc)
{
    Engine::guard("void cRollingMoveTask::loadXML(iXML* xml_doc)", [&] {
        cMoveTask::loadXML(xml_doc);
        Animation::readKey(xml_doc, u"Radius", m_radius);
        Animation::readKey(xml_doc, u"FromAngle", m_fromAngle);
        Animation::readKey(xml_doc, u"Clockwise", m_clockwise);
    });
}

cRollingMoveTask* cRollingMoveTask::setRadius(const Float& value)
{
    m_radius = value;
    return this;
}

cRollingMoveTask* cRollingMoveTask::setClockwise(const Bool& value)
{
    m_clockwise = value;
    return this;
}

cRollingMoveTask* cRollingMoveTask::setFromAngle(const Float& value)
{
    m_fromAngle = value;
    return this;
}
