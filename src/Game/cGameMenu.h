#pragma once
// The pause menu of a level, one at a time: a modal dialog with Resume, Options and Exit, laid out by
// "Game/GameMenu.xml". Whoever opens it (the level screen, or the application when the window loses focus) gives
// it no owner and a close callback that gives the level its enabling back, and turns the level's enabling off with
// the menu as key; closing the menu (Resume, Escape) therefore resumes the level. Options hides the menu and opens
// the options dialog over the paused level; Exit asks "Ui/YesNoReturn.xml", whose Yes throws the saved level away
// and goes to the shop. A click outside never closes it. The view tree owns the menu and its buttons.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cSingleton.h"
#include "src/Common/cDialog.h"

class cGameMenu : public cDialog, public Engine::cSingleton<cGameMenu>
{
public:
    // The dialog under the parent with its three buttons, loaded from "Game/GameMenu.xml"; a second one throws
    // "Object already exist.".
    explicit cGameMenu(cView* parent);
    ~cGameMenu() noexcept(false) override;

    // The dialog's keys, then "ResumeButton", "OptionsButton" and "ExitButton" (a missing one stays unloaded).
    void loadXML(iXML* xml) override;
    // A click outside is no request to close the pause menu.
    void closedByMouse() override {}

    // The three buttons' click; the menu is the sender's parent.
    static void onButton(cButtonPrototype* sender);
    // The options dialog closed (data: the menu): the menu fades back in and the level screen's view is enabled.
    static void onOptionsClose(void* data);
    // Yes of the exit question: the question goes, the saved level is deleted and the shop module starts.
    static void onShopOk(cView* question);
    // No (and Escape) of the exit question: the question goes and the menu is back at once.
    static void onShopCancel(cView* question);

    cTextAnimButton* getResumeButton() const { return m_resumeButton; }
    cTextAnimButton* getOptionsButton() const { return m_optionsButton; }
    cTextAnimButton* getExitButton() const { return m_exitButton; }

private:
    cTextAnimButton* m_resumeButton = nullptr;
    cTextAnimButton* m_optionsButton = nullptr;
    cTextAnimButton* m_exitButton = nullptr;
};
