/*
 * Keeps time as a running total of whole milliseconds from the platform clock. Each tick samples
 * it and refreshes the tick rate every 100 ms or so. It then decides through an accumulator
 * whether this tick draws and sleeps until the shortest frame has passed. Finally it samples again
 * and derives the raw and scaled frame times from the whole span.
 */
#include "engine/core/cTimer.h"

#include "engine/core/Guard.h"
#include "engine/stores/cConstants.h"
#include "platform/Platform.h"

namespace
{

constexpr Float minFpsCeiling = 10;
constexpr Float maxFpsCeiling = 200;
constexpr std::uint64_t measurementPeriodMs = 100;
constexpr Float shortestFrame = 0.000001f;

Float toSeconds(std::uint64_t ms)
{
    return static_cast<Float>(ms) * 0.001f;
}

} // namespace

cTimer::cTimer()
{
    Engine::guard("cTimer::cTimer()", [&] {
        if (auto* constants = cConstants::getInstance())
        {
            Float minFps = m_minFps;
            Float maxFps = m_maxFps;
            constants->getPropertyT("Time", "MinFps", minFps);
            constants->getPropertyT("Time", "MaxFps", maxFps);
            // A rate of 0 or below would divide by zero or sleep without end: such values keep the defaults.
            if (minFps > 0)
                m_minFps = minFps;
            if (maxFps > 0)
                m_maxFps = maxFps;
        }
        // Clamped after reading, so the default MinFps of 15 becomes 10: the longest step is then
        // 0.1 s and the shortest tick 1/200 = 0.005 s.
        if (m_minFps > minFpsCeiling)
            m_minFps = minFpsCeiling;
        if (m_maxFps > maxFpsCeiling)
            m_maxFps = maxFpsCeiling;
        m_minFrameTime = 1.0f / m_maxFps;
        m_maxFrameTime = 1.0f / m_minFps;
        m_drawRate = m_maxFps;
        // The platform clock has millisecond resolution of its own; no timer period is requested.
        m_lastSample = Platform::clock().milliseconds();
    });
}

void cTimer::sample()
{
    UInt now = Platform::clock().milliseconds();
    // A counter that went backwards (it wrapped) counts as one millisecond.
    UInt interval = now >= m_lastSample ? now - m_lastSample : 1;
    m_lastSample = now;
    m_totalMs += interval;
}

void cTimer::tick()
{
    std::uint64_t start = m_totalMs;
    sample();
    ++m_tickCount;

    std::uint64_t sinceMeasurement = m_totalMs - m_lastMeasurementMs;
    // Measured once more than 100 ms has passed: 30 ticks over 120 ms give 250 ticks per second.
    if (sinceMeasurement > measurementPeriodMs)
    {
        m_ticksPerSecond = static_cast<Float>(m_tickCount) / toSeconds(sinceMeasurement);
        m_tickCount = 0;
        m_lastMeasurementMs = m_totalMs;
    }

    // At most about drawRate draws per second: above that tick rate only some ticks draw.
    if (m_ticksPerSecond > 0)
    {
        // With drawRate 200 and 400 ticks per second each tick adds 0.5, so every second tick
        // draws; at 50 ticks per second each tick adds 4 and draws, and the remainder is reset to
        // 0 whenever it exceeds 1, so no backlog of draws builds up.
        m_drawAccumulator += m_drawRate / m_ticksPerSecond;
        if (m_drawAccumulator >= 1)
        {
            m_drawFlag = true;
            m_drawAccumulator -= 1;
            if (m_drawAccumulator > 1)
                m_drawAccumulator = 0;
        }
    }

    Float elapsed = toSeconds(m_totalMs - start);
    // start was taken before the first sample, so elapsed covers the frame's work since the
    // previous tick: 2 ms of work against a 5 ms shortest tick sleeps about 3 ms (the cast
    // truncates).
    if (elapsed < m_minFrameTime)
        Platform::clock().sleep(static_cast<UInt>((m_minFrameTime - elapsed) * 1000.0f));
    else
        Platform::clock().yield();

    sample();
    m_rawFrameTime = toSeconds(m_totalMs - start);
    if (m_rawFrameTime > m_maxFrameTime)
    {
        m_rawFrameTime = m_maxFrameTime;
        m_drawFlag = true;
    }
    if (m_rawFrameTime == 0)
        m_rawFrameTime = shortestFrame;
    m_frameTime = m_speed * m_rawFrameTime;
    if (m_zeroNextFrame)
    {
        m_rawFrameTime = 0;
        m_frameTime = 0;
        m_zeroNextFrame = false;
    }
}

void cTimer::reset()
{
    tick();
    m_rawFrameTime = 0;
    m_frameTime = 0;
    m_zeroNextFrame = true;
}

void cTimer::setMinFps(Float x)
{
    if (!(x > 0))
        return;
    m_minFps = x;
    m_maxFrameTime = 1.0f / x;
}

Float cTimer::getTotalTime() const
{
    return static_cast<Float>(static_cast<Double>(m_totalMs) * 0.001);
}

Bool cTimer::takeDrawFlag()
{
    Bool flag = m_drawFlag;
    m_drawFlag = false;
    return flag;
}

Bool cTimer::setDrawFlag(Bool flag)
{
    Bool previous = m_drawFlag;
    m_drawFlag = flag;
    return previous;
}
