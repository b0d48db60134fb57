#pragma once
// The shock wave of a bomb: it runs out from its centre over the whole board and shakes every item it reaches
// away from the centre and back (push charge / d^2 pixels, after waveDelay + d / waveSpeed seconds), with a
// particle effect at the centre. It only moves items for show; it discards itself when its particles run out. A
// copy of the effect cache prototype "BombEffect"; the bomb item places and starts it.
#include "engine/Ui/cView.h"

namespace Engine
{
class cNovaEffect;
}

class cBombEffect : public cView
{
public:
    explicit cBombEffect(cView* parent);
    // The tuning and a copy of the particles with their own emitter; the centre starts at (0, 0).
    cBombEffect(const cBombEffect& from);
    ~cBombEffect() noexcept(false) override = default;

    // The view's keys, then "Charge", "Length", "WaveSpeed", "MinOffset", "DefferTimeDeliver" and the child "Nova".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    virtual void setPosition(const Vector2& position);
    // Shakes every item of the board by its distance, shows the effect and plays the particles; without particles
    // it finishes at once.
    virtual void startEffect();
    // Hidden, disabled and handed to deferred deletion.
    virtual void finishEffect();
    // The divisor that turns a destroyed item's squared distance into its destruction delay.
    virtual const Float& getDefferTimeDeliver() const { return defferTimeDeliver; }

    static void onNovaFinish(void* data);

    // The push and the delay of the wave at a distance (the push is along the way out from the centre).
    Float pushAt(Float distance) const { return charge / (distance * distance); }
    Float delayAt(Float distance) const { return waveDelay + distance / waveSpeed; }
    const Vector2& getCenter() const { return center; }
    Engine::cNovaEffect* getNova() const { return nova; }

private:
    Vector2 center;
    Float charge = 1000000;
    Float length = 0.4f;
    Float waveDelay = 0.2f;
    Float waveSpeed = 2000;
    Float minOffset = 0;
    Float defferTimeDeliver = 250000;
    Engine::cNovaEffect* nova = nullptr;
};
