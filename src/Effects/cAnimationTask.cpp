/*
 * Base behaviour of every task: start and finish only call their registered callbacks with their
 * data, and the setters return the task so calls can be chained.
 */
#include "src/Effects/cAnimationTask.h"

#include "engine/Ui/cView.h"
#include "engine/core/Guard.h"

void cAnimationTask::start()
{
    Engine::guard("void cAnimationTask::start()", [&] {
        // A null callback means none, and its data is then ignored.
        if (m_startCallback != nullptr)
            m_startCallback(m_startData);
    });
}

void cAnimationTask::finish()
{
    Engine::guard("void cAnimationTask::finish()", [&] {
        if (m_finishCallback != nullptr)
            m_finishCallback(m_finishData);
    });
}

cAnimationTask* cAnimationTask::setFinishCallback(fCallback callback, void* data)
{
    m_finishCallback = callback;
    m_finishData = data;
    return this;
}

cAnimationTask* cAnimationTask::setStartCallback(fCallback callback, void* data)
{
    m_startCallback = callback;
    m_startData = data;
    return this;
}

cAnimationTask* cAnimationTask::setDelay(const Float& delay)
{
    m_delay = delay;
    return this;
}

void cAnimationTask::hideSelfCallback(void* data)
{
    Engine::guard("void cAnimationTask::hideSelfCallback(void* data)", [&] {
        auto* view = static_cast<cView*>(data);
        // The view may have been deleted after the callback was registered, so it is checked
        // before it is hidden.
        if (cView::isValid(view))
            view->hide();
    });
}
