#pragma once
// The modal options dialog, one at a time: sliders for the sound and music volumes with a level display beside each,
// a full-screen check box and OK. The menu module makes it with "MainMenu/Options.xml", the level module with
// "Game/Options.xml"; the main menu and the pause menu open it with showModal. Volumes change while a slider moves
// and reach the settings file when the dialog closes (by OK, Escape or the application); the check box switches
// full screen through the renderer at once, with a notice when the desktop cannot hold the window. Every opening
// refreshes the controls. The view tree owns it and its children.
#include "engine/core/cSingleton.h"
#include "src/Common/cDialog.h"

class cProgressFloat;
namespace Engine
{
class cButtonPrototype;
class cCheckButton;
class cScrollBox;
class cTextAnimButton;
} // namespace Engine

class cOptions : public cDialog, public Engine::cSingleton<cOptions>
{
public:
    // The notice shown when a window of the logical size does not fit the desktop.
    static constexpr const char* windowNoticeFile = "UI/WindowCorrupted.xml";

    // The dialog under the creating module, loaded from the layout; a second one throws "Object already exist.".
    cOptions(cView* parent, const String& layout);
    ~cOptions() noexcept(false) override;

    // A pending close first, then the check box shows the renderer's real mode.
    void process() override;
    // The dialog's keys, the controls, then the controls set from the sound layer.
    void loadXML(iXML* node) override;
    void show() override;
    void showTransparently() override;
    // The dialog's close, then both volumes stored under "Sound" and the settings file saved. Without a music source
    // the stored music volume is left as it was.
    void close() override;
    // Every control in step with the sound layer and the renderer.
    virtual void update();

    static void onScrollChange(Engine::cScrollBox* sender, Float value);
    static void onButtonClick(Engine::cButtonPrototype* sender);
    static void onFullscreenChange(Engine::cCheckButton* sender, Bool value);

    Engine::cTextAnimButton* getOkButton() const { return m_okButton; }
    Engine::cScrollBox* getSoundSlider() const { return m_soundSlider; }
    Engine::cScrollBox* getMusicSlider() const { return m_musicSlider; }
    cProgressFloat* getSoundDisplay() const { return m_soundDisplay; }
    cProgressFloat* getMusicDisplay() const { return m_musicDisplay; }
    Engine::cCheckButton* getFullscreenCheck() const { return m_fullscreenCheck; }

private:
    Engine::cTextAnimButton* m_okButton = nullptr;
    Engine::cScrollBox* m_soundSlider = nullptr;
    Engine::cScrollBox* m_musicSlider = nullptr;
    cProgressFloat* m_soundDisplay = nullptr;
    cProgressFloat* m_musicDisplay = nullptr;
    Engine::cCheckButton* m_fullscreenCheck = nullptr;
};
