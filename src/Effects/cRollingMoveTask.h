#pragma once
// A move that turns the control like a wheel of the given radius rolling along the path: one whole turn per
// circumference travelled, from FromAngle at the start point, whichever way the path runs.
#include "src/Effects/cMoveTask.h"

class cRollingMoveTask : public cMoveTask
{
public:
    explicit cRollingMoveTask(cControl* control);
    cRollingMoveTask(const cRollingMoveTask& source) = default;

    void start() override;
    Bool process(Float dt) override;
    // The move's keys, then "Radius", "FromAngle", "Clockwise".
    void loadXML(iXML* xml_doc) override;

    virtual const Float& getRadius() const { return m_radius; }
    virtual cRollingMoveTask* setRadius(const Float& value);
    // Kept for the data; the turn does not depend on it.
    virtual const Bool& getClockwise() const { return m_clockwise; }
    virtual cRollingMoveTask* setClockwise(const Bool& value);
    // Degrees.
    virtual const Float& getFromAngle() const { return m_fromAngle; }
    virtual cRollingMoveTask* setFromAngle(const Float& value);

private:
    Bool m_clockwise = false;
    Float m_radius = 1;
    Float m_fromAngle = 0;
    // Set by start.
    Float m_circumference = 0;
};
