#pragma once
// The level's budget of moves (or seconds) drawn as three medal rings on a framed back: gold, silver and bronze.
// The thresholds cut the budget into zones; the number in the middle is what is left of the current zone and a
// sparkle rides on the tip of the running ring while an animated change runs.
#include "engine/Ui/cBorder.h"

class iFile;
class cProgressRadial;
class cTextLine;
namespace Engine
{
class cNovaEffect;
}

class cTimeBar : public cBorder
{
public:
    explicit cTimeBar(cView* parent);
    ~cTimeBar() noexcept(false) override;

    void process() override;
    // The border's keys, "FlareRadius" and "ChangeTimeSpeed", and the children "GoldBar", "SilverBar", "BronzeBar"
    // and "TimeText".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // The value jumps there; a running animated change ends.
    void setTime(const Float& t);
    // Draws the rings, the number and the flare for t; the value is not touched.
    void setDisplayTime(const Float& t);
    // Adds to the value at once or lets the display follow at the change speed.
    void appendTime(const Float& delta, const Bool& instantly);
    void updateFlare(const Float& angle);
    void circleFlare();
    Float getTimePercentage() const;

    virtual const Float& getGoldTime() const { return m_goldTime; }
    virtual void setGoldTime(const Float& v) { m_goldTime = v; }
    virtual const Float& getSilverTime() const { return m_silverTime; }
    virtual void setSilverTime(const Float& v) { m_silverTime = v; }
    virtual const Float& getBronzeTime() const { return m_bronzeTime; }
    virtual void setBronzeTime(const Float& v) { m_bronzeTime = v; }
    virtual const Float& getAuxValue1() const { return m_aux1; }
    virtual void setAuxValue1(const Float& v) { m_aux1 = v; }
    virtual const Float& getAuxValue2() const { return m_aux2; }
    virtual void setAuxValue2(const Float& v) { m_aux2 = v; }
    virtual const Bool& isRunning() const { return m_running; }
    virtual void setRunning(const Bool& v) { m_running = v; }
    virtual const Int& getCountMode() const { return m_countMode; }
    virtual void setCountMode(const Int& v) { m_countMode = v; }
    virtual const Float& getChangeTimeSpeed() const { return m_changeSpeed; }
    virtual void setChangeTimeSpeed(const Float& v) { m_changeSpeed = v; }
    virtual void load(iFile* file);
    virtual void save(iFile* file);

    cProgressRadial* getGoldRing() const { return m_gold; }
    cProgressRadial* getSilverRing() const { return m_silver; }
    cProgressRadial* getBronzeRing() const { return m_bronze; }
    cTextLine* getTimeText() const { return m_text; }
    Engine::cNovaEffect* getFlare() const { return m_flare; }
    Float getShownNumber() const { return m_shown; }
    Bool isAnimating() const { return m_animating; }
    static Float fillOf(const cProgressRadial* ring);

    // Read directly by the finish panel.
    Float value = 0;
    Float displayValue = 0;

private:
    cProgressRadial* m_gold = nullptr;
    cProgressRadial* m_silver = nullptr;
    cProgressRadial* m_bronze = nullptr;
    cTextLine* m_text = nullptr;
    Float m_changeSpeed = 10.0f;
    Float m_shown = 0;
    Float m_goldTime = 0;
    Float m_silverTime = 0;
    Float m_bronzeTime = 0;
    Float m_aux1 = 1.0f;
    Float m_aux2 = 100.0f;
    Bool m_running = true;
    Engine::cNovaEffect* m_flare = nullptr;
    Float m_flareRadius = 60.0f;
    Int m_countMode = 1;
    Bool m_animating = false;
};
