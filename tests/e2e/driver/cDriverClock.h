#pragma once
// The frame clock of a driven run: every frame lasts exactly `step` seconds of program time (1/60 s unless the run
// says otherwise) and is drawn, whatever the wall clock says, so what a frame shows depends only on how many frames
// ran. It never sleeps; the driver decides when a frame runs. Made in place of the engine's clock and deleted by the
// engine like it.
#include "engine/core/cTimer.h"
#include "platform/Platform.h"

class cDriverClock : public cTimer
{
public:
    static constexpr Float frameStep = 1.0f / 60.0f;

    // The platform clock that counts this clock's program time goes with it.
    ~cDriverClock() override { Platform::installClock(nullptr); }

    void tick() override
    {
        m_frameTime = m_zeroNextFrame ? 0 : step;
        m_zeroNextFrame = false;
        m_totalTime += static_cast<Double>(m_frameTime);
        m_drawFlag = true;
    }
    // As the engine's clock: this frame and the next one last nothing.
    void reset() override
    {
        tick();
        m_frameTime = 0;
        m_zeroNextFrame = true;
    }
    Float getFrameTime() const override { return m_frameTime * getSpeed(); }
    Float getScaledFrameTime() const override { return m_frameTime * getSpeed(); }
    Float getRawFrameTime() const override { return m_frameTime; }
    Float getTicksPerSecond() const override { return step > 0 ? 1.0f / step : 0.0f; }
    // The program time the frames made, not the wall time since the start.
    Float getTotalTime() const override { return static_cast<Float>(m_totalTime); }
    Bool takeDrawFlag() override
    {
        const Bool flag = m_drawFlag;
        m_drawFlag = false;
        return flag;
    }
    Bool setDrawFlag(Bool flag) override
    {
        const Bool previous = m_drawFlag;
        m_drawFlag = flag;
        return previous;
    }

    // Seconds of program time per frame; 0 holds everything that moves with the clock still.
    Float step = frameStep;

private:
    Float m_frameTime = 0;
    Double m_totalTime = 0;
    Bool m_zeroNextFrame = false;
    Bool m_drawFlag = true;
};
