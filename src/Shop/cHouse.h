#pragma once
// One house of the shop: its pictures, its build button, the particle effects that run while it stands, and the
// rules that decide whether it is offered now. Type 0 houses stand until they are built and then disappear; type 1
// houses appear once built, and are offered only after every type 0 house is built. The screen keeps the houses
// and runs the group pass (updateGroups) after loading, after each purchase and in its update.
#include "engine/Ui/cButtonPrototype.h"

#include <vector>

namespace Engine
{

class cNovaEffect;
class cTextAnimButton;
} // namespace Engine

class cHouse : public cControl
{
public:
    // "no required house"
    static constexpr UInt noHouse = 100000;

    // built and grouped come from the player's values of the index.
    cHouse(cView* parent, UInt index);
    ~cHouse() noexcept(false) override;

    // The blink of the pictures while selected; nothing else runs for the house itself.
    void process() override;
    // The control keys, "BackNova", the house keys, the build button's look from "Shop/Shop.xml"
    // ("ButtonBuildProtoColor<colour>"), then "Pictures".
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;

    // Brings the look and the offer up to date; offer false keeps the house out of a new group.
    void update(Bool offer);
    void updateHouseBuilded();
    void hovered();
    void unhovered();
    void setGroupped(Bool set);
    // The house is built and stored in the player's values (the caller has paid for it), then the look follows.
    void build();
    // Only the stored part of build: built, the player's built flag, out of the group.
    void setBuilt();
    void showPictures();
    void hidePictures();
    void setBlink(Bool on);

    static void onBuildClick(cButtonPrototype* sender);
    // The group pass over the houses: an open group stays offered until it is built; otherwise a new group of at
    // most min(available colours, maxInGroup) houses is offered. Stores and returns the group's size.
    static UInt updateGroups(const std::vector<cHouse*>& houses, Int maxInGroup);
    // Whether any house of the list is of type 0 and not built.
    static Bool isClearingPhase(const std::vector<cHouse*>& houses);

    UInt getIndex() const { return index; }
    Bool isBuilt() const { return built; }
    Bool isGrouped() const { return grouped; }
    UInt getHouseColor() const { return color; }
    UInt getLevel() const { return level; }
    UInt getUpgrade() const { return upgrade; }
    UInt getStarsCost() const { return starsCost; }
    UInt getType() const { return type; }
    UInt getNeedHouse() const { return needHouse; }
    const WString& getNumberString() const { return numberString; }
    Bool isBlinking() const { return blinking; }
    Float getBlinkAlpha() const { return blinkAlpha; }
    Bool isHouseHovered() const { return isHovered; }
    const std::vector<cButtonPrototype*>& getPictures() const { return pictures; }
    Engine::cTextAnimButton* getBuildButton() const { return buildButton; }
    const std::vector<Engine::cNovaEffect*>& getBackNovas() const { return backNovas; }

private:
    std::vector<cButtonPrototype*> pictures;
    Engine::cTextAnimButton* buildButton = nullptr;
    UInt index = 0;
    Bool built = false;
    UInt color = 0;
    UInt level = 0;
    UInt upgrade = 0;
    UInt starsCost = 0;
    UInt type = 0;
    UInt needColor = 100001;
    UInt needHouse = noHouse;
    Bool blinking = false;
    Float blinkAlpha = 1.0f;
    Float blinkFrom = 0.0f;
    Float blinkTo = 1.0f;
    Bool blinkRising = false;
    Float blinkPeriod = 1.0f;
    Float blinkTime = 0.0f;
    Bool isHovered = false;
    Vector2 buildButtonPosition;
    WString numberString;
    std::vector<Engine::cNovaEffect*> backNovas;
    Bool grouped = false;
    mutable Bool m_needLogged = false;

    // Whether the required house stands; a number that names no house counts as no requirement.
    Bool requiredHouseBuilt() const;
};
