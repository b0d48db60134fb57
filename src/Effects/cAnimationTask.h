#pragma once
// A timed change of one control, stepped by the animated object that runs it (cAnimatedObject). A task is
// configured, handed to startAnimation and from then on owned by that object, which deletes it after its finish or
// when it is stopped. Prototypes are never started; their copies are.
#include "engine/core/Types.h"

// The callback of every task: a plain function with the data registered with it.
using fCallback = void (*)(void* data);

class cAnimationTask
{
public:
    cAnimationTask() = default;
    // Both callbacks with their data and the delay.
    cAnimationTask(const cAnimationTask& source) = default;
    cAnimationTask& operator=(const cAnimationTask&) = delete;
    // Tasks are deleted through this base by the object that runs them.
    virtual ~cAnimationTask() = default;

    // Calls the start callback; a subclass calls this first and then prepares its motion.
    virtual void start();
    // Advances the task by dt seconds; true when it is done.
    virtual Bool process(Float dt) = 0;
    // Calls the finish callback.
    virtual void finish();
    // A null callback clears it.
    virtual cAnimationTask* setFinishCallback(fCallback callback, void* data);
    virtual cAnimationTask* setStartCallback(fCallback callback, void* data);

    // Seconds the task waits after startAnimation before it starts.
    cAnimationTask* setDelay(const Float& delay);
    const Float& getDelay() const { return m_delay; }

    // A finish callback that hides its data, a view given by its cView address, while that view still lives.
    static void hideSelfCallback(void* data);

private:
    fCallback m_finishCallback = nullptr;
    void* m_finishData = nullptr;
    fCallback m_startCallback = nullptr;
    void* m_startData = nullptr;
    Float m_delay = 0;
};
