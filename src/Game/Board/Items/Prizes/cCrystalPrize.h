#pragma once
// The crystal on a board item: it glints (a flare and a sparkle, each on its own period, only on the item's front
// frame) and, when its item goes, flies to the next free crystal socket of the progress bar, which it holds from
// the start of its flight; with no free socket nothing flies and nothing is counted.
#include "src/Game/Board/Items/Prizes/cPrize.h"
#include "src/Effects/cDynamicControl.h"

namespace Engine
{
class cNovaEffect;
}

class cCrystalPrize : public cPrize
{
public:
    // The glint effects are copies of the cached "CrystalFlareEffect" and "CrystalSparkleEffect", when they exist.
    explicit cCrystalPrize(cView* parent);
    // Copies of the glints of its own, enabled and hidden.
    cCrystalPrize(const cCrystalPrize& from);
    ~cCrystalPrize() noexcept(false) override = default;

    // The prize's keys, then "CrystalFlySpeed", "FlareEffectDelta", "SparkleEffectDelta"; both periods start anew.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The prize's step, then the glint timers.
    void process() override;
    // The glints stand on the prize.
    void setPosition(const Vector2& p) override;
    void setDeep(const Float& d) override;
    cPrize* clone() const override;
    // Sends the crystal to the progress bar's next free socket.
    void destroy() override;

    // The flight's end: the flying crystal goes and the level counts it.
    static void OnCristalCame(cDynamicControl<cPicture>* self);

    Engine::cNovaEffect* getFlareEffect() const { return flareEffect; }
    Engine::cNovaEffect* getSparkleEffect() const { return sparkleEffect; }
    const Float& getFlareTimer() const { return flareTimer; }

private:
    // Counts the timer down and plays the glint once it is due and the prize shows its front frame.
    void glint(Float& timer, const Float& period, Engine::cNovaEffect* effect, Float dt);

    Float flySpeed = 700;
    Engine::cNovaEffect* flareEffect = nullptr;
    Engine::cNovaEffect* sparkleEffect = nullptr;
    Float flarePeriod = 2.5f;
    Float flareTimer = 2.5f;
    Float sparklePeriod = 2.5f;
    Float sparkleTimer = 2.5f;
};
