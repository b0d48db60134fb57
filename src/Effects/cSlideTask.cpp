/*
 * Drives a control from one position to another over a set time. start places the control on the
 * start end. Each process step moves a progress value from 0 to 1, or from 1 to 0 going back, by
 * dt over the time, and sets the vertical coordinate from an eased curve. The step that reaches
 * the end reports the slide done.
 */
#include "src/Effects/cSlideTask.h"

#include "engine/Ui/cControl.h"
#include "engine/core/Guard.h"

#include <algorithm>
#include <cmath>

namespace
{

// Scales sin(2 progress) so that it is 1 at progress 1.
Float easeScale()
{
    // sin(2) is about 0.909, so the eased value peaks near 1.1 at progress pi/4 and comes back to
    // exactly 1 at progress 1.
    static const Float scale = 1.0f / std::sin(2.0f);
    return scale;
}

} // namespace

cSlideTask::cSlideTask(cControl* control) : m_control(control) {}

void cSlideTask::start()
{
    Engine::guard("void cSlideTask::start()", [&] {
        cAnimationTask::start();
        m_progress = m_forward ? 0.0f : 1.0f;
        m_control->setPosition(m_forward ? m_fromPosition : m_toPosition);
    });
}

Bool cSlideTask::process(Float dt)
{
    return Engine::guard("bool cSlideTask::process(float dt)", [&]() -> Bool {
        const Float end = m_forward ? 1.0f : 0.0f;
        // No time (and no frame time with it) would give no number: the slide goes to its end at once.
        if (m_time > 0)
            m_progress = std::clamp(m_progress + (m_forward ? dt : -dt) / m_time, 0.0f, 1.0f);
        else
            m_progress = end;
        Float y = 0;
        if (m_progress >= 1)
            y = m_toPosition.y;
        else if (m_progress <= 0)
            y = m_fromPosition.y;
        else
        {
            // At progress 0.5, sin(1) / sin(2) is about 0.925, so y stands 7.5 percent of the way
            // short of the second position.
            const Float eased = std::sin(2 * m_progress) * easeScale();
            y = m_toPosition.y - (m_toPosition.y - m_fromPosition.y) * (1 - eased);
        }
        m_control->setPosition(Vector2(m_toPosition.x, y));
        return m_progress == end;
    });
}

cSlideTask* cSlideTask::setForward(const Bool& value)
{
    m_forward = value;
    return this;
}

cSlideTask* cSlideTask::setTime(const Float& value)
{
    m_time = value;
    return this;
}

cSlideTask* cSlideTask::setFromPosition(const Vector2& value)
{
    m_fromPosition = value;
    return this;
}

cSlideTask* cSlideTask::setToPosition(const Vector2& value)
{
    m_toPosition = value;
    return this;
}
