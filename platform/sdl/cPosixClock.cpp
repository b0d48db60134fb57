/*
 * Gives the engine its clock: wrapping monotonic milliseconds, a sleep that survives signals, a
 * scheduler yield and wall-clock seconds.
 */
#include "platform/sdl/cPosixClock.h"

#include <ctime>
#include <sched.h>

namespace Platform::sdl
{

UInt cPosixClock::milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
              static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
    return static_cast<UInt>(ms);
}

void cPosixClock::sleep(UInt ms)
{
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // nanosleep writes the time still left back into wait, so a sleep cut short by a signal
    // resumes with only the remainder.
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}

void cPosixClock::yield()
{
    sched_yield();
}

LongLong cPosixClock::wallSeconds()
{
    return static_cast<LongLong>(std::time(nullptr));
}

} // namespace Platform::sdl
