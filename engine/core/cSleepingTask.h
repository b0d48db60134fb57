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

    // Adds this frame's scaled time; once the delay is reached, calls the callback and returns true. A record
    // calls its callback once: asked again (a frame run from inside the callback), it only answers true.
    Bool process();

    Float m_elapsed = 0;
    Float m_delay = 0;
    fCallback m_callback = nullptr;
    void* m_data = nullptr;

    std::uint64_t getSerial() const { return m_serial; }

    // Ordered by creation, so records run in the same order from run to run; found by serial as well.
    struct sOrder
    {
        using is_transparent = void;
        bool operator()(const cSleepingTask* a, const cSleepingTask* b) const { return a->m_serial < b->m_serial; }
        bool operator()(const cSleepingTask* a, std::uint64_t b) const { return a->m_serial < b; }
        bool operator()(std::uint64_t a, const cSleepingTask* b) const { return a < b->m_serial; }
    };
    using SET = std::set<cSleepingTask*, sOrder>;

    // The delayed-callback set; it owns its records.
    static SET& getSet();
    // True when the record of that serial is in the set, at that address. The record itself is not read, so a
    // record that was removed and freed may be asked about.
    static Bool isQueued(const cSleepingTask* task, std::uint64_t serial);

private:
    std::uint64_t m_serial;
    Bool m_fired = false;
};
