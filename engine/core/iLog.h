#pragma once
// A named text log: one time-stamped, numbered line per call.
#include "engine/core/Types.h"

class iLog
{
public:
    virtual void printf(const char* format, ...) = 0;
    virtual void printf(const char16_t* format, ...) = 0;
    virtual ~iLog() = default;
};
