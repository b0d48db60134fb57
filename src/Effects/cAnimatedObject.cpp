/*
 * Keeps a chain of call records on the stack so task code may stop tasks or delete the object in
 * mid-step. callTask pushes and pops a record around each task operation, dispose defers the
 * deletion of a task whose call is still on the chain, and the destructor marks every record so
 * unwinding callers leave the freed object alone. While any walk of process runs, list entries are
 * only nulled; m_walks counts nested walks, and the outermost one erases the nulls.
 */
#include "src/Effects/cAnimatedObject.h"

#include "engine/core/Guard.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cAnimationTask.h"

#include <algorithm>
#include <vector>

cAnimatedObject::~cAnimatedObject() noexcept(false)
{
    Engine::guard("cAnimatedObject::~cAnimatedObject()", [&] {
        // Calls still running on the stack must not touch the object once they return.
        for (sCall* call = m_calls; call != nullptr; call = call->outer)
            call->ownerGone = true;
        // A task busy in a call on the stack is only flagged here; that call's scope deletes it as
        // it unwinds.
        for (cAnimationTask* task : m_tasks)
            if (task != nullptr)
                dispose(m_calls, task);
    });
}

Bool cAnimatedObject::isAnimated() const
{
    // Null entries left behind by a walk still in progress do not count.
    return std::any_of(m_tasks.begin(), m_tasks.end(), [](const cAnimationTask* task) { return task != nullptr; });
}

template <class F>
cAnimatedObject::sCallEnd cAnimatedObject::callTask(cAnimationTask* task, Bool deleteAfter, F&& operation)
{
    sCall record;
    record.task = task;
    record.outer = m_calls;
    record.deleteTask = deleteAfter;
    // The record lives on this frame's stack and becomes the innermost call.
    m_calls = &record;
    // Closes the record also when the operation throws.
    struct sScope
    {
        cAnimatedObject* owner;
        sCall& record;
        ~sScope()
        {
            // Once the owner is gone its members are freed memory and must not be written.
            if (!record.ownerGone)
                owner->m_calls = record.outer;
            // deleteTask is set by deleteAfter or by a stop during the operation; dispose searches
            // the outer chain in case the same task is busy in an outer call as well.
            if (record.deleteTask)
                dispose(record.outer, record.task);
        }
    } scope{this, record};
    operation();
    // taskDeleted reports the deletion that the scope performs or defers right after this return.
    return {record.deleteTask, record.ownerGone};
}

void cAnimatedObject::dispose(sCall* chain, cAnimationTask* task)
{
    for (sCall* call = chain; call != nullptr; call = call->outer)
        if (call->task == task)
        {
            call->deleteTask = true;
            return;
        }
    // No call on the chain runs the task, so it is deleted at once.
    delete task;
}

void cAnimatedObject::process()
{
    Engine::guard("void cAnimatedObject::process()", [&] {
        const Float dt = Animation::frameTime();
        if (m_tasks.empty())
            return;
        // The walk is a record with no task so the destructor can flag it, and m_walks keeps
        // stopAnimation from erasing entries under this loop's iterators.
        sCall walk;
        walk.outer = m_calls;
        m_calls = &walk;
        ++m_walks;
        struct sScope
        {
            cAnimatedObject* owner;
            sCall& walk;
            ~sScope()
            {
                // The object is freed: neither m_calls nor m_tasks may be touched.
                if (walk.ownerGone)
                    return;
                owner->m_calls = walk.outer;
                // Only the outermost walk compacts the list; a nested process reached from a task
                // step leaves its nulls for the outer walk.
                if (--owner->m_walks == 0)
                    owner->m_tasks.remove(nullptr);
            }
        } scope{this, walk};

        // Tasks appended while the walk runs are reached by it; entries are only nulled, never erased, meanwhile.
        std::vector<std::list<cAnimationTask*>::iterator> finished;
        for (auto entry = m_tasks.begin(); entry != m_tasks.end(); ++entry)
        {
            cAnimationTask* task = *entry;
            if (task == nullptr)
                continue;
            if (task->getDelay() > 0)
            {
                // The part of dt beyond the delay is dropped: the task takes its first step in the next call.
                task->setDelay(task->getDelay() - dt);
                // Delay 0.1 with dt 0.25: the delay becomes -0.15, the task starts now and takes
                // its first step next frame.
                if (task->getDelay() <= 0 && callTask(task, false, [task] { task->start(); }).ownerGone)
                    return;
                continue;
            }
            Bool done = false;
            // ownerGone means the object died inside the call, so the walk stops at once.
            if (callTask(task, false, [task, dt, &done] { done = task->process(dt); }).ownerGone)
                return;
            // A task stopped during its own step has left its entry.
            if (done && *entry == task)
                finished.push_back(entry);
        }
        // Finishes run after every task has stepped, in the order the tasks were reached.
        for (auto entry : finished)
        {
            cAnimationTask* task = *entry;
            // Stopped by an earlier finish callback.
            if (task == nullptr)
                continue;
            *entry = nullptr;
            // The entry is already null, so a stop from the finish callback finds no entry;
            // deleteAfter makes the record delete the task when finish returns.
            if (callTask(task, true, [task] { task->finish(); }).ownerGone)
                return;
        }
    });
}

void cAnimatedObject::startAnimation(cAnimationTask* task)
{
    Engine::guard("void cAnimatedObject::startAnimation(cAnimationTask* task)", [&] {
        if (task == nullptr)
            return;
        // A delay of 0 or less, or NaN, counts as no delay.
        if (!(task->getDelay() > 0))
        {
            const sCallEnd end = callTask(task, false, [task] { task->start(); });
            // The start callback stopped the task, which is already deleted and must not be
            // listed.
            if (end.taskDeleted)
                return;
            if (end.ownerGone)
            {
                // Nobody else holds the task: it goes with the object, with no callback.
                delete task;
                return;
            }
        }
        // A delayed task waits in the list and is started by process.
        m_tasks.push_back(task);
    });
}

void cAnimatedObject::stopAnimation(cAnimationTask* task)
{
    Engine::guard("void cAnimatedObject::stopAnimation(cAnimationTask* task)", [&] {
        if (task == nullptr)
            return;
        // Entries are nulled rather than erased so a running walk's iterators stay valid; they are
        // erased here only when no walk runs.
        std::replace(m_tasks.begin(), m_tasks.end(), task, static_cast<cAnimationTask*>(nullptr));
        if (m_walks == 0)
            m_tasks.remove(nullptr);
        // Deleted now unless it is busy in a call, in which case it is deleted when that call
        // returns.
        dispose(m_calls, task);
    });
}

void cAnimatedObject::stopAllAnimations()
{
    Engine::guard("void cAnimatedObject::stopAllAnimations()", [&] {
        for (cAnimationTask*& entry : m_tasks)
        {
            cAnimationTask* task = entry;
            entry = nullptr;
            if (task != nullptr)
                dispose(m_calls, task);
        }
        // During a walk the nulled entries stay for the outermost walk to erase.
        if (m_walks == 0)
            m_tasks.clear();
    });
}
