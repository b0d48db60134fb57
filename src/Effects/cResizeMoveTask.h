#pragma once
// A move that swells the control on the way: its size is the size it had at the start times MinScale at both ends
// of the path and times MaxScale half-way, following a sine of the part of the path covered.
#include "src/Effects/cMoveTask.h"

class cResizeMoveTask : public cMoveTask
{
public:
    explicit cResizeMoveTask(cControl* control);
    cResizeMoveTask(const cResizeMoveTask& source) = default;

    void start() override;
    Bool process(Float dt) override;
    // The move's keys, then "MaxScale", "MinScale".
    void loadXML(iXML* xml_doc) override;

    virtual const Float& getMaxScale() const { return m_maxScale; }
    virtual cResizeMoveTask* setMaxScale(const Float& value);
    virtual const Float& getMinScale() const { return m_minScale; }
    virtual cResizeMoveTask* setMinScale(const Float& value);

private:
    Float m_maxScale = 1;
    Float m_minScale = 1;
    // MaxScale - MinScale and the control's size, both taken at start.
    Float m_scaleRange = 0;
    Vector2 m_baseSize;
};
