#include "engine/core/cTimer.h"

#include "engine/stores/cConstants.h"
#include "platform/Platform.h"

#include <algorithm>

cTimer::cTimer()
{
    if (auto* constants = cConstants::getInstance())
    {
        Float minFps = m_minFps;
        Float maxFps = m_maxFps;
        constants->getPropertyT("Time", "MinFps", minFps);
        constants->getPropertyT("Time", "MaxFps", maxFps);
        // A rate of 0 or below would divide by zero: such values keep the defaults.
        if (minFps > 0)
            m_minFps = minFps;
        if (maxFps > 0)
            m_maxFps = maxFps;
    }
    m_minFps = std::min(m_minFps, 10.0f);
    m_maxFps = std::min(m_maxFps, 200.0f);
    m_minFrameTime = 1.0f / m_maxFps;
    m_maxFrameTime = 1.0f / m_minFps;
    m_lastSample = Platform::clock().milliseconds();
}

void cTimer::sample()
{
    UInt now = Platform::clock().milliseconds();
    UInt interval = now >= m_lastSample ? now - m_lastSample : 1;
    m_lastSample = now;
    m_totalTime += interval * 0.001;
}

void cTimer::tick()
{
    Double start = m_totalTime;
    sample();
    ++m_tickCount;
    if (m_totalTime - m_lastMeasurement > 0.1)
    {
        m_ticksPerSecond = static_cast<Float>(m_tickCount / (m_totalTime - m_lastMeasurement));
        m_tickCount = 0;
        m_lastMeasurement = m_totalTime;
    }
    if (m_ticksPerSecond > 0)
    {
        m_drawAccumulator += m_maxFps / m_ticksPerSecond;
        if (m_drawAccumulator >= 1)
        {
            m_drawFlag = true;
            m_drawAccumulator -= 1;
            if (m_drawAccumulator > 1)
                m_drawAccumulator = 0;
        }
    }
    Double elapsed = m_totalTime - start;
    if (elapsed < m_minFrameTime)
        Platform::clock().sleep(static_cast<UInt>((m_minFrameTime - elapsed) * 1000));
    else
        Platform::clock().yield();
    sample();
    m_rawFrameTime = std::min(static_cast<Float>(m_totalTime - start), m_maxFrameTime);
    m_frameTime = m_rawFrameTime * m_speed;
}

Bool cTimer::takeDrawFlag()
{
    Bool flag = m_drawFlag;
    m_drawFlag = false;
    return flag;
}
