#pragma once
// The frame clock: paces the loop to MaxFps, limits a frame's step to 1/MinFps, scales it by the speed and
// decides through the draw flag which frames are drawn.
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

class cTimer : public Engine::cSingleton<cTimer>
{
public:
    cTimer();
    ~cTimer() override = default;

    virtual void tick();
    virtual Float getFrameTime() const { return m_frameTime; }
    virtual Float getRawFrameTime() const { return m_rawFrameTime; }
    virtual Float getTicksPerSecond() const { return m_ticksPerSecond; }
    virtual Float getTotalTime() const { return static_cast<Float>(m_totalTime); }
    // Returns the draw flag and clears it.
    virtual Bool takeDrawFlag();

private:
    void sample();

    UInt m_lastSample = 0;
    Double m_totalTime = 0;
    Float m_speed = 1;
    Float m_rawFrameTime = 0;
    Float m_frameTime = 0;
    Float m_minFrameTime = 0;
    Float m_maxFrameTime = 0;
    Float m_minFps = 15;
    Float m_maxFps = 200;
    Float m_ticksPerSecond = 0;
    UInt m_tickCount = 0;
    Double m_lastMeasurement = 0;
    Bool m_drawFlag = true;
    Float m_drawAccumulator = 0;
};
