#pragma once
// A picture drawn as a band from its position along its angle: after a delay the band grows from the start point
// to its full length, and after a death delay it is wiped from the start point towards the far end; then the
// effect discards itself. The match beam ("MatchWaveCore" + colour) and the snake's bolt; a copy of an effect
// cache prototype, placed, turned and stretched by its user.
#include "engine/Ui/cPicture.h"

class cScaleEffect : public cPicture
{
public:
    using fCallback = void (*)(void* data);

    explicit cScaleEffect(cView* parent);
    // The look and the timing; no callback and no running clocks.
    cScaleEffect(const cScaleEffect& from);
    ~cScaleEffect() noexcept(false) override = default;

    // The picture's keys, then "Delay", "DeathDelay", "Length", "DeathLength", "PlayAnimationAfter".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The picture's own step, then the delay, the growth, the death delay and the death.
    void process() override;
    // The band: from death x xSize to growth x xSize along the control's angle, the frame's right edge at the
    // band's far end.
    void makeSprite(iGraphics::sSprite& sprite, UInt frame, Float alpha) override;

    virtual const Float& getDelay() const { return delay; }
    virtual void setDelay(const Float& value) { delay = value; }
    virtual const Float& getDeathDelay() const { return deathDelay; }
    virtual void setDeathDelay(const Float& value) { deathDelay = value; }
    virtual const Float& getLength() const { return length; }
    virtual void setLength(const Float& value) { length = value; }
    virtual const Float& getDeathLength() const { return deathLength; }
    virtual void setDeathLength(const Float& value) { deathLength = value; }
    virtual const Float& getGrowth() const { return growth; }
    virtual void setGrowth(const Float& value);
    virtual const Float& getDeath() const { return death; }
    virtual void setDeath(const Float& value);
    virtual void setXSize(const Float& value) { xSize = value; }
    // Clocks from zero, an empty band, shown and enabled; the callback runs once, when the effect finishes.
    virtual void startEffect(fCallback callback, void* data);
    // The callback, then disabled, hidden and handed to deferred deletion.
    virtual void finishEffect();

    const Float& getXSize() const { return xSize; }

private:
    Float xSize = 0;
    fCallback callback = nullptr;
    void* callbackData = nullptr;
    Bool playAnimationAfter = false;
    Float delay = 0;
    Float deathDelay = 0;
    Float delayLeft = 0;
    Float deathDelayLeft = 0;
    Float growElapsed = 0;
    Float length = 1;
    Float deathElapsed = 0;
    Float deathLength = 1;
    Float growth = 0;
    Float death = 0;
};
