#pragma once
// The main menu, one at a time, made hidden and disabled by the menu module with "MainMenu/MainMenu.xml": Play
// (continue a saved level after a question, the shop once the story has begun, else the introduction), Options,
// Achievements, More games, Info (credits), Profiles (player selection) and Exit (the exit question); the current
// player's name, two flares over the title and a looped ambient sound. The player dialogs hand control back
// through onUserOk and onUserCancel. The view tree owns its controls; the menu owns the ambient sound.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class cMaskedFlareEffect;
class cSound;
class cTextLine;
namespace Engine
{
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

class cMainMenu : public cBack, public Engine::cSingleton<cMainMenu>
{
public:
    // The screen under the module, loaded from the layout; a second one throws "Object already exist.".
    cMainMenu(cView* parent, const String& layout);
    // The ambient sound stops and is released.
    ~cMainMenu() noexcept(false) override;

    // While an application question has ended the game, the program ends; else the ambient sound starts once.
    void process() override;
    // The background, then each control's node when present, and an inert "ButtonProto".
    void loadXML(iXML* node) override;

    // Play, Options, Achievements, More games, Info and Exit.
    static void onClick(Engine::cButtonPrototype* sender);
    // Profiles: the player-selection dialog, one at a time.
    static void onClickLayer(Engine::cButtonPrototype* sender);
    // A player was chosen or made: the menu takes input and shows the name; the tips follow the player.
    static Int onUserOk();
    // The player selection was left without OK: the menu takes input and names the player now current.
    static void onUserCancel();
    // The player switched while the player selection is open: the menu beneath names the player now current (none
    // when none is).
    static void onPlayerSwitched();
    // The continue question: Yes goes on with the saved level, No deletes it and enters the shop.
    static void onLoadGameYes(cView* self);
    static void onLoadGameNo(cView* self);

    Engine::cTextAnimButton* getPlayButton() const { return m_playButton; }
    Engine::cTextAnimButton* getMoreGamesButton() const { return m_moreGamesButton; }
    Engine::cTextAnimButton* getOptionsButton() const { return m_optionsButton; }
    Engine::cTextAnimButton* getAchivButton() const { return m_achivButton; }
    Engine::cTextAnimButton* getInfoButton() const { return m_infoButton; }
    Engine::cTextAnimButton* getProfilesButton() const { return m_profilesButton; }
    Engine::cTextAnimButton* getExitButton() const { return m_exitButton; }
    cTextLine* getProfileText() const { return m_profileText; }
    cSound* getAmbientSound() const { return m_ambientSound; }
    Bool isAmbientStarted() const { return m_ambientStarted; }

private:
    cView* m_profileLayer = nullptr;
    Engine::cTextAnimButton* m_playButton = nullptr;
    Engine::cTextAnimButton* m_moreGamesButton = nullptr;
    Engine::cTextAnimButton* m_optionsButton = nullptr;
    Engine::cTextAnimButton* m_achivButton = nullptr;
    Engine::cTextAnimButton* m_infoButton = nullptr;
    Engine::cTextAnimButton* m_profilesButton = nullptr;
    cTextLine* m_profileText = nullptr;
    Engine::cTextAnimButton* m_exitButton = nullptr;
    cMaskedFlareEffect* m_firstFlare = nullptr;
    cMaskedFlareEffect* m_secondFlare = nullptr;
    cSound* m_ambientSound = nullptr;
    Bool m_ambientStarted = false;
};
