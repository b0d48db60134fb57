#pragma once
// Shared by the probes that step time themselves: a frame clock whose frames last what the probe says, so what a
// frame shows does not depend on how fast the machine draws.
#include "engine/core/cTimer.h"

// Each frame lasts `next` seconds, taken when the frame starts (0 holds everything still), times the clock's speed
// as the real clock does.
class cSteppedClock : public cTimer
{
public:
    explicit cSteppedClock(Float first = 0) : next(first) {}
    void tick() override
    {
        cTimer::tick();
        m_step = next;
    }
    Float getFrameTime() const override { return m_step * getSpeed(); }
    Float getScaledFrameTime() const override { return m_step * getSpeed(); }
    Float next;

private:
    Float m_step = 0;
};
