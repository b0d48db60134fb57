#pragma once
// What the houses, the house panel, the upgrade scroll and the enemy ask of the shop screen. The screen implements
// it and registers itself as the instance; while no screen exists, the parts do without it (a click changes
// nothing that needs the screen). Tips are named by their catalogue names and go through the screen, which owns
// the shop's tip view.
#include "engine/core/Types.h"

#include <vector>

class cHouse;
class cView;

class iShopScreen
{
public:
    iShopScreen() { s_instance = this; }
    virtual ~iShopScreen()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    iShopScreen(const iShopScreen&) = delete;
    iShopScreen& operator=(const iShopScreen&) = delete;

    static iShopScreen* getInstance() { return s_instance; }

    // The houses in the layout's order (House1 first); an entry may be null.
    virtual const std::vector<cHouse*>& getHouses() const = 0;
    // The house whose panel is open.
    virtual Bool isHouseSelected() const = 0;
    virtual UInt getSelectedHouse() const = 0;
    // selected false clears the selection (the index becomes 0).
    virtual void setSelectedHouse(UInt house, Bool selected) = 0;
    // The number of built houses of the colour, item level and upgrade.
    virtual UInt getBuildedHousesCount(UInt color, UInt level, UInt upgrade) const = 0;
    // The group pass over the houses (cHouse::updateGroups with the screen's group limit).
    virtual void updateHouseGroups() = 0;
    // The counters and the group pass after a payment.
    virtual void update() = 0;
    virtual void playNotEnoughStarsAnimation() = 0;
    virtual void showUnlockUpgradePanel(UInt color) = 0;
    virtual void updateTutorial() = 0;
    // The scroll has faded out: the medal flies back to its idol.
    virtual void playMedalCloseEffect(UInt color) = 0;
    // The view that carries one-shot effects which outlive the scroll (the gems' open effects).
    virtual cView* getEffectsParent() = 0;
    virtual Bool isScreenEnabled() const = 0;

    // The tips manager, reached through the screen: a forced request of the named tip on the shop's tip view, with
    // no position and no target rectangle; false when it is not shown.
    virtual Bool tryShowTip(const char* tip, cView* owner) = 0;
    virtual Bool isTipShown() const = 0;
    virtual Bool isTipDone(const char* tip) const = 0;
    virtual void completeTip(const char* tip) = 0;
    // Ends the tip on show as followed (the scroll asks it when the player works the scroll).
    virtual void clearTips() = 0;

private:
    static inline iShopScreen* s_instance = nullptr;
};
