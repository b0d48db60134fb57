#pragma once
// The credits screen of the menu: a layout from "MainMenu/Credits.xml" with a back button and a version line whose
// "%ver%" shows the program's version. The main menu's Info button opens it; the back button or Escape goes back to
// the menu. While it is on screen the achievement pop-up stays away. The view tree owns it and its children.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class cTextLine;
namespace Engine
{
class cAnimButton;
} // namespace Engine

class cCredits : public cBack, public Engine::cSingleton<cCredits>
{
public:
    // The screen under the module, loaded from "MainMenu/Credits.xml"; a second one throws "Object already exist.".
    explicit cCredits(cView* parent);
    ~cCredits() noexcept(false) override;

    // The background, "BackButton" and "Version"; every "%ver%" of the version line becomes the version.
    void loadXML(iXML* node) override;
    // Binds Escape to the way back and hides the achievement pop-up.
    void enabled() override;
    void disabled() override;

    // Shows the screen (the main menu hides itself first).
    void showScreen();
    // The back button and Escape: the screen hides, the main menu shows.
    static void onButton(cView* self);

    Engine::cAnimButton* getBackButton() const { return m_backButton; }
    cTextLine* getVersion() const { return m_version; }

private:
    Engine::cAnimButton* m_backButton = nullptr;
    cTextLine* m_version = nullptr;
};
