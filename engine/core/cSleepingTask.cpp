/*
 * Gives each record a serial from a counter that starts at 1, and the set orders its records by
 * it; process adds scaled frame time and calls the callback once the delay is reached.
 */
#include "engine/core/cSleepingTask.h"

#include "engine/core/cTimer.h"

namespace
{
std::uint64_t nextSerial()
{
    static std::uint64_t serial = 0;
    return ++serial;
}
} // namespace

cSleepingTask::cSleepingTask(Float delay, fCallback callback, void* data)
    : m_delay(delay), m_callback(callback), m_data(data), m_serial(nextSerial())
{
}

Bool cSleepingTask::process()
{
    // With no clock instance no time is added.
    if (auto* timer = cTimer::getInstance())
        m_elapsed += timer->getFrameTime();
    // A delay of 0 or less fires in the first process call.
    if (m_elapsed < m_delay)
        return false;
    if (m_fired)
        return true;
    m_fired = true;
    // The callback may remove and free this record: nothing of it is read afterwards.
    if (m_callback != nullptr)
        m_callback(m_data);
    return true;
}

cSleepingTask::SET& cSleepingTask::getSet()
{
    static SET tasks;
    return tasks;
}

Bool cSleepingTask::isQueued(const cSleepingTask* task, std::uint64_t serial)
{
    const SET& tasks = getSet();
    auto found = tasks.find(serial);
    return found != tasks.end() && *found == task;
}
