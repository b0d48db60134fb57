#pragma once
// A move whose speed changes along the path by MoveAcceleration (units per second squared; negative slows it
// down). It still lands exactly on MoveTo; one that turns back before it gets there runs until it is stopped.
#include "src/Effects/cMoveTask.h"

class cAccelerationMoveTask : public cMoveTask
{
public:
    explicit cAccelerationMoveTask(cControl* control);
    cAccelerationMoveTask(const cAccelerationMoveTask& source) = default;

    void start() override;
    Bool process(Float dt) override;
    // The move's keys, then "MoveAcceleration".
    void loadXML(iXML* xml_doc) override;

    virtual const Float& getMoveAcceleration() const { return m_moveAcceleration; }
    virtual cAccelerationMoveTask* setMoveAcceleration(const Float& value);

private:
    Float m_moveAcceleration = 0;
    // Along the path, set by start.
    Vector2 m_acceleration;
};
