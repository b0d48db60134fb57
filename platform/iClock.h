#pragma once
// Time primitives: a wrapping millisecond counter, sleeping and yielding.
#include "engine/core/Types.h"

namespace Platform
{

class iClock
{
public:
    virtual ~iClock() = default;
    // Milliseconds from an arbitrary origin; wraps at 2^32.
    virtual UInt milliseconds() = 0;
    virtual void sleep(UInt ms) = 0;
    virtual void yield() = 0;
    // Wall-clock seconds since the epoch.
    virtual LongLong wallSeconds() = 0;
};

} // namespace Platform
