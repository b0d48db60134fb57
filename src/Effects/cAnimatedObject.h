#pragma once
// The runner of timed tasks, mixed into every class that animates with cAnimationTask: it owns the tasks started
// on it and steps them once a frame with the frame clock's scaled frame time. Tasks and callbacks may start, stop
// or delete while a step runs (themselves, every task, or the object): nothing is used after it was deleted, and
// a task busy in one of its own operations is deleted only when that operation returns.
#include "engine/core/Types.h"

#include <list>

class cAnimationTask;

class cAnimatedObject
{
public:
    cAnimatedObject() = default;
    // A copy starts with no tasks: a task is never run by two objects.
    cAnimatedObject(const cAnimatedObject&) {}
    cAnimatedObject& operator=(const cAnimatedObject&) = delete;
    // Deletes the tasks still held, with no finish and no callback.
    virtual ~cAnimatedObject() noexcept(false);

    // True while a task is held, one still waiting out its delay included.
    virtual Bool isAnimated() const;
    // One frame: delays counted down (a task starts in the call that uses up its delay, and steps from the next
    // one); then the tasks done in this walk, in the order they were reached, each taken out of the list, finished
    // and deleted.
    virtual void process();
    // Takes the task over: a task without a delay starts at once. A null task is ignored.
    virtual void startAnimation(cAnimationTask* task);
    // Takes the task out of the list and deletes it, with no finish and no callback; also a task this object
    // does not hold, which then must be held by nobody.
    virtual void stopAnimation(cAnimationTask* task);
    // Deletes every task held, in list order, with no finish and no callback.
    virtual void stopAllAnimations();

private:
    // A call into task code in progress, kept on the caller's stack and chained from the innermost; a walk of
    // process is one too (with no task). The object's destruction marks every record, so the callers return
    // without touching it; a stop of a busy task marks its record, so the task is deleted when the call returns.
    struct sCall
    {
        cAnimationTask* task = nullptr;
        sCall* outer = nullptr;
        Bool deleteTask = false;
        Bool ownerGone = false;
    };
    // What became of the task and the object while a call ran.
    struct sCallEnd
    {
        Bool taskDeleted = false;
        Bool ownerGone = false;
    };

    // Runs one operation of the task under a call record; with deleteAfter the task is deleted when it returns.
    template <class F> sCallEnd callTask(cAnimationTask* task, Bool deleteAfter, F&& operation);
    // Deletes the task now, or when the innermost call of the chain that runs it returns.
    static void dispose(sCall* chain, cAnimationTask* task);

    // In the order started. Entries of tasks stopped or finished during a walk become null and are erased when the
    // outermost walk ends, so the walk's positions stay valid.
    std::list<cAnimationTask*> m_tasks;
    Int m_walks = 0;
    sCall* m_calls = nullptr;
};
