#pragma once
// The bubble a board item opens over itself when the pointer rests on it: a countdown of "ShowDelay" seconds from the
// pointer's entry (counted in the absolute set, whatever the item's state), then it shows and plays open, moved the
// least that keeps it whole inside the window. Leaving closes it unless the pointer is on it (or reaches it as it
// starts to close); a click on it, fully open, calls the item back. Drawn above the board's pieces, it takes the
// pointer and the press from the piece beneath, except while it folds away. A child of its item.
#include "engine/Ui/cButtonPrototype.h"

class cHelpCloud : public cButtonPrototype
{
public:
    using fActivate = void (*)(void* data);

    // The cloud's own depth, whatever its item's or a layout's (so its layout node names none): above every piece of
    // the board (a raised one is drawn at 100 + 6 x colour + level, its overlay and wrapping a few above) and the
    // selection cursor on it, below the popups and the tips.
    static constexpr Float drawDeep = 150;

    explicit cHelpCloud(cView* parent);
    cHelpCloud(const cHelpCloud& from);
    ~cHelpCloud() noexcept(false) override = default;

    // The button's keys but "deep", then "ShowDelay"; the place read is the cloud's home beside its item.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Always drawDeep: the item's depth changes do not move it.
    void setDeep(const Float& deep) override;
    // The button's test, false while the cloud folds away: a closing cloud no longer answers, and the pointer and
    // the press go to what lies beneath it. One asked to close whose fold has not begun (it still stands whole) is
    // hit, so a hand that reaches it in that pass keeps it open.
    Bool pointInRect(const Vector2& point) override;
    // The countdown; its end opens the cloud.
    void absoluteProcess() override;
    // A closing that has run back to the start hides the cloud.
    void onAnimationEnd() override;
    void clicked() override;
    // The pointer that reaches a cloud asked to close, before its fold begins, plays it open again.
    void hovered() override;
    void unhovered() override;

    virtual void setOnActivate(fActivate callback, void* data);
    // Shown, enabled and played open to the end.
    virtual Bool isActive() const;
    // Starts the countdown anew.
    virtual void wait();
    // Drops the countdown, places the cloud inside the window, shows it and plays it open.
    virtual void active();
    // Drops the countdown and plays the cloud closed, unless the pointer is on it.
    virtual void deactive();

    const Float& getShowDelay() const { return showDelay; }
    const Float& getShowTimer() const { return showTimer; }

private:
    // Out of the absolute set, if the cloud is in it by its own flag.
    void leaveAbsoluteSet();
    // From its home beside its item, moved the least that keeps it whole inside the window (no window: home).
    void keepInsideWindow();

    fActivate onActivate = nullptr;
    void* onActivateData = nullptr;
    Float showDelay = 1.0f;
    Float showTimer = 0;
    // How far the cloud stands from its home to keep inside the window; it moves with its item.
    Vector2 m_shift;
};
