/*
 * Animates a control's vertical offset as a thrown body. start records where the control stands
 * and lifts it by From. Each process step computes the height from the time since start, and
 * finish puts the control back where it stood. Heights count upwards while y counts downwards, so
 * each height is subtracted from the recorded y.
 */
#include "src/Effects/cUpDownTask.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

cUpDownTask::cUpDownTask(cControl* control) : m_control(control) {}

void cUpDownTask::start()
{
    Engine::guard("void cUpDownTask::start()", [&] {
        cAnimationTask::start();
        m_basePosition = m_control->getPosition();
        m_control->setPosition(Vector2(m_basePosition.x, m_basePosition.y - m_from));
        m_height = m_from;
        m_elapsed = 0;
    });
}

Bool cUpDownTask::process(Float dt)
{
    return Engine::guard("bool cUpDownTask::process(float dt)", [&]() -> Bool {
        m_elapsed += dt;
        // Example: From 0, StartSpeed 100 and Gravity 200 peak at height 25 after 0.5 s and are
        // back at 0 after 1 s.
        const Float height = m_from + m_startSpeed * m_elapsed - m_gravity * m_elapsed * m_elapsed / 2;
        // A rising body keeps going even below EarthLevel; a falling one stops once it is no
        // longer above it, and is then set exactly on EarthLevel.
        if (height > m_height || height > m_earthLevel)
        {
            m_height = height;
            m_control->setPosition(Vector2(m_basePosition.x, m_basePosition.y - height));
            return false;
        }
        m_control->setPosition(Vector2(m_basePosition.x, m_basePosition.y - m_earthLevel));
        return true;
    });
}

void cUpDownTask::finish()
{
    Engine::guard("void cUpDownTask::finish()", [&] {
        m_control->setPosition(m_basePosition);
        cAnimationTask::finish();
    });
}

cUpDownTask* cUpDownTask::setFrom(const Float& value)
{
    m_from = value;
    return this;
}

cUpDownTask* cUpDownTask::setStartSpeed(const Float& value)
{
    m_startSpeed = value;
    return this;
}

cUpDownTask* cUpDownTask::setGravity(const Float& value)
{
    m_gravity = value;
    return this;
}

cUpDownTask* cUpDownTask::setEarthLevel(const Float& value)
{
    m_earthLevel = value;
    return this;
}

cUpDownTask* cUpDownTask::setControl(cControl* control)
{
    m_control = control;
    return this;
}

void cUpDownTask::loadXML(iXML* xml_doc)
{
    Engine::guard("void cUpDownTask::loadXML(iXML* xml_doc)", [&] {
        Animation::readKey(xml_doc, u"From", m_from);
        Animation::readKey(xml_doc, u"Gravity", m_gravity);
        Animation::readKey(xml_doc, u"StartSpeed", m_startSpeed);
        Animation::readKey(xml_doc, u"EarthLevel", m_earthLevel);
    });
}
