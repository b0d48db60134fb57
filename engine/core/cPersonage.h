#pragma once
// A task runner: holds at most one task and steps it from its owner's per-frame processing. Game objects that
// go through timed phases carry it as an additional base.
#include "engine/core/cTask.h"

namespace Engine
{

class cPersonage
{
public:
    cPersonage() = default;
    // Deletes the current task, whatever its keep flag, without its end callback.
    virtual ~cPersonage() noexcept(false);

    // Steps the current task; when the step reports done, the runner becomes idle and then the end callback
    // runs, so an end callback may set the next task.
    virtual void process();
    // Deletes the current task without its end callback, then holds the new one (null: idle) and runs its
    // start callback.
    virtual void setTask(cTask* _task);
    // Ends the current task at once as a finished step would, if it has a step callback.
    virtual void stopTask();

    cTask* getTask() const { return m_task; }

    cPersonage(const cPersonage&) = delete;
    cPersonage& operator=(const cPersonage&) = delete;

private:
    void finish();

    cTask* m_task = nullptr;
};

} // namespace Engine
