#pragma once
// The game's top-level controller, one for the whole run: switches between the screen modules behind a
// full-screen fade, runs the game's services after every frame, answers the window's close request with the exit
// question, saves when the window loses focus and routes the story after a comics. Made first by the start
// callback and deleted last by the release callback; owns the fade effect, the wide-screen backdrop and the modal
// layer (one window at a time over a dimmed screen).
#include "engine/core/cSingleton.h"
#include "src/Effects/cFadeEffect.h"

#include <memory>

class cBack;
class cModule;
namespace Engine
{
class cModalLayer;
}
class cView;
class iXML;

class cApplication : public Engine::cSingleton<cApplication>
{
public:
    // The fade and the backdrop, the look of both from "Application.xml" when the file exists (a broken one is
    // fatal), then the pause and exit callbacks of the frame driver.
    cApplication();
    // The backdrop and the fade effect go to deferred deletion.
    ~cApplication() noexcept(false) override;

    virtual cModule* getCurrentModule() const { return m_currentModule; }

    // "LoaderScreen" is the fade picture, "WideScreen" the backdrop; a missing child leaves its object as made.
    void loadXML(iXML* xml_doc);
    // A module with NeedPreload is entered behind a fade to opaque (the current module finishing meanwhile);
    // another replaces the current one at once. A second call during the fade replaces the pending module.
    void startModule(cModule* _module);
    // Hibernates the current module and starts loading the given one, without a fade.
    void startModuleForce(cModule* _module);
    // From the module's onPrepared: a current module with NeedPreload runs once the fade has gone back to
    // transparent; otherwise (or with no fade showing) it runs at once. A module that is not current never runs.
    void onModuleLoaded(cModule* _module);
    void fadeOn(cFadeEffect::sParams _params);

    // The finish of the fade to opaque: the pending module (v) is started.
    static void onFadeOnFinish(void* v);
    // The finish of the fade back to transparent: the revealed module (v) runs if it is still prepared.
    static void onFadeOffFinish(void* v);
    // After every engine frame, while the frame driver exists and is neither minimised nor paused.
    static void postProcess(void* _v);
    // A comics has faded out: after the introduction the story goes on in the first level (the shop follows that
    // level's finish), else in the menu. Shown is the number of the comics just shown (0 the introduction, 1 the
    // ending), -1 when no comics screen exists.
    static void onComicsFinished(Int shown);
    // The close request and the main menu's Exit: asks the exit question, one at a time.
    static Bool onAppFinish();
    // Yes: saves the player, opens the link of "play.url" and ends the program. A save the disk refuses is told
    // first in a notice that waits for its OK (onExitNoticeOk).
    static void onExitOk(cView* _panel);
    // The OK of the notice of a save refused at exit: saves once more, then opens the link and ends the program.
    static void onExitNoticeOk(cView* _panel);
    // No: removes the question and gives the view it disabled its enabling back.
    static void onExitCancel(cView* _panel);
    // The window lost focus: the settings and the player are saved; during a shown level that takes input and whose
    // board plays, an open options dialog closes and the pause menu opens over the level, which it pauses.
    static void onAppPaused();
    // The close callback of the pause menu opened on focus loss: the level screen's enabling comes back.
    static void onUppaused(cView* _panel);
    // The first of the screens that may have the user's attention (the logo, menu and shop modules, the pause menu,
    // the comics module) that is enabled and shown; the last one found when none is.
    static cView* getCurrentView();
    static cView* getLastCurrentView();

    cFadeEffect* getFadeEffect() const { return m_fadeEffect; }
    cBack* getWideScreen() const { return m_wideScreen; }

    // An application-level question is on screen; the options dialog sets it for its own question too.
    Bool exitQuestion = false;
    // Whether the view disabled for that question had been enabled.
    Bool savedEnabled = false;

private:
    // Opens the link of "play.url" and ends the program.
    static void leave();

    cModule* m_currentModule = nullptr;
    cFadeEffect* m_fadeEffect = nullptr;
    cFadeEffect::sParams m_fadeToOpaque;
    cFadeEffect::sParams m_fadeToTransparent;
    cBack* m_wideScreen = nullptr;
    std::unique_ptr<Engine::cModalLayer> m_modalLayer;
};
