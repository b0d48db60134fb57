/*
 * Pulses a control's size. start keeps the size, change scales it by each sine value, and finish
 * puts it back before the base finish runs.
 */
#include "src/Effects/cResizeSinusTask.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"

cResizeSinusTask::cResizeSinusTask(cControl* control) : m_control(control) {}

void cResizeSinusTask::start()
{
    Engine::guard("void cResizeSinusTask::start()", [&] {
        cSinusTask::start();
        m_startSize = m_control->getSize();
    });
}

void cResizeSinusTask::finish()
{
    Engine::guard("void cResizeSinusTask::finish()", [&] {
        m_control->setSize(m_startSize);
        cAnimationTask::finish();
    });
}

void cResizeSinusTask::change(const Float& value, const Float)
{
    Engine::guard("void cResizeSinusTask::change(const float& value, const float dt)",
                  [&] { m_control->setSize(Vector2(m_startSize.x * value, m_startSize.y * value)); });
}

cResizeSinusTask* cResizeSinusTask::setControl(cControl* control)
{
    m_control = control;
    return this;
}
