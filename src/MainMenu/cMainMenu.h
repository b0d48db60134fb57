#pragma once
// The main menu screen, one at a time, made by the menu module with "MainMenu/MainMenu.xml" as its child. So far it
// carries the buttons to the options dialog, the achievements screen and the exit question; the other screens come
// with their own work. The achievements screen shows the menu again through its instance, and the achievement
// manager asks whether it is shown. The view tree owns it and its buttons.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class cMainMenu : public cBack, public Engine::cSingleton<cMainMenu>
{
public:
    // The screen under the module, loaded from the layout; a second one throws "Object already exist.".
    cMainMenu(cView* parent, const String& layout);
    ~cMainMenu() noexcept(false) override;

    // The screen's keys and background, then "OptionsButton", "AchivButton" and "ExitButton".
    void loadXML(iXML* node) override;

    // The buttons' click: Options opens the options dialog over the menu, Achievements hides the menu and opens
    // the achievements screen, Exit asks the exit question.
    static void onClick(cButtonPrototype* sender);

    cTextAnimButton* getOptionsButton() const { return m_optionsButton; }
    cTextAnimButton* getAchivButton() const { return m_achivButton; }
    cTextAnimButton* getExitButton() const { return m_exitButton; }

private:
    cTextAnimButton* m_optionsButton = nullptr;
    cTextAnimButton* m_achivButton = nullptr;
    cTextAnimButton* m_exitButton = nullptr;
};
