#pragma once
// The modal options dialog, one at a time: the menu module makes it with "MainMenu/Options.xml", the level module
// with "Game/Options.xml", and the main menu and the pause menu open it with showModal. So far it carries its OK
// button; closing it, by OK, by Escape or by the application, writes the sound and music volumes into the settings
// file. The view tree owns it and its button.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cSingleton.h"
#include "src/Common/cDialog.h"

class cOptions : public cDialog, public Engine::cSingleton<cOptions>
{
public:
    // The dialog under the creating module, loaded from the layout; a second one throws "Object already exist.".
    cOptions(cView* parent, const String& layout);
    ~cOptions() noexcept(false) override;

    // The dialog's keys, then "OkButton".
    void loadXML(iXML* node) override;
    // The dialog's close, then both volumes stored under "Sound" and the settings file saved.
    void close() override;

    // The OK button's click: the dialog closes.
    static void onButtonClick(cButtonPrototype* sender);

    cTextAnimButton* getOkButton() const { return m_okButton; }

private:
    cTextAnimButton* m_okButton = nullptr;
};
