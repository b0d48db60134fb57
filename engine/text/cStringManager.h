#pragma once
// The localised string table of "sys/strings.xml".
#include "engine/core/cSingleton.h"
#include "engine/core/Types.h"

class cStringManager : public Engine::cSingleton<cStringManager>
{
public:
    cStringManager() = default;
    ~cStringManager() override = default;
};
