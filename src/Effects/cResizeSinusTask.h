#pragma once
// The pulse of a control: its size is the size it had at the start times the sine's value; at the end the start
// size comes back before the finish callback runs.
#include "src/Effects/cSinusTask.h"

class cControl;

class cResizeSinusTask : public cSinusTask
{
public:
    explicit cResizeSinusTask(cControl* control);
    cResizeSinusTask(const cResizeSinusTask& source) = default;

    // The start callback first, so a size it sets becomes the start size.
    void start() override;
    void finish() override;
    void change(const Float& value, const Float dt) override;

    virtual cControl* getControl() const { return m_control; }
    virtual cResizeSinusTask* setControl(cControl* control);

private:
    Vector2 m_startSize;
    cControl* m_control = nullptr;
};
