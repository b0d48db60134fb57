#pragma once
// The base of every modal window of the game: a framed panel that, while it is shown and enabled, takes Escape and
// a click outside itself as a request to close and acts on it at its next frame step (never inside the input
// handler); that puts its owner view out of play while open and gives it back on closing; that calls an on-close
// callback and fades in and out. Subclasses change a behaviour by overriding the virtual operations below, whose
// calls of each other are part of the contract. It owns neither its owner nor the callback's data.
#include "engine/Ui/cBorder.h"

#include <cstdint>

// A plain callback with the data registered with it.
using fCallback = void (*)(void* data);

class cDialog : public cBorder
{
public:
    // The border under the parent; the creator hides the dialog after loading it.
    explicit cDialog(cView* parent);
    // Unbinds the three input handlers, so a dialog deleted while open leaves none behind.
    ~cDialog() noexcept(false) override;

    // The picture's frame step, then a pending close request.
    void process() override;
    // The border's keys, then "CloseByMouse" and "CloseByEscape" (both stay on unless the node says otherwise).
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // Joins the process set, then binds Escape's release, the primary button's press and its release.
    void enabled() override;
    // Unbinds the same three, then leaves the process set.
    void disabled() override;

    virtual const Bool& getDiscardOnClose() const { return m_discardOnClose; }
    virtual void setDiscardOnClose(const Bool& value) { m_discardOnClose = value; }
    virtual const Bool& getHideOwner() const { return m_hideOwner; }
    virtual void setHideOwner(const Bool& value) { m_hideOwner = value; }
    virtual const Bool& getCloseByMouse() const { return m_closeByMouse; }
    virtual void setCloseByMouse(const Bool& value) { m_closeByMouse = value; }
    virtual const Bool& getCloseByEscape() const { return m_closeByEscape; }
    virtual void setCloseByEscape(const Bool& value) { m_closeByEscape = value; }

    // Opens the dialog over the owner (which may be null): the owner is hidden or disabled, the callback stored,
    // and the dialog always fades in from fully transparent. Opening an open dialog replaces its owner and callback
    // without giving the first owner back.
    virtual void showModal(cView* owner, fCallback onClose, void* data);
    // The view's own operations, open to subclasses.
    virtual void show();
    virtual void hide();
    virtual void showTransparently();
    virtual void hideTransparently();
    // Gives the owner back, calls the on-close callback (which stays stored), starts the fade-out (the input is
    // unbound at once) and, with discard on close, hands the dialog to deferred deletion.
    virtual void close();
    // The Escape request: marks the close pending.
    virtual void closedByEscape();
    // The outside-click request: marks the close pending while the dialog is visible and enabled and the cursor
    // is outside it.
    virtual void closedByMouse();
    // Null when none, and after close.
    virtual cView* getOwner();

    // The input handlers, each called with the dialog it was bound for.
    static void keyHandler(cView* view);
    static void mousePressHandler(cView* view);
    static void mouseReleaseHandler(cView* view);

protected:
    // Whether the cursor lies outside the dialog's rectangle.
    Bool isCursorOutside();
    Bool isOpenForInput() const { return isVisible() && isEnabled(); }

    // When set, a press outside asks for the close at once; without it the press and the release must both be
    // outside. Subclasses set it in their constructor.
    Bool m_closeOnPress = false;
    fCallback m_onClose = nullptr;
    void* m_onCloseData = nullptr;
    cView* m_owner = nullptr;
    Bool m_discardOnClose = false;
    Bool m_hideOwner = false;
    Bool m_closeByEscape = true;
    Bool m_closeByMouse = true;
    // Set by a close request (a subclass may set it too); the next process consumes it.
    Bool m_closePending = false;
    // The primary button went down outside the dialog and has not been released yet.
    Bool m_pressedOutside = false;

private:
    // The owner's creation serial: an owner deleted while the dialog is open is not given back.
    std::uint64_t m_ownerSerial = 0;
};
