#pragma once
// What the pause menu, the application and the achievement pop-up ask of the level screen: its view, its own
// enabling, whether its board plays, and its saved level. The level screen registers itself here while it lives
// (set(this) when made, set(nullptr) when deleted); with none registered every caller passes the level over.
// The registry does not own the screen.
#include "engine/core/Types.h"

class cView;

class iLevelScreen
{
public:
    virtual ~iLevelScreen() = default;

    // The screen's view, which the pause menu disables while the options dialog is up.
    virtual cView* getView() = 0;
    // The screen's own enabling (not the view's flags): off while any key view holds it.
    virtual Bool isScreenEnabled() = 0;
    // Whether the board plays (true when there is no board).
    virtual Bool isBoardPlaying() = 0;
    // Turns the screen's enabling off or back on with the view that holds it as the key.
    virtual void setupEnabling(Bool enable, cView* key) = 0;
    // The current player's saved level; no player means no save.
    virtual Bool isSaveGameExist() = 0;
    virtual void deleteSaveGame() = 0;
    // Writes the level in play to its save (nothing when none plays).
    virtual void saveGame() {}
    // Where the exit question sits relative to its own place while the level shows.
    virtual Vector2 getExitPanelOffset() { return Vector2(); }
    // Close the level's own purchase windows when they are open and enabled: the buy-time dialog (also while a
    // newer window holds it aside), the buy-steps panel.
    virtual void closeBuyTime() {}
    virtual void closeBuySteps() {}

    // The screen registered now, or null.
    static iLevelScreen* get() { return s_current; }
    static void set(iLevelScreen* screen) { s_current = screen; }
    // Whether a screen is registered and its view shown.
    static Bool isShown();
    // The close callback of a window opened over the level (data: that window): the screen's enabling comes back
    // with the window as key.
    static void onCloseSubwindow(void* data);

private:
    static inline iLevelScreen* s_current = nullptr;
};
