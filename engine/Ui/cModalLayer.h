#pragma once
// One modal window at a time, with the screen beneath it dimmed. The views that open as modal windows (the yes/no
// questions, the game's dialogs, the player dialogs) are registered for as long as they live. Once a frame, before
// its input and again before it is drawn, the layer looks at which of them are showing: the one that began showing
// last (a window set above before any other) takes the screen and a dark veil is drawn just beneath it, over
// everything else. An older window still open for input beneath it is put aside: hidden and deaf until the one
// over it has gone, then shown again, so two windows never take the same keys and clicks nor show stacked. A window
// put aside keeps its own time (its frame steps run, so a count goes on and its effects play); only its input waits.
// A window its own program closes with a fade while it is aside (from any step of the frame, or between frames) is
// let go of and does not come back.
// An older window its program has already put out of play (disabled) stays on screen beneath the veil, unless it
// would be drawn over the window in front. The program makes one layer, which adds itself to the frame driver as a
// frame pass for as long as it lives; the layer owns the veil and never deletes a window.
#include "engine/Ui/cView.h"
#include "engine/core/iFramePass.h"

#include <cstdint>
#include <vector>

class cLogic;

namespace Engine
{
class cPicture;

class cModalLayer : public iFramePass
{
public:
    // The veil's look: the layout's keys of a picture ("color", "alpha"); without the file, black at half alpha.
    static constexpr const char* veilLayout = "UI/ModalVeil.xml";

    // Adds itself to the frame driver, when there is one.
    cModalLayer();
    ~cModalLayer() noexcept(false) override;
    cModalLayer(const cModalLayer&) = delete;
    cModalLayer& operator=(const cModalLayer&) = delete;

    // A view that opens as a modal window: registered by its constructor once nothing of the building can throw
    // any more (a window whose building fails runs no destructor of its own to forget it), forgotten by its
    // destructor (forgetting one that was never registered does nothing). With dims off, the window takes part in the
    // one-at-a-time rule but leaves the screen beneath it undimmed (a panel whose show goes on around it).
    static void add(cView* modal, Bool dims = true);
    static void remove(cView* modal);
    static void setDims(cView* modal, Bool dims);
    // A window set above takes the screen over every window not so set, even one that begins showing after it (the
    // quit question the player asked for stays in front of a dialog the program opens a moment later).
    static void setAbove(cView* modal, Bool above);
    // A passive window (a tip pointing at what lies beneath it) only takes its own clicks from the screen beneath:
    // it neither takes the screen nor dims it, and neither puts other windows aside nor is put aside.
    static void setPassive(cView* modal, Bool passive);
    // The button pass takes a button's nearest registered ancestor (or itself) as the window it belongs to.
    static Bool isRegistered(const cView* modal);
    // Whether the layer holds the window aside under a newer one; true already while its hide notifications run.
    static Bool isPutAside(const cView* modal);
    // The showing window that draws highest at the point (a picture with an image, not wholly transparent, whose
    // rectangle holds the point: a tip's text block, a dialog's panel), with that depth; null when none draws
    // there. The button pass gives the point to that window over every view drawn beneath it.
    static const cView* windowAt(const Vector2& point, Float& depth);

    // Brings the windows and the veil up to date with what is showing now.
    void process();
    void framePass() override { process(); }
    // A window put aside that began to fade out in one of the frame's steps is let go of before its fade ends.
    void beforeFades() override { letGoOfClosed(); }
    // The layer the program made; null when none lives.
    static cModalLayer* getInstance();

    // The window that takes the screen; null when none shows.
    cView* getTop() const;
    // Shown while the top window dims; drawn just beneath that window's lowest control, with its fade.
    cPicture* getVeil() const { return m_veil; }
    // A showing window: visible along its chain and not fading out.
    static Bool isShowing(const cView* view);
    // The windows that have begun showing so far, counted by the layer as it sees them begin (once a frame). A window
    // whose show order is above a count taken earlier began showing after that count was taken.
    static std::uint64_t getShowCount();
    // When the window began showing, in that count; 0 while it neither shows nor is held aside, and for a passive
    // window, which the layer does not order.
    static std::uint64_t getShowOrder(const cView* modal);

private:
    struct sEntry
    {
        cView* view = nullptr;
        std::uint64_t serial = 0;
        Bool dims = true;
        // When it began showing, in the layer's own count; 0 while it is not showing and not put aside.
        std::uint64_t order = 0;
        // Hidden by the layer under a newer window, to be shown again when that one has gone.
        Bool putAside = false;
        Bool above = false;
        Bool passive = false;
    };
    // Whether a takes the screen before b: a window set above first, then the one that began showing later.
    static Bool ranksOver(const sEntry& a, const sEntry& b);
    static std::vector<sEntry>& entries();
    // The view in the frame driver's process set that runs the frame steps of the windows put aside.
    class cAsideClock;

    // One step towards the steady state; false when nothing had to change.
    Bool settle();
    // Whether an older showing window must go aside beneath the top one.
    static Bool mustStepAside(const sEntry& entry, const sEntry& top);
    void placeVeil(const sEntry* top);
    // One frame step of every window put aside, and of its shown and enabled views.
    static void stepWindowsAside();
    // Windows put aside that their own program closed (they fade out) are no longer held.
    static void letGoOfClosed();
    static Bool isFadingOut(const cView* view);

    cPicture* m_veil = nullptr;
    cAsideClock* m_asideClock = nullptr;
    Float m_veilAlpha = 0.5f;
    // The frame driver the layer added itself to.
    cLogic* m_logic = nullptr;
};

} // namespace Engine

using Engine::cModalLayer;
