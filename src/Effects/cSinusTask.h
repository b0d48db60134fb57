#pragma once
// A sine of the elapsed time for Time seconds: each step hands Amplitude * sin(2 pi (Tetta * t + Phi)) + Level to
// change, which a subclass applies to what it animates. The first value is that at the first step's time, the
// last that at exactly Time.
#include "src/Effects/cAnimationTask.h"

class iXML;

class cSinusTask : public cAnimationTask
{
public:
    cSinusTask() = default;
    cSinusTask(const cSinusTask& source) = default;

    void start() override;
    Bool process(Float dt) override;

    virtual const Float& getAmplitude() const { return m_amplitude; }
    virtual cSinusTask* setAmplitude(const Float& value);
    virtual const Float& getLevel() const { return m_level; }
    virtual cSinusTask* setLevel(const Float& value);
    // Periods per second.
    virtual const Float& getTetta() const { return m_tetta; }
    virtual cSinusTask* setTetta(const Float& value);
    // In periods.
    virtual const Float& getPhi() const { return m_phi; }
    virtual cSinusTask* setPhi(const Float& value);
    // Seconds.
    virtual const Float& getTime() const { return m_time; }
    virtual cSinusTask* setTime(const Float& value);
    // "Amplitude", "Level", "Phi", "Tetta", "Time".
    virtual void loadXML(iXML* xml_doc);
    // Applies the value of this step.
    virtual void change(const Float& value, const Float dt) = 0;

private:
    Float m_amplitude = 1;
    Float m_phi = 0;
    Float m_tetta = 1;
    Float m_level = 0;
    Float m_time = 0;
    Float m_elapsed = 0;
};
