#include "engine/core/cPersonage.h"

namespace Engine
{

cPersonage::~cPersonage() noexcept(false)
{
    delete m_task;
}

void cPersonage::setTask(cTask* _task)
{
    cTask* previous = m_task;
    m_task = _task;
    if (previous != _task)
        delete previous;
    if (_task != nullptr && _task->m_start != nullptr)
        _task->m_start(_task->m_data);
}

void cPersonage::finish()
{
    cTask* task = m_task;
    if (task == nullptr)
        return;
    fTaskCallback end = task->m_end;
    void* data = task->m_data;
    m_task = nullptr;
    if (!task->m_keep)
        delete task;
    if (end != nullptr)
        end(data);
}

void cPersonage::process()
{
    if (m_task == nullptr || m_task->m_step == nullptr)
        return;
    // The step may replace the task; whichever task is current when it reports done is the one that ends.
    if (m_task->m_step(m_task->m_data))
        finish();
}

void cPersonage::stopTask()
{
    if (m_task == nullptr || m_task->m_step == nullptr)
        return;
    finish();
}

} // namespace Engine
