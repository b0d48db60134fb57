#pragma once
// The logo show: a root view whose children are the logos of "Logo/ShowLogo.xml", shown one after another, each
// fading in, staying and fading out; after the last it starts the menu module. A key stroke or a click skips to
// the next logo, except while the first is on screen. Made by the logo module's first creation step; it discards
// itself when it ends, else the logo module discards it. The layout must make it visible and enabled: only an
// enabled show is processed and hears the input.
#include "engine/Ui/cView.h"
#include "engine/core/cSingleton.h"

#include <vector>

class cLogoInfo;

class cShowLogo : public cView, public Engine::cSingleton<cShowLogo>
{
public:
    enum eLogoPhase : Int
    {
        FadingIn = 0,
        Showing = 1,
        FadingOut = 2,
        Idle = 3,
    };

    // Loads its layout, then starts the first logo; without logos it ends at once.
    cShowLogo();
    ~cShowLogo() noexcept(false) override;

    // The view's step, then the current logo's phase moved on by the frame clock's scaled time. Time beyond the
    // end of a phase is dropped: the next phase starts from 0 in the next frame.
    void process() override;
    // The view keys, then one logo per child of "List", in the order of the node's children.
    void loadXML(iXML* xml) override;
    // Joining the process set, the show hears every key and mouse-button event.
    void enabled() override;
    void disabled() override;

    // Hides every logo and fades in the logo at the index; an index outside the list ends the show.
    void startLogo(Int index);
    // The next logo, or the end after the last.
    void switchLogo();
    // Disables and discards the show, then starts the menu module.
    void exit();

    // The handler of every key and mouse-button event: every second call skips to the next logo when a logo
    // after the first is on screen. A stroke arrives as a press and a release, so one stroke skips one logo.
    static void onAnyKey(cView* view);

    Int getCurrentLogo() const { return m_currentLogo; }
    Int getLogoPhase() const { return m_logoPhase; }
    Float getPhaseTime() const { return m_phaseTime; }
    const std::vector<cLogoInfo*>& getLogos() const { return m_logos; }

    // The skip toggle of onAnyKey: true at start, flipped by every call.
    static Bool skipToggle;

private:
    Int m_currentLogo = -1;
    Int m_logoPhase = Idle;
    // The logos are children of the show; the list only points to them.
    std::vector<cLogoInfo*> m_logos;
    Float m_phaseTime = 0;
};
