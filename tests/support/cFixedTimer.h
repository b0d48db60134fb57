#pragma once
// A frame clock set by the test: every frame lasts step, scaled by the clock's speed as the real clock scales its
// frames; the total time is the clock's own until the test sets total (0 or more). The frames part of cTestWorld.
#include "engine/core/cTimer.h"

class cFixedTimer : public cTimer
{
public:
    Float getFrameTime() const override { return step * getSpeed(); }
    Float getScaledFrameTime() const override { return step * getSpeed(); }
    Float getTotalTime() const override { return total >= 0 ? total : cTimer::getTotalTime(); }
    Float step = 1.0f / 60;
    Float total = -1;
};
