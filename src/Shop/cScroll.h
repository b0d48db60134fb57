#pragma once
// The upgrade scroll: a parchment between two rollers in which the item levels of one colour are unlocked and
// upgraded with stars. It unrolls from the colour's medal, shows one medal per item level, the caption, text,
// scheme and video of the selected upgrade, a buy button with the price and, while houses are missing, labels
// naming them, and a line that says why nothing is offered (the level is complete, or the level before it is still
// locked) or how many stars a refused purchase lacks; it fades out when closed. Built once from
// "Shop/Scroll.xml" and reused for every colour. Prices and house needs come from the tuning table; every purchase is
// saved at once.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cState.h"
#include "engine/core/cPersonage.h"
#include "src/Shop/iScroll.h"
#include "src/Tutorial/cVideoTutorial.h"

#include <vector>

namespace Engine
{
class cAnimButton;
class cNovaEffect;
class cTextAnimButton;
} // namespace Engine
class cProgressFloat;
class cMultilineText;
class cTextLine;
class cUpgradeMedal;

class cScroll : public iScroll
{
public:
    struct sScrollSide
    {
        cControl* view = nullptr;
        Float time = 0;
        Float duration = 0;
        Vector2 basePosition;
        Vector2 baseSize;
        Vector2 from;
        Vector2 path;
    };
    struct sUpgradeInfo
    {
        WString caption;
        WString text;
        sVideoState video;
        String scheme;
    };
    struct sLevelInfo
    {
        std::vector<sUpgradeInfo> upgrades;
        cUpgradeMedal* button = nullptr;
        cUpgradeMedal* disabledButton = nullptr;
        UInt MaxUpgrade = 0;
    };
    struct sColorInfo
    {
        std::vector<sLevelInfo> levels;
        cBorder* medal = nullptr;
        UInt lastLevel = 2;
    };

    static constexpr UInt colorCount = 6;
    static constexpr UInt levelCount = 3;
    static constexpr UInt buildButtonCount = 5;

    // Builds the views and reads "Shop/Scroll.xml".
    explicit cScroll(cView* parent);
    ~cScroll() noexcept(false) override;

    // The dialog's step, then the running task's.
    void process() override;
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    // The animated close: the fade, unless it already runs.
    void close() override;
    // A click outside never closes the scroll.
    void closedByMouse() override {}

    const Vector2& getMedalPosition() const override;
    const Vector2& getMedalSize() const override;
    void showModal(UInt color) override;
    void closeImmediately() override;

    // The opening without the choice of level.
    virtual void showModal(cView* owner);
    virtual void selectLevel(UInt level);
    // Buys the selected level's next upgrade, or unlocks it; true when something was bought.
    virtual Bool upgradeItem();
    virtual void update();
    virtual void updateTutorial();
    virtual const sColorInfo& getColorInfo(const UInt& color) const;

    static void onButton(cButtonPrototype* sender);
    static void onMedalClick(cButtonPrototype* sender);

    // The phases' steps, each given the scroll.
    static Bool taskScaleScrollsProc(void* data);
    static void taskScaleScrollsEnd(void* data);
    static Bool taskOpenScrollProc(void* data);
    static void taskOpenScrollEnd(void* data);
    static void taskFadeOffStart(void* data);
    static Bool taskFadeOffProc(void* data);
    static void taskFadeOffEnd(void* data);

    UInt getShownColor() const { return colorShown; }
    UInt getSelectedLevel() const { return selectedLevel; }
    Int getSelectedUpgrade() const { return selectedUpgrade; }
    const sScrollSide& getLeftSide() const { return leftSide; }
    const sScrollSide& getRightSide() const { return rightSide; }
    cProgressFloat* getScrollBack() const { return ScrollBack; }
    Engine::cTextAnimButton* getBuyButton() const { return BuyButton; }
    Engine::cAnimButton* getBackButton() const { return BackButton; }
    const std::vector<Engine::cTextAnimButton*>& getBuildButtons() const { return buildButtons; }
    cMultilineText* getBuildButtonText() const { return BuildButtonText; }
    cTextLine* getHintText() const { return HintText; }
    cPicture* getBuyButtonIcon() const { return BuyButtonIcon; }
    cMultilineText* getInfoText() const { return InfoText; }
    cTextLine* getCaptionText() const { return CaptionText; }
    cVideoTutorial* getVideo() const { return Video; }
    cPicture* getScheme() const { return Scheme; }
    Engine::cNovaEffect* getCursor() const { return Cursor; }
    Float getScaleScrollSpeed() const { return ScaleScrollSpeed; }
    Float getOpenScrollSpeed() const { return OpenScrollSpeed; }
    Float getFadeOffTime() const { return FadeOffTime; }
    Vector2 getBuyButtonPosition() const { return buyButtonPosition; }
    Vector2 getButtonsPosition() const { return buttonsPosition; }
    Vector2 getButtonsStep() const { return buttonsStep; }

    // The task runner of the phases: one task at a time, stepped by process.
    Engine::cPersonage& getRunner() { return runner; }

private:
    void setSideGrowing(sScrollSide& side);
    // The built houses of the shown colour's level and upgrade.
    UInt builtHouses(UInt level, UInt upgrade) const;
    const sLevelInfo* levelInfo(UInt level) const;
    void hideParts();
    // A warning (the stars a purchase lacks) in the line's own colour, a notice in the heading's.
    void showHint(const WString& text, Bool warning);
    static void playCue(const char* name);

    Engine::cPersonage runner;
    Float fadeOffTime = 0;
    Float ScaleScrollSpeed = 0.3f;
    Float OpenScrollSpeed = 2000.0f;
    Float FadeOffTime = 0.3f;
    Vector2 LeftScrollStartOffset;
    Vector2 RightScrollStartOffset;
    sScrollSide leftSide;
    sScrollSide rightSide;
    std::vector<sColorInfo> colors;
    cProgressFloat* ScrollBack = nullptr;
    UInt colorShown = 0;
    UInt selectedLevel = 0;
    Int selectedUpgrade = -1;
    Engine::cAnimButton* BackButton = nullptr;
    Engine::cTextAnimButton* BuyButton = nullptr;
    cState BuyButtonNormal;
    cState BuyButtonMax;
    cMultilineText* InfoText = nullptr;
    cTextLine* CaptionText = nullptr;
    cMultilineText* BuildButtonText = nullptr;
    // Our own line ("HintText"): why the buy button offers nothing (OwnedHint when every step of the level is
    // bought, BuyPrevHint while the level before is locked), or NeedStarsHint with its "%d" filled after a purchase
    // the stars could not pay; every display refresh sets it anew.
    cTextLine* HintText = nullptr;
    // Our own star beside the price on the buy button ("BuyButtonIcon"), a child of the button.
    cPicture* BuyButtonIcon = nullptr;
    WString OwnedHint;
    DXColor hintWarningColor;
    cVideoTutorial* Video = nullptr;
    Engine::cNovaEffect* Cursor = nullptr;
    cPicture* Scheme = nullptr;
    String defaultScheme = "pixel.png";
    WString BuyPrevHint;
    WString NeedStarsHint;
    Vector2 buyButtonPosition;
    std::vector<Engine::cTextAnimButton*> buildButtons;
    WString captionLockText;
    WString infoLocktext;
    Vector2 buttonsPosition;
    Vector2 buttonsStep;
    Float buttonsDeep = 0;
    // A purchase was made in this frame: a second click before the next frame step buys nothing.
    Bool m_boughtThisFrame = false;
};
