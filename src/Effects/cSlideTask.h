#pragma once
// Slides a control between two positions over Time seconds on an eased curve that overshoots the far end by
// almost a tenth of the way and settles back: forward from the first position to the second, or back. The
// horizontal coordinate is the second position's throughout. The slide ends exactly on its end position.
#include "src/Effects/cAnimationTask.h"

class cControl;

class cSlideTask : public cAnimationTask
{
public:
    explicit cSlideTask(cControl* control);
    cSlideTask(const cSlideTask& source) = default;

    // Puts the control on its start position.
    void start() override;
    Bool process(Float dt) override;

    virtual const Bool& getForward() const { return m_forward; }
    virtual cSlideTask* setForward(const Bool& value);
    // Seconds; a time of 0 or less ends the slide in its first step.
    virtual const Float& getTime() const { return m_time; }
    virtual cSlideTask* setTime(const Float& value);
    virtual const Vector2& getFromPosition() const { return m_fromPosition; }
    virtual cSlideTask* setFromPosition(const Vector2& value);
    virtual const Vector2& getToPosition() const { return m_toPosition; }
    virtual cSlideTask* setToPosition(const Vector2& value);

private:
    Bool m_forward = false;
    // 0 at the first position, 1 at the second.
    Float m_progress = 0;
    Float m_time = 0;
    Vector2 m_fromPosition;
    Vector2 m_toPosition;
    cControl* m_control = nullptr;
};
