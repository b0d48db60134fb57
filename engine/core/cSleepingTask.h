#pragma once
// A delayed callback: runs once its delay of scaled frame time has passed.
#include "engine/core/Types.h"

#include <set>

class cSleepingTask
{
public:
    virtual ~cSleepingTask() = default;
    // One frame's step; true when done (the record is then removed and deleted).
    virtual Bool process() = 0;

    // The delayed-callback set, walked once per frame by the frame driver.
    static std::set<cSleepingTask*>& getSet();
};
