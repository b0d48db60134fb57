#pragma once
// One timed task of a task runner: plain callbacks that share one data pointer. The runner that holds a task
// owns it and deletes it when it ends, unless keep says someone else does.
#include "engine/core/Types.h"

using fTaskCallback = void (*)(void* data);
// One frame's step; true when the task is done.
using fTaskStep = Bool (*)(void* data);

class cTask
{
public:
    cTask(fTaskCallback start, fTaskStep step, fTaskCallback end, void* data)
        : m_start(start), m_step(step), m_end(end), m_data(data)
    {
    }
    virtual ~cTask() = default;

    fTaskCallback m_start = nullptr; // run when the task is set; may be null
    fTaskStep m_step = nullptr;      // run once per frame; may be null
    fTaskCallback m_end = nullptr;   // run when the task is done or stopped; may be null
    void* m_data = nullptr;
    UInt m_reserved = 0;
    // When true, ending the task does not delete it.
    Bool m_keep = false;
};
