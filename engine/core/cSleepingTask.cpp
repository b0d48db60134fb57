#include "engine/core/cSleepingTask.h"

std::set<cSleepingTask*>& cSleepingTask::getSet()
{
    static std::set<cSleepingTask*> tasks;
    return tasks;
}
