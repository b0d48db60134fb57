#pragma once
// Throws a control up under gravity: it starts From above the place where it stood, rises with StartSpeed and
// falls until it is at or below EarthLevel, all heights measured upwards from that place. At the end the control
// goes back to the place where it stood, before the finish callback runs. A jump that never comes down (no gravity)
// runs until it is stopped.
#include "src/Effects/cAnimationTask.h"

class cControl;
class iXML;

class cUpDownTask : public cAnimationTask
{
public:
    explicit cUpDownTask(cControl* control);
    cUpDownTask(const cUpDownTask& source) = default;

    void start() override;
    Bool process(Float dt) override;
    void finish() override;

    virtual const Float& getFrom() const { return m_from; }
    virtual cUpDownTask* setFrom(const Float& value);
    // Units per second, upwards.
    virtual const Float& getStartSpeed() const { return m_startSpeed; }
    virtual cUpDownTask* setStartSpeed(const Float& value);
    // Units per second squared, downwards.
    virtual const Float& getGravity() const { return m_gravity; }
    virtual cUpDownTask* setGravity(const Float& value);
    virtual const Float& getEarthLevel() const { return m_earthLevel; }
    virtual cUpDownTask* setEarthLevel(const Float& value);
    virtual cControl* getControl() const { return m_control; }
    virtual cUpDownTask* setControl(cControl* control);
    // "From", "Gravity", "StartSpeed", "EarthLevel".
    virtual void loadXML(iXML* xml_doc);

private:
    // Where the control stood at start.
    Vector2 m_basePosition;
    Float m_from = 0;
    Float m_startSpeed = 0;
    Float m_gravity = 0;
    Float m_earthLevel = 0;
    // The last height shown and the seconds since start.
    Float m_height = 0;
    Float m_elapsed = 0;
    cControl* m_control = nullptr;
};
