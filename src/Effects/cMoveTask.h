#pragma once
// Moves a control in a straight line from MoveFrom to MoveTo at a constant speed, or over MoveTime seconds (the
// time wins over the speed), landing exactly on MoveTo. The control is borrowed: it must outlive the running task.
#include "src/Effects/cAnimationTask.h"

class cControl;
class iXML;

class cMoveTask : public cAnimationTask
{
public:
    explicit cMoveTask(cControl* control);
    cMoveTask(const cMoveTask& source) = default;

    // Puts the control on MoveFrom (also when the path has no length) and sets the velocity.
    void start() override;
    // The last step is cut to the rest, so the control never passes MoveTo; done on MoveTo exactly.
    Bool process(Float dt) override;

    virtual const Vector2& getMoveFrom() const { return m_moveFrom; }
    virtual cMoveTask* setMoveFrom(const Vector2& value);
    virtual const Vector2& getMoveTo() const { return m_moveTo; }
    virtual cMoveTask* setMoveTo(const Vector2& value);
    // Units per second; replaced at start when a move time is given.
    virtual const Float& getMoveSpeed() const { return m_moveSpeed; }
    virtual cMoveTask* setMoveSpeed(const Float& value);
    // Seconds for the whole path; used only when above 0.
    virtual const Float& getMoveTime() const { return m_moveTime; }
    virtual cMoveTask* setMoveTime(const Float& value);
    virtual cControl* getControl() const { return m_control; }
    virtual cMoveTask* setControl(cControl* control);
    // "MoveFrom", "MoveTo", "MoveSpeed", "MoveTime"; absent keys leave the values as they are.
    virtual void loadXML(iXML* xml_doc);

protected:
    Vector2 m_moveFrom;
    Vector2 m_moveTo;
    Float m_moveSpeed = 0;
    Float m_moveTime = 0;
    // Units per second along the path, set by start.
    Vector2 m_velocity;
    cControl* m_control = nullptr;
};
