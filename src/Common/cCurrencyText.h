#pragma once
// The text line of a whole-number amount (the level score, coins and stars, the finish panel's results): given a
// new amount it counts the shown number towards it over a fixed time instead of jumping, shortens large amounts by
// rounding rules ("RoundData": 12345 shows as 12K), can carry an icon and a back picture, can pulse red when the
// player cannot afford something, repeats a sound while it counts and plays one when the amount goes up. It owns its
// two sounds and the pulse's prototype; the icon and the back are children and go with the view tree.
#include "engine/Ui/cPicture.h"
#include "engine/text/cTextLine.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cSinusTask.h"

#include <vector>

class cSound;

// One rounding rule: amounts of at least Limit are shown divided by Divider (whole-number division) followed by
// Postfix, which is stored translated.
struct sRoundData
{
    LongLong Limit = 0;
    LongLong Divider = 1;
    WString Postfix;
};

class cCurrencyText : public cAnimatedControl<cTextLine>
{
public:
    // Called with its data each time the shown amount changes, right after the text is written.
    using fShownCallback = void (*)(void* data);

    // The pulse: a sine over the text's glyph scale, the text opaque red while it runs; after it the text is opaque
    // white at the scale it had before.
    class cMultiplierAnimation : public cSinusTask
    {
    public:
        explicit cMultiplierAnimation(cCurrencyText* text);
        cMultiplierAnimation(const cMultiplierAnimation& source) = default;

        // The sine's start, then the base scale is taken from the text, which turns red.
        void start() override;
        // The scale goes back to the base it started from, whatever the sine's last value, so pulses never add up;
        // the text turns opaque white (not the colour it had), then the finish callback.
        void finish() override;
        // The text's scale: the base scale times the value.
        void change(const Float& value, const Float dt) override;

        virtual cCurrencyText* getCurrencyText() const { return m_text; }
        virtual void setCurrencyText(cCurrencyText* text) { m_text = text; }

    private:
        Float m_baseMultiplier = 1;
        cCurrencyText* m_text = nullptr;
    };

    explicit cCurrencyText(cView* parent);
    // Stops and releases both sounds and deletes the pulse's prototype.
    ~cCurrencyText() noexcept(false) override;

    // The line's and its tasks' step, then the count.
    void process() override;
    // The line's keys, "ChangeValueSpeed", "ChangeValueTime", then the nodes "RoundData", "Icon", "Back" and
    // "NotEnoughAnimation". A rounding rule without a readable Limit or Divider, or with a Divider below 1, is
    // left out with a log line.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Kept for the owner; the count does not use it.
    virtual const Float& getChangeValueSpeed() const { return m_changeValueSpeed; }
    virtual void setChangeValueSpeed(const Float& value) { m_changeValueSpeed = value; }
    // Shows the amount at once; a target that differs is counted towards from there over a full change time.
    virtual void setCurrent(ULong amount);
    virtual ULong getCurrent() { return m_shown; }
    // Starts a count from the shown amount to this one (the increase sound plays when it is above).
    virtual void setValue(ULong amount);
    virtual const ULong& getValue() { return m_target; }
    // Seconds a count from start to target takes.
    virtual void setChangeTime(const Float& seconds) { m_changeValueTime = seconds; }
    virtual const Float& getChangeTime() { return m_changeValueTime; }
    // One callback at a time; null stops the calls. Another view that shows the same amount follows it here
    // within the frame the number moves, whatever the order the views are stepped in.
    void setOnShown(fShownCallback callback, void* data)
    {
        m_onShown = callback;
        m_onShownData = data;
    }
    // Starts a copy of the pulse unless a task already runs on the text.
    virtual void playNotEnoughAnimation();

    // The text takes the sound over (a sound held before is stopped and released); it plays at most once per
    // interval while the text counts.
    void setChangeSound(cSound* sound, Float interval);
    // The same for the sound of a rise; it plays once per rise, whatever the interval.
    void setIncreaseSound(cSound* sound, Float interval);
    // Writes the shown amount, shortened by the first rule it reaches.
    void updateText();

    // Largest Limit first.
    const std::vector<sRoundData>& getRoundData() const { return m_roundData; }
    cPicture* getIcon() const { return m_icon; }
    cPicture* getBack() const { return m_back; }
    cMultiplierAnimation* getNotEnoughAnimation() const { return m_notEnoughAnimation; }

private:
    void readRoundData(iXML* xml);

    std::vector<sRoundData> m_roundData;
    // The amounts are counted and compared in 64-bit arithmetic, so every ULong amount shows as it is.
    ULong m_target = 0;
    ULong m_shown = 0;
    ULong m_start = 0;
    Float m_changeValueSpeed = 1;
    Float m_changeValueTime = 1;
    Float m_elapsed = 0;
    Float m_changeSoundInterval = 0;
    Float m_changeSoundTimer = 0;
    cSound* m_changeSound = nullptr;
    cSound* m_increaseSound = nullptr;
    Float m_increaseSoundInterval = 0;
    cPicture* m_icon = nullptr;
    cPicture* m_back = nullptr;
    cMultiplierAnimation* m_notEnoughAnimation = nullptr;
    fShownCallback m_onShown = nullptr;
    void* m_onShownData = nullptr;
};
