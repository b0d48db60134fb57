#pragma once
// The particle burst over a board item at the moment a match or a special item destroys it. A copy of an effect
// cache prototype ("SimpleMatch" + colour); it owns its particle control as a child and discards itself when the
// particles' live time has run out. The user re-parents, places, shows and starts it.
#include "engine/Ui/cControl.h"
#include "engine/core/cPersonage.h"

namespace Engine
{
class cNovaEffect;
}

class cSimpleMatchEffect : public cControl, public Engine::cPersonage
{
public:
    explicit cSimpleMatchEffect(cView* parent);
    // The control part and a copy of the particles with their own emitter; no task.
    cSimpleMatchEffect(const cSimpleMatchEffect& from);
    ~cSimpleMatchEffect() noexcept(false) override;

    // The control's keys, then the particle control reads the child "Nova" when there is one.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The task runner's step only; the particles are stepped as a view of their own.
    void process() override;
    // The burst is centred where the control is.
    void setPosition(const Vector2& position) override;

    virtual void setNovaScale(const Float& scale);
    virtual void setStartDelay(const Float& delay);
    // A clean emitter, then the particles play with the finish callback.
    virtual void startEffect();
    // Drops the task without its end, stops the particles and hands the effect to deferred deletion.
    virtual void finishEffect();

    static void onNovaFinish(void* userData);

    Engine::cNovaEffect* getNova() const { return nova; }

private:
    Engine::cNovaEffect* nova = nullptr;
};
