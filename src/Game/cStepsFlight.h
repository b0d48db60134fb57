#pragma once
// A bought amount of moves flying to the time bar as an effect. The moves are credited exactly once: when the
// flight lands, or when the effect goes away before landing (its own life ended, or the screen was left), so a
// purchase is never lost nor counted twice. With no level screen left at that moment the credit is logged and
// dropped: the level it was bought for is over.
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Effects/cAnimatedControl.h"

class cStepsFlight : public cAnimatedControl<Engine::cNovaEffect>
{
public:
    explicit cStepsFlight(cView* parent);
    cStepsFlight(const cStepsFlight& source);
    ~cStepsFlight() noexcept(false) override;

    // Flies "AppendStepsEffect" from the point to the time bar at the speed and credits the amount on arrival
    // (at once, through the bar's animated or instant change); without the effect the credit is made at once.
    static void launch(const Vector2& from, Float amount, Bool instantly, Float speed);
    // Adds the amount to the level's time bar with the "UseTimeBonus" cue.
    static void credit(Float amount, Bool instantly);

    Bool isArmed() const { return m_armed; }

private:
    static void onArrived(void* data);
    void settle();

    Float m_amount = 0;
    Bool m_instantly = false;
    // Only a launched copy credits; the cache's prototype never does.
    Bool m_armed = false;
};
