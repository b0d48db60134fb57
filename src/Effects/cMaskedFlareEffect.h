#pragma once
// A picture that sends copies of its own flare picture across itself: a gleam that slides from StartPosition to
// EndPosition, or a glint that brightens and fades in place (in one stage or two), every Period seconds while Play
// is set or whenever its owner calls startEffect. Each copy is carried by its own timed operations and discards
// itself when the last one ends; a copy that can run no operation stands, and at most one such copy stands at a
// time. Owners construct it under themselves and configure it from a node of their own layout; the masking comes
// from the render types of that layout, not from code here.
#include "engine/Ui/cPicture.h"
#include "src/Effects/cDynamicControl.h"

#include <cstdint>

class cMaskedFlareEffect : public cPicture
{
public:
    using cFlare = cDynamicControl<cPicture>;

    // Creates the flare prototype as a child.
    explicit cMaskedFlareEffect(cView* _parent);
    // Every field and a copy of the source's flare prototype of its own; running flares are not copied.
    cMaskedFlareEffect(const cMaskedFlareEffect& _copy);
    ~cMaskedFlareEffect() noexcept(false) override = default;

    // The picture's keys, then "StartDelay", "StartPosition", "Play", "EndPosition", "Speed", "Period",
    // "StartAlpha", "MiddleAlpha", "FinishAlpha", "AlphaSpeed"; the child "Flare" configures the prototype, which
    // is then hidden for good.
    void loadXML(iXML* xml_doc) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The picture's step; while Play is set, one flare when the countdown falls below 0 (the rest of the frame
    // time is not carried over, so at most one flare starts per frame).
    void process() override;
    // Moves the effect, its flares and both flare positions by the same amount.
    void setPosition(const Vector2& _position) override;

    // Play on; the first flare after StartDelay.
    virtual void playEffect();
    // Play off; running flares go on to their end.
    virtual void stopEffect();
    // One flare now, whether or not Play is set.
    virtual void startEffect();

    // The first stage of a two-stage glint ended: the second one, to FinishAlpha.
    static void OnMiddle(cFlare* self);
    // The last operation of a flare ended: the flare is discarded.
    static void OnFlareFinish(cFlare* self);

    cFlare* getFlare() const { return flare; }
    const Vector2& getStartPosition() const { return StartPosition; }
    const Vector2& getEndPosition() const { return EndPosition; }
    Bool isPlaying() const { return Play; }

private:
    // What a new flare does, from its positions and alphas.
    enum class eFlareKind
    {
        gleam,
        twoStageGlint,
        oneStageGlint,
        plain
    };
    eFlareKind flareKind() const;
    // Whether the speeds let the flare's operation run at all.
    Bool canRun(eFlareKind kind) const;
    // The copy that stands (runs no operation) becomes the one standing copy; an earlier one is discarded.
    void keepStanding(cFlare* copy);
    Bool hasStanding() const;

    Bool Play = false;
    Float Period = 5.0f;
    Float StartDelay = 0;
    Float countdown = 0;
    cFlare* flare = nullptr;
    Vector2 StartPosition;
    Vector2 EndPosition;
    Float Speed = 300.0f;
    Float StartAlpha = 1.0f;
    Float MiddleAlpha = 1.0f;
    Float FinishAlpha = 1.0f;
    Float AlphaSpeed = 0;
    cFlare* m_standing = nullptr;
    std::uint64_t m_standingSerial = 0;
};
