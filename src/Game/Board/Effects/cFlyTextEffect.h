#pragma once
// The score text over matched items: a line that rises in a straight line, swells and fades over a fixed time,
// then discards itself. A copy of the effect cache prototype "FlyTextEffect"; the caller sets its text size and
// parent and starts it at a point.
#include "engine/text/cTextLine.h"

class cFlyTextEffect : public cTextLine
{
public:
    explicit cFlyTextEffect(cView* parent);
    // The style and the timing; the clock and the start point start at zero.
    cFlyTextEffect(const cFlyTextEffect& from);
    ~cFlyTextEffect() noexcept(false) override = default;

    // The text line's keys, then "Delay", "Range", "SizeblerDelay", "FadeDelay", "Sizebler"; the loaded
    // multiplier becomes the base size.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The line's own step, then the rise, the swell and the fade; the effect ends when its time is up.
    void process() override;

    virtual const Float& getDelay() const { return delay; }
    virtual void setDelay(const Float& value) { delay = value; }
    // Sets the text, stands within 20 pixels of the point on each axis, takes the current size as the base and
    // starts the clock. The start is then moved just enough that the text, at its full swell and over its whole
    // rise, stays inside the logical screen and, across, within the sides of a sized parent (the board): a score
    // beside the board's edge never runs off the window nor past the board's side.
    virtual void startEffect(Vector2 position, WString text);
    // Disabled, hidden and handed to deferred deletion.
    virtual void finishEffect();

    const Float& getElapsed() const { return elapsed; }
    const Vector2& getStartPosition() const { return startPosition; }
    const Float& getBaseMultiplier() const { return baseMultiplier; }

private:
    void keepOnScreen(Vector2& position);

    Float delay = 0;
    Float elapsed = 0;
    Float range = 1;
    Vector2 startPosition;
    Float baseMultiplier = 1;
    Float sizeblerDelay = 0;
    Float fadeDelay = 1;
    Float sizebler = 1;
};
