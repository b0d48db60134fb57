#pragma once
// A pass that an upper area adds to the frame driver: it runs before each processed frame's input and again after
// the frame's views, before the frame is drawn. The frame driver only holds it while it is added; whoever adds it
// owns it and removes it before it goes.
class iFramePass
{
public:
    virtual ~iFramePass() noexcept(false) = default;
    virtual void framePass() = 0;
    // Runs once a processed frame between the views' steps and the fade steps: a fade-out one of the frame's steps
    // began has not ended yet (on a view already hidden it ends in its first step, leaving no trace).
    virtual void beforeFades() {}
};
