#pragma once
// The frame clock: paces the loop to MaxFps, limits a frame's step to 1/MinFps, scales it by the speed and
// decides through the draw flag which frames are drawn. Its only time source is Platform::clock().
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

#include <cstdint>

class cTimer : public Engine::cSingleton<cTimer>
{
public:
    // Reads "Time"/"MinFps" (at most 10) and "Time"/"MaxFps" (at most 200) from the constants.
    cTimer();
    ~cTimer() noexcept(false) override = default;

    // The per-frame step: samples the time, measures the tick rate, runs the draw accumulator, sleeps away the
    // rest of the shortest tick and sets the frame times.
    virtual void tick();
    // One tick, after which this frame's and the next frame's times read 0.
    virtual void reset();
    // Seconds, scaled by the speed.
    virtual Float getFrameTime() const { return m_frameTime; }
    // Seconds, clamped to 1/MinFps, before the speed.
    virtual Float getRawFrameTime() const { return m_rawFrameTime; }
    virtual Float getSpeed() const { return m_speed; }
    // Takes effect at the next tick.
    virtual void setSpeed(Float speed) { m_speed = speed; }
    virtual Float getMinFps() const { return m_minFps; }
    // Sets the ceiling of the frame time to 1/x; not limited to 10 here. Values of 0 or below are ignored.
    virtual void setMinFps(Float x);
    virtual Float getScaledFrameTime() const { return m_frameTime; }
    virtual Float getTicksPerSecond() const { return m_ticksPerSecond; }
    // Seconds since construction.
    virtual Float getTotalTime() const;
    // Returns the draw flag and clears it.
    virtual Bool takeDrawFlag();
    // Sets the draw flag and returns its previous value.
    virtual Bool setDrawFlag(Bool flag);

private:
    void sample();

    UInt m_lastSample = 0;
    Bool m_zeroNextFrame = false;
    // Whole milliseconds, so that frame times keep their resolution however long the program runs.
    std::uint64_t m_totalMs = 0;
    Float m_speed = 1;
    Float m_rawFrameTime = 0;
    Float m_frameTime = 0;
    Float m_minFrameTime = 0;
    Float m_maxFrameTime = 0;
    Float m_minFps = 15;
    Float m_maxFps = 200;
    Float m_ticksPerSecond = 0;
    UInt m_tickCount = 0;
    std::uint64_t m_lastMeasurementMs = 0;
    Bool m_drawFlag = true;
    Float m_drawAccumulator = 0;
    Float m_drawRate = 0;
};
