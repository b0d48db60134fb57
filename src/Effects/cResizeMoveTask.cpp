/*
 * Swells a control along its move. start keeps the control's size and the scale range. Each
 * process call first moves the control, then sets its size from how far it now is from MoveFrom.
 */
#include "src/Effects/cResizeMoveTask.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "engine/core/MathUtils.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

cResizeMoveTask::cResizeMoveTask(cControl* control) : cMoveTask(control) {}

void cResizeMoveTask::start()
{
    Engine::guard("void cResizeMoveTask::start()", [&] {
        cMoveTask::start();
        m_baseSize = m_control->getSize();
        // The range is fixed at start, while MinScale is read again on every step.
        m_scaleRange = m_maxScale - m_minScale;
    });
}

Bool cResizeMoveTask::process(Float dt)
{
    return Engine::guard("bool cResizeMoveTask::process(float dt)", [&]() -> Bool {
        const Bool done = cMoveTask::process(dt);
        const Vector2& position = m_control->getPosition();
        const Float covered = Animation::lengthSquared(Vector2(position.x - m_moveFrom.x, position.y - m_moveFrom.y));
        const Float path = Animation::lengthSquared(Vector2(m_moveTo.x - m_moveFrom.x, m_moveTo.y - m_moveFrom.y));
        Float part = 0;
        if (covered > 0 && path > 0)
        {
            // A path too short for the ratio to stay finite ends in its first step anyway; its swell is left out.
            const Float ratio = covered / path;
            if (std::isfinite(ratio))
                part = ratio * invSqrt(ratio);
        }
        const Float scale = m_minScale + m_scaleRange * std::sin(3.14159274f * part);
        m_control->setSize(Vector2(m_baseSize.x * scale, m_baseSize.y * scale));
        return done;
    });
}

void cResizeMoveTask::loadXML(iXML* xml_doc)
{
    Engine::guard("void cResizeMoveTask::loadXML(iXML* xml_doc)", [&] {
        cMoveTask::loadXML(xml_doc);
        Animation::readKey(xml_doc, u"MaxScale", m_maxScale);
        Animation::readKey(xml_doc, u"MinScale", m_minScale);
    });
}

cResizeMoveTask* cResizeMoveTask::setMaxScale(const Float& value)
{
    m_maxScale = value;
    return this;
}

cResizeMoveTask* cResizeMoveTask::setMinScale(const Float& value)
{
    m_minScale = value;
    return this;
}
