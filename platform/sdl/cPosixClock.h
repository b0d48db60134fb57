#pragma once
// The real clock: the monotonic clock in wrapping milliseconds, nanosleep and sched_yield.
#include "platform/iClock.h"

namespace Platform::sdl
{

class cPosixClock : public iClock
{
public:
    UInt milliseconds() override;
    void sleep(UInt ms) override;
    void yield() override;
    LongLong wallSeconds() override;
};

} // namespace Platform::sdl
