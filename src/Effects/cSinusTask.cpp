/*
 * Drives a value along a sine for Time seconds. Each process call adds dt to the elapsed time,
 * clamps it to Time, and hands Amplitude·sin(2π(Tetta·t + Phi)) + Level to change, which
 * subclasses override to apply it.
 */
#include "src/Effects/cSinusTask.h"

#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"

#include <cmath>

void cSinusTask::start()
{
    Engine::guard("void cSinusTask::start()", [&] {
        cAnimationTask::start();
        // Restarting resets the elapsed time to 0.
        m_elapsed = 0;
    });
}

Bool cSinusTask::process(Float dt)
{
    return Engine::guard("bool cSinusTask::process(float dt)", [&]() -> Bool {
        m_elapsed += dt;
        if (m_elapsed > m_time)
            m_elapsed = m_time;
        // Example: with Amplitude 0.2, Level 1, Tetta 1 and Phi 0, at t = 0.25 the value is
        // 0.2·sin(π/2) + 1 = 1.2. The clamp makes the last call use t = Time exactly.
        const Float value = m_amplitude * std::sin(6.2831855f * (m_tetta * m_elapsed + m_phi)) + m_level;
        change(value, dt);
        return m_elapsed >= m_time;
    });
}

cSinusTask* cSinusTask::setAmplitude(const Float& value)
{
    m_amplitude = value;
    return this;
}

cSinusTask* cSinusTask::setLevel(const Float& value)
{
    m_level = value;
    return this;
}

cSinusTask* cSinusTask::setTetta(const Float& value)
{
    m_tetta = value;
    return this;
}

cSinusTask* cSinusTask::setPhi(const Float& value)
{
    m_phi = value;
    return this;
}

cSinusTask* cSinusTask::setTime(const Float& value)
{
    m_time = value;
    return this;
}

void cSinusTask::loadXML(iXML* xml_doc)
{
    Engine::guard("void cSinusTask::loadXML(iXML* xml_doc)", [&] {
        Animation::readKey(xml_doc, u"Amplitude", m_amplitude);
        Animation::readKey(xml_doc, u"Level", m_level);
        Animation::readKey(xml_doc, u"Phi", m_phi);
        Animation::readKey(xml_doc, u"Tetta", m_tetta);
        Animation::readKey(xml_doc, u"Time", m_time);
    });
}
