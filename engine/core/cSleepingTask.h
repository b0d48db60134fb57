#pragma once
// A delayed callback: waits a number of seconds of scaled frame time, then calls its callback once. The frame
// driver walks the set of them every frame that is not paused and removes the finished ones after the walk.
#include "engine/core/Types.h"

#include <cstdint>
#include <set>

class cSleepingTask
{
public:
    using fCallback = void (*)(void* data);

    cSleepingTask(Float delay, fCallback callback, void* data);

    // Adds this frame's scaled time; once the delay is reached, calls the callback and returns true.
    Bool process();

    Float m_elapsed = 0;
    Float m_delay = 0;
    fCallback m_callback = nullptr;
    void* m_data = nullptr;

    // Ordered by creation, so records run in the same order from run to run.
    struct sOrder
    {
        bool operator()(const cSleepingTask* a, const cSleepingTask* b) const { return a->m_serial < b->m_serial; }
    };
    using SET = std::set<cSleepingTask*, sOrder>;

    // The delayed-callback set; it owns its records.
    static SET& getSet();

private:
    std::uint64_t m_serial;
};
