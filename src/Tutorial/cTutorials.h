#pragma once
// The tips manager: the one service through which every screen offers a context tip. It decides whether a tip may
// appear now, configures one of its two tip views (0 the board's, 1 the shop's) from the tip's record, keeps the
// done flags and stores them in the player's "tut_TutorialShowed", and keeps a pause between tips. Made by the
// start callback after the tuning table, run after every frame from the application's post-process hook; owns
// both views and the tutorial arrow.
#include "engine/core/Types.h"
#include "engine/core/cSingleton.h"
#include "src/Common/cDialog.h"
#include "src/Common/iTips.h"
#include "src/Tutorial/eTip.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class cBasicItem;
class cBlockingTip;
class cControl;
class cItem;
class cView;
class iTip;
class iXML;

namespace Engine
{
class cPicture;
}

// How one tip is shown, from its node in "Tutorial/Tutorial.xml".
struct sTipInfo
{
    // Already translated through the string table.
    WString Text;
    // Read and kept; nothing uses it.
    Vector2 Offset;
    // Closing the tip does not make it done; only complete does.
    Bool NoAutocomplete = false;
    Bool ShowButton = true;
    // Escape and a click elsewhere may close the tip, and its closing makes it done.
    Bool AutoClose = true;
    // The requester's owner view is put out of play while the tip is up.
    Bool BlockView = true;
    Bool ShowArrow = true;
    // Seconds after showing during which Escape and clicks elsewhere do not close the tip.
    Float BlockCloseTimer = 0;
    // Degrees, of the arrow and the text from the target.
    Float Angle = 45;
};

// A tutorial arrow waiting at a target: the position, the arrow control (discarded by clear and takeAway) and the
// angle in degrees.
struct sTipArrow
{
    Vector2 target;
    cControl* arrow = nullptr;
    Float angle = 0;
};

// The game's own answers to what the tips need of the level: a board item's logic half, whether the board is in
// its dark-cells mode (no board: no), and the buy-steps panel (null while none exists).
cBasicItem* boardItemLogic(cItem* item);
Bool isBoardDarkCells();
cView* buyStepsPanelView();

// What the tips need of objects other areas build: the board item's logic half (for its cell, validity and
// idleness; its control is the same object), the board's dark-cells mode and the buy-steps panel. Each is a plain
// function, the game's own by default; a test may put its own in, and an unset one stands for "none".
struct sTipHooks
{
    cBasicItem* (*itemLogic)(cItem* item) = &boardItemLogic;
    Bool (*isDarkCells)() = &isBoardDarkCells;
    cView* (*buyStepsPanel)() = &buyStepsPanelView;
};

class cTutorials : public Engine::cSingleton<cTutorials>, public iTips
{
public:
    using TIP_VIEWS = std::map<Int, cBlockingTip*>;

    // Reads "Tutorial/Tutorial.xml" and the two view layouts ("Tutorial/SelectArrowTip.xml",
    // "Tutorial/SelectTipShop.xml") through the resource cache; an error in any of them aborts the construction.
    cTutorials();
    // The same over given documents, which the caller keeps alive as long as the manager.
    cTutorials(iXML* catalogue, iXML* boardLayout, iXML* shopLayout);
    // Takes the tip on show away (the game ends before the player followed it: it comes again in the next run),
    // hands both views to deferred deletion and lets the layout documents go.
    ~cTutorials() noexcept(false) override;

    // The catalogue: the arrow keys, "Arrow", and under "Tips" one node per tip named as the tip.
    virtual void loadXML(iXML* root);
    // Once per frame: the countdown and the arrow time. A current view no longer visible is let go of; its tip, if
    // nothing ended it (the view was hidden, not closed), is taken away. So is a tip on show beneath a window that
    // began showing after it (a window of the modal layer that takes the screen, or the buy-steps panel).
    virtual void process();
    // The player answered the current view (its OK, Escape, or a press outside it, told at the press): the current
    // tip becomes done (unless NoAutocomplete, and only once the countdown is below 0) and none is current any more,
    // so nothing that comes over it afterwards changes how it ended.
    virtual void setClosedTip();
    // The item the current view followed was matched by the player's move: the current tip becomes done (unless
    // NoAutocomplete) and none is current any more.
    void setFollowedTip();

    // Takes the done flags from the current player; tips switched "Off" stay done. Nothing without a player.
    void updateTutorial() override;

    // The item form: the tip on the item's cell, aimed at pos ((-1, -1) for the item itself). Refused for a null
    // item, one in no cell, or one the current view already follows at that target.
    Bool tryShowTip(eTip tip, cItem* item, const Vector2& pos, const Bool& force);
    // The general form: kind 0 (board view) or 1 (shop view), the target ((-1, -1) for none), the rectangle (all
    // zero for none), the owner put out of play while the tip is up, and the view's on-close callback. Refused
    // while a tip is up, during the show delay or while the achievement pop-up shows, unless forced; always over
    // dark cells and for any other kind.
    Bool tryShowTip(eTip tip, Int kind, const Vector2& pos, const Rect& rect, cView* owner, Bool force,
                    fCallback onClose = nullptr) override;
    // The board's spelling of the item form; the parent view is not used (the item form blocks no owner).
    Bool tryShowTip(eTip tip, cView* parent, cItem* item, const Vector2& pos, Bool force);
    // The board's spelling of the general form; a given item is then followed.
    Bool tryShowTip(const Vector2& pos, const Rect& rect, eTip tip, Int kind, cView* parent, cItem* item, Bool force);

    // Not done, no view current, and the buy-steps panel absent or hidden. The countdown is not looked at.
    Bool isPossible(eTip tip) const override;
    // Makes the tip done and stores it in the player; the current tip and view are untouched.
    void complete(eTip tip) override;
    // Ends the current tip as followed: done (unless NoAutocomplete) and stored in the player; closes the current
    // view, restarts the show delay and drops the pending arrows.
    void clear() override;
    // The same close, but a tip still current is taken away: neither done nor stored, and its view closes without
    // reporting, so the tip comes again. A tip already answered or followed stays done.
    void takeAway() override;
    // Closes and hides the current view at once when it shows this tip; the show delay does not restart.
    void hideTip(eTip tip, Bool force);
    void hideTip(iTip* view, Bool force);
    // Places a pending arrow at its swing distance from its target and fades it in.
    void processArrow(sTipArrow& arrow);

    cBlockingTip* getCurrentView() const { return m_currentView; }
    eTip getCurrentTip() const { return currentTip; }
    Bool isCompleted(eTip tip) const override { return isTip(tip) && tipDone[tip]; }
    Bool isTipShown() const override { return m_currentView != nullptr; }
    cItem* getFollowedItem() const override;
    void forgetItem(const cItem* item) override;
    WString getShownText() const override;
    void setShownText(const WString& text) override;
    // The view of a kind, null for any other kind.
    cBlockingTip* getView(Int kind) const;
    const sTipInfo& getTipInfo(eTip tip) const { return m_records[isTip(tip) ? tip : 0]; }
    Bool isOff(eTip tip) const { return isTip(tip) && m_off[tip]; }
    const Float& getShowDelayCountdown() const { return m_showDelayCountdown; }
    const Float& getArrowTime() const { return m_arrowTime; }
    std::vector<sTipArrow>& getPendingArrows() { return m_arrows; }
    Engine::cPicture* getTutorialArrow() const { return m_tutorialArrow; }

    // The tip last shown; Tip_NONE once setClosedTip, clear or takeAway has run. Other areas read it; only the manager
    // writes it.
    eTip currentTip = Tip_NONE;
    // One per tip: a done tip is refused by isPossible. Other areas read them; only the manager writes them.
    std::array<Bool, tipCount> tipDone{};

    Float ArrowAnimSpeed = 1.0f;
    Float ArrowAnimDistance = 0;
    Float ArrowTargetDistance = 40;
    Float ArrowShowDelay = 1.0f;
    Float ShowDelay = 3.0f;

    // Half the configured screen: the settings' "graphics" "width" and "height" (500 and 400 without them),
    // halved by the manager's construction. The views place their text blocks towards it.
    static inline Float screenCenterX = 500;
    static inline Float screenCenterY = 400;

    static inline sTipHooks hooks;
    // A board item's logic half, its control and its cell's control, each null when it cannot be reached.
    static cBasicItem* itemLogic(cItem* item);
    static cControl* itemControl(cItem* item);
    static cControl* cellControl(cItem* item);

private:
    void build(iXML* catalogue, iXML* boardLayout, iXML* shopLayout);
    // The done flag set (unless NoAutocomplete) and stored in the player.
    void markDone(eTip tip);
    // clear (followed) or takeAway (not followed).
    void closeCurrent(Bool followed);
    // The tip on show lies beneath a window that began showing after it.
    Bool isCoveredByWindow() const;
    void storeDone(eTip tip);

    std::array<sTipInfo, tipCount> m_records{};
    // Switched "Off" by the catalogue: done for every player, never written to one.
    std::array<Bool, tipCount> m_off{};
    cBlockingTip* m_currentView = nullptr;
    std::vector<sTipArrow> m_arrows;
    Engine::cPicture* m_tutorialArrow = nullptr;
    TIP_VIEWS m_views;
    Float m_arrowTime = 0;
    Float m_showDelayCountdown = 0;
    // The modal layer's show count when the tip on show began showing.
    std::uint64_t m_windowsAtShow = 0;
    // The documents read through the resource cache, held while the views keep nodes of them.
    std::vector<iXML*> m_documents;
};
