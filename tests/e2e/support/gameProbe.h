#pragma once
// Shared by the probes that run the real program's own start and release callbacks (src/main/initializeAll.h) with
// a frame callback of their own.
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "src/main/initializeAll.h"

// The release callback of such a probe: the probe's frame callback is stopped first, so it never looks at a screen
// being taken down; then the program releases itself and the views still waiting for deletion are freed. Answers
// the program's own release result.
inline Bool releaseGameProbe(void* data)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    const Bool result = releaseAll(data);
    cScavenger::freeAll();
    return result;
}
