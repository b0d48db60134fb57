#pragma once
// What the screens built before the tips manager ask of it: offer a tip, close the one on show, read and set the
// done flags, and reach the view on show (its text, the board item it follows). The tips manager is the one
// implementation; it registers itself here for its whole life, so get() answers null while none exists.
#include "engine/core/Types.h"
#include "src/Tutorial/eTip.h"

class cItem;
class cView;

class iTips
{
public:
    // The tips manager now living, or null.
    static iTips* get() { return s_current; }

    // Not done, no view on show, and the buy-steps panel absent or hidden.
    virtual Bool isPossible(eTip tip) const = 0;
    virtual Bool isCompleted(eTip tip) const = 0;
    // Makes the tip done and stores it in the player.
    virtual void complete(eTip tip) = 0;
    // Ends the tip on show because the player did what it asked: the tip becomes done (unless its record says
    // otherwise), its view closes and the show delay restarts.
    virtual void clear() = 0;
    // A screen comes over the tip on show or replaces it: its view closes and the show delay restarts as with
    // clear. How the tip ends is the manager's to say from what happened to it: one the player answered already (a
    // press past it, however quick, that then opened this screen) stays done; any other is taken away, not done, and
    // comes again when next asked for. Windows of the modal layer and the buy-steps panel that open over a tip need
    // no call: the manager sees them.
    virtual void takeAway() = 0;
    // Takes the done flags from the current player.
    virtual void updateTutorial() = 0;
    // Shows the tip in the view of the kind (0 the board's, 1 the shop's), aimed at pos ((-1, -1) for none),
    // framing rect (all zero for none), the owner put out of play while it is up; answers whether it showed.
    virtual Bool tryShowTip(eTip tip, Int kind, const Vector2& pos, const Rect& rect, cView* owner, Bool force,
                            void (*onClose)(void* data) = nullptr) = 0;

    // Whether a tip view is on show.
    virtual Bool isTipShown() const = 0;
    // The board item the view on show follows; null for none or when no view shows.
    virtual cItem* getFollowedItem() const = 0;
    // An item that leaves the board: the view on show stops following it (nothing when it follows another).
    virtual void forgetItem(const cItem* item) = 0;
    // The text of the view on show (empty when none shows); setting it changes nothing when none shows.
    virtual WString getShownText() const = 0;
    virtual void setShownText(const WString& text) = 0;

protected:
    iTips() { s_current = this; }
    virtual ~iTips() noexcept(false)
    {
        if (s_current == this)
            s_current = nullptr;
    }

    iTips(const iTips&) = delete;
    iTips& operator=(const iTips&) = delete;

private:
    static inline iTips* s_current = nullptr;
};
