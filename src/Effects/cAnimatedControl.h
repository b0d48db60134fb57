#pragma once
// An engine control that runs animation tasks on itself: each frame it is processed, its own step runs first and
// then its tasks. It adds no keys and no operations of its own; tasks are never read from its layout. A copy
// starts with no tasks. Made over the text line, the picture, the particle control, the button prototype and the
// animated button.
#include "engine/Ui/cView.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cAnimatedObject.h"

template <class _BaseClass> class cAnimatedControl : public _BaseClass, public cAnimatedObject
{
public:
    explicit cAnimatedControl(cView* _parent) requires(!Animation::isParticleControl<_BaseClass>) : _BaseClass(_parent)
    {
    }
    explicit cAnimatedControl(cView* _parent) requires(Animation::isParticleControl<_BaseClass>)
        : _BaseClass(_parent, String())
    {
    }
    cAnimatedControl(const cAnimatedControl& _control) : _BaseClass(_control), cAnimatedObject() {}
    // The tasks go first (with no callback), then the control.
    ~cAnimatedControl() noexcept(false) override = default;

    // Serves the view's frame step and the task runner's slot alike. Both steps are called qualified, so the
    // shared slot is never reached again from here.
    void process() override
    {
        const auto serial = this->getSerial();
        _BaseClass::process();
        // The control's own step may have deleted it.
        if (cView::isAlive(this, serial))
            cAnimatedObject::process();
    }
};
