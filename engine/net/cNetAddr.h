#pragma once
// The base of socket addresses: a record of a known length that can be set back to its initial length.
#include "engine/core/Types.h"

class cNetAddr
{
public:
    virtual ~cNetAddr() = default;
    virtual void reset() = 0;
};
