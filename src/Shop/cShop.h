#pragma once
// The shop screen, the meta game between levels: each act's building rises stage by stage as the stars earned in
// levels pay for it, the houses are built for stars, six idols (one per item colour) open the upgrade scroll
// through a medal flight, counters show the stars and the score, the enemy stands on the screen with its tooltip
// and shadow. Laid out from "Shop/Shop.xml"; one exists, made by the shop module and kept across its visits.
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/cSingleton.h"
#include "src/Effects/cAnimatedControl.h"
#include "src/Effects/cAnimationTask.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Shop/iShopScreen.h"
#include "src/Tutorial/eTip.h"

#include <array>
#include <vector>

class cCompositeButton;
class cCurrencyText;
class cHeartsButton;
class cHouse;
class cHousePanel;
class cPyramid;
class cRollingMoveTask;
class iPyramid;

namespace Engine
{
class cAnimButton;
class cBorder;
class cButtonPrototype;
class cNovaEffect;
} // namespace Engine

class cShop : public cBack, public Engine::cSingleton<cShop>
{
public:
    static constexpr UInt colorCount = 6;
    static constexpr UInt placeCount = 4;

    // The medal picture: a picture whose frame animation runs forwards, then backwards drawn mirrored, and so on.
    // Its keys are the picture's.
    class cMirrorAnimPicture : public cPicture
    {
    public:
        explicit cMirrorAnimPicture(cView* parent);
        cMirrorAnimPicture(const cMirrorAnimPicture& source) = default;
        ~cMirrorAnimPicture() noexcept(false) override = default;

        void process() override;
        // The step is taken away instead of added while the picture is mirrored.
        void addAnimPosition(Float delta) override;
        // The mirroring turns over and the animation plays again from the start of its new direction.
        void onAnimationEnd() override;
    };
    using cMedal = cDynamicControl<cMirrorAnimPicture>;

    // The finished calendar, shown once the story is complete; it carries a roll that turns it like a wheel
    // along its path. Its keys are the picture's and "RollAnimation".
    class cUnbrokenCalendar : public cAnimatedControl<Engine::cPicture>
    {
    public:
        explicit cUnbrokenCalendar(cView* parent);
        ~cUnbrokenCalendar() noexcept(false) override;

        void loadXML(iXML* xml) override;
        virtual void startRolling(fCallback callback, void* data);

        // The turn, in degrees, of a wheel of the radius rolled from one point to the other (negative leftwards).
        static Float rollAngle(const Vector2& from, const Vector2& to, Float radius);
        cRollingMoveTask* getRollTask() const { return rollTask; }

    private:
        cRollingMoveTask* rollTask = nullptr;
    };

    // Loads "Shop/Shop.xml"; a second screen throws "Object already exist.".
    explicit cShop(cView* parent);
    ~cShop() noexcept(false) override;

    void process() override;
    void absoluteProcess() override {}
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The screen goes: so does an unlock panel still open over it, which nothing beneath could answer any more.
    void hid() override;
    // Shows the screen and takes the hearts button under it.
    virtual void attachHeartsButton();

    // The screen in the state of the player's progress.
    void resetShop();
    void displayElement(const UInt& color, const Bool& visible);
    void update();
    void updateHouseGroups();
    UInt getBuildedHousesCount(UInt color, UInt level, UInt upgrade) const;
    void updateTutorial();
    // Whether the colour's next upgrade can be bought now (the idol's highlight).
    Bool isUpgradeAffordable(UInt color) const;
    void playNotEnoughStarsAnimation();

    static void onButtonFotoClick(Engine::cButtonPrototype* sender);
    static void onButtonFotoPictureClick(Engine::cButtonPrototype* sender);
    // Bound to Escape while the large picture is open: closes it as a click on it does.
    static void onPhotoEscape(cView* view);
    static void onPyramidPlaceClick(Engine::cButtonPrototype* sender);
    static void onCalendarPlaceClick(Engine::cButtonPrototype* sender);
    static void onButtonClick(Engine::cButtonPrototype* sender);
    static void onElementButtonClick(Engine::cButtonPrototype* sender);
    static void onCloseBuyTips(void* data);

    void lockBuildButtons();
    void unlockBuildButtons();
    void lockElemButtons(const Bool& useLock);
    void unlockElemButtons(const Bool& useLock);
    // Every button family, the buildings' places and the enemy: nothing of the screen takes a press. The enemy is
    // locked, not disabled, so that its animations and playlist go on.
    void lockAllButtons();
    // While an unlock panel waits for its answer, or paid stages are still to land, the screen stays locked, whoever
    // asks: the panel's answer, or the last paid stage's landing, frees it.
    void unlockAllButtons();
    // Paid stages wait to land or are landing: from a visit's reset that finds them until the last has landed.
    Bool isLanding() const { return pendingStages != 0 || m_stagesLanding; }

    // Medal flights between an idol and the upgrade scroll.
    void playMedalOpenEffect(UInt color);
    void playMedalCloseEffect(UInt color);
    static void onMedalEffectEnd(cDynamicControl<cMirrorAnimPicture>* self);
    static void onCloseMedalEffectEnd(cDynamicControl<cMirrorAnimPicture>* self);
    // Unlock panels. Either kind locks the screen beneath it until it is answered.
    void showUnlockUpgradePanel(UInt color);
    void showUnlockElementPanel(UInt act);
    static void onUnlockUpgradeOk(cView* panel);
    static void onUnlockElementOk(cView* panel);

    // The story: stages, acts and the ending.
    static void onBuildPyramidStage(iPyramid* self, UInt builtStages);
    static void onBuildCalendarStage(iPyramid* self, UInt builtStages);
    static void onEnemyAnimEnd(void* data);
    static void onMedalApearShow(void* data);
    static void onEnemyLeaves(void* data);

    // A building tip asked for by a place or a stage: forced, on the shop's tip view, while the screen is enabled,
    // the scroll hidden, no tip showing and no unlock panel. True when it shows.
    Bool tryShowPlaceTip(eTip tip);

    // What the houses, the panel, the scroll and the enemy ask of the screen (iShopScreen, answered through a link
    // object the screen owns).
    const std::vector<cHouse*>& getHouses() const { return houses; }
    Bool isHouseSelected() const { return houseSelected; }
    UInt getSelectedHouse() const { return selectedHouse; }
    void setSelectedHouse(UInt house, Bool selected);
    cView* getEffectsParent() { return this; }
    Bool isScreenEnabled() const { return isEnabled(); }
    Bool tryShowTip(const char* tip, cView* owner);
    Bool isTipShown() const;
    Bool isTipDone(const char* tip) const;
    void completeTip(const char* tip);
    void clearTips();

    const std::vector<iPyramid*>& getBuildings() const { return buildings; }
    iPyramid* getCurrentBuilding() const { return currentBuilding; }
    UInt getPendingStages() const { return pendingStages; }
    cUnbrokenCalendar* getUnbrokenCalendar() const { return unbrokenCalendar; }
    cCompositeButton* getElementButton(UInt color) const
    {
        return color < colorCount ? elementButtons[color] : nullptr;
    }
    Engine::cPicture* getElementShadow(UInt color) const
    {
        return color < colorCount ? elementShadows[color] : nullptr;
    }
    Engine::cNovaEffect* getElementSoul(UInt color) const { return color < colorCount ? elementSouls[color] : nullptr; }
    Engine::cNovaEffect* getMedalLighting(UInt color) const
    {
        return color < colorCount ? medalLightings[color] : nullptr;
    }
    const Vector2& getElementPosition(UInt color) const { return elementPositions[color % colorCount]; }
    const Vector2& getShadowSize(UInt color) const { return shadowSizes[color % colorCount]; }
    Float getIdolPhase(UInt color) const { return idolPhases[color % colorCount]; }
    Float getIdolAnimAmplitude() const { return idolAnimAmplitude; }
    Float getIdolAnimSpeed() const { return idolAnimSpeed; }
    Float getTooltipAlpha() const { return tooltipAlpha; }
    Engine::cBorder* getEnemyTooltip() const { return enemyTooltip; }
    Engine::cPicture* getEnemyShadow() const { return enemyShadow; }
    Engine::cButtonPrototype* getPlaceButton(UInt index) const
    {
        return index < placeCount ? placeButtons[index] : nullptr;
    }
    Engine::cAnimButton* getMenuButton() const { return menuButton; }
    Engine::cAnimButton* getPhotoButton() const { return photoButton; }
    Engine::cAnimButton* getPhotoPictureButton() const { return photoPictureButton; }
    // The hearts button while the screen holds it; null while another screen (the level's finish panel) does.
    cHeartsButton* getHeartsButton() const;
    cCurrencyText* getStarsText() const { return starsText; }
    cCurrencyText* getScoresText() const { return scoresText; }
    cBack* getControlsLayer() const { return controlsLayer; }
    cHousePanel* getHousePanel() const { return housePanel; }
    UInt getHousesGroupedCount() const { return housesGroupedCount; }
    UInt getMaxHousesInGroup() const { return maxHousesInGroup; }
    UInt getHousesCount() const { return housesCount; }

private:
    // The hearts button under the controls layer, made when none exists, with the shop's click handler; null, and
    // the button left where it is, while the shop is not the screen in play.
    cHeartsButton* takeHeartsButton();
    // Whether the shop is the screen in play: no other screen phase is the application's current one. While one is
    // (the level), the one hearts button belongs to that phase's screen.
    Bool isInPlay() const;
    // An effect of the cache shown, enabled and played once, deleting itself when it ends; null when none is made.
    Engine::cNovaEffect* playEffect(const String& name, cView* parent, fCallback callback, void* data);
    // The medal place of the colour on the scroll; false when the scroll has no medal of it.
    Bool scrollMedal(UInt color, Vector2& position, Vector2& size) const;
    // The unlock panel that still exists goes at once (a discarded or fading one included).
    static void dropUnlockPanel();
    // The stages still paid for after one has landed: the next build, or the buttons back.
    void continueBuilding(UInt builtStages);

    // A build of paid stages runs: set as the first starts, cleared once the last has landed.
    Bool m_stagesLanding = false;
    // Seconds until the act goes on when no enemy can react to a finished pyramid; below 0 when none is waited.
    Float m_reactionDelay = -1;
    // The screen as the parts of the shop see it.
    iShopScreen* m_link = nullptr;
    std::vector<cHouse*> houses;
    UInt housesCount = 0;
    UInt selectedHouse = 0;
    Bool houseSelected = false;
    cHousePanel* housePanel = nullptr;
    cBack* controlsLayer = nullptr;
    Engine::cAnimButton* menuButton = nullptr;
    Engine::cAnimButton* photoButton = nullptr;
    Engine::cAnimButton* photoPictureButton = nullptr;
    cCurrencyText* starsText = nullptr;
    cCurrencyText* scoresText = nullptr;
    Engine::cBorder* enemyTooltip = nullptr;
    Float tooltipAlpha = 0;
    iPyramid* currentBuilding = nullptr;
    std::vector<iPyramid*> buildings;
    cUnbrokenCalendar* unbrokenCalendar = nullptr;
    std::array<cCompositeButton*, colorCount> elementButtons{};
    std::array<Engine::cPicture*, colorCount> elementShadows{};
    std::array<Engine::cNovaEffect*, colorCount> elementSouls{};
    std::array<Engine::cNovaEffect*, colorCount> medalLightings{};
    std::array<Vector2, colorCount> elementPositions{};
    std::array<Vector2, colorCount> shadowPositions{};
    std::array<Vector2, colorCount> shadowSizes{};
    std::array<Float, colorCount> idolPhases{};
    Float idolAnimSpeed = 1.0f;
    Float idolTime = 0;
    Float idolAnimAmplitude = 3.0f;
    UInt pendingStages = 0;
    // The unlock panel (either kind) waiting for its answer; null once it is answered or has gone.
    cView* unlockPanel = nullptr;
    UInt housesGroupedCount = 0;
    UInt maxHousesInGroup = 5;
    Engine::cPicture* enemyShadow = nullptr;
    std::array<Engine::cButtonPrototype*, placeCount> placeButtons{};
};
