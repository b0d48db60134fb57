// A small program for the shop parts' end-to-end run: the real engine over SDL and OpenGL shows the shop's houses
// and house panel from the shipped "Shop/Shop.xml", and the upgrade scroll from "Shop/Scroll.xml", for a player
// of the profile store, while the script clicks with xdotool. A stand-in shop screen keeps the houses. The frame
// clock steps 1/30 s while something should move and stands still while the probe waits for a click.
// SHOPPARTS_PROBE_MODE "buy": the player gets 100 stars (once); "await build" with the first cottage shown; after
// the click on its build button "await yes" with the panel up; after Yes "bought" with the stars left; the
// script then kills the program. "check": "player <stars> <built>" as read from the profile, then the scroll of
// colour 1 unrolls ("await buy"); after the click on Buy "gem" once the second gem shows and its burst has gone.
// Stages close with the colours read back at fixed points ("sample <stage> <point> RRGGBB") and "sampled <stage>";
// "done" at the end.
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/iXML.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cUpgradeMedal.h"
#include "src/Shop/iShopScreen.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr Float step = 1.0f / 30;
constexpr Int framesToSettle = 10;
// Frames from a purchase until the opening burst over the new gem is gone.
constexpr Int burstFrames = 40;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

class cProbeShop : public iShopScreen
{
public:
    explicit cProbeShop(cView* screen) : m_screen(screen) {}
    const std::vector<cHouse*>& getHouses() const override { return houses; }
    Bool isHouseSelected() const override { return selected; }
    UInt getSelectedHouse() const override { return selectedHouse; }
    void setSelectedHouse(UInt house, Bool isSelected) override
    {
        selectedHouse = isSelected ? house : 0;
        selected = isSelected;
    }
    UInt getBuildedHousesCount(UInt color, UInt level, UInt upgrade) const override
    {
        UInt count = 0;
        for (const cHouse* house : houses)
            if (house->isBuilt() && house->getHouseColor() == color && house->getLevel() == level &&
                house->getUpgrade() == upgrade)
                ++count;
        return count;
    }
    void updateHouseGroups() override { cHouse::updateGroups(houses, 5); }
    void update() override
    {
        print("stars " + std::to_string(cPlayer::getInstance()->getStars()));
        updateHouseGroups();
    }
    void playNotEnoughStarsAnimation() override { print("not enough stars"); }
    void showUnlockUpgradePanel(UInt) override {}
    void updateTutorial() override {}
    void playMedalCloseEffect(UInt) override {}
    cView* getEffectsParent() override { return m_screen; }
    Bool isScreenEnabled() const override { return true; }
    Bool tryShowTip(const char* tip, cView*) override
    {
        print(std::string("tip ") + tip);
        return true;
    }
    Bool isTipShown() const override { return false; }
    Bool isTipDone(const char*) const override { return true; }
    void completeTip(const char*) override {}
    void clearTips() override {}

    std::vector<cHouse*> houses;
    Bool selected = false;
    UInt selectedHouse = 0;

private:
    cView* m_screen;
};

enum eStage
{
    SETTLE_HOUSES,
    WAIT_BUILD,
    SETTLE_PANEL,
    WAIT_YES,
    SETTLE_BOUGHT,
    KILLED,
    RUN_SCROLL,
    SETTLE_SCROLL,
    WAIT_BUY,
    SETTLE_GEM,
    DONE,
};

struct sPoint
{
    const char* name;
    Int x, y;
};
// The first cottage, the panel's middle, the parchment beside the medals, the second socket of level 0's medal.
const sPoint points[] = {{"cottage", 120, 420}, {"panel", 400, 270}, {"parchment", 330, 395}, {"socket1", 250, 269}};

cSteppedClock* g_clock = nullptr;
cView* g_screen = nullptr;
cProbeShop* g_shop = nullptr;
cHousePanel* g_panel = nullptr;
cScroll* g_scroll = nullptr;
eStage g_stage = SETTLE_HOUSES;
Int g_settled = 0;

void sample(const char* stage)
{
    const sFrame frame = readPresentedFrame();
    for (const sPoint& point : points)
        std::printf("sample %s %s %06X\n", stage, point.name, frame.rgb(point.x, point.y));
    std::printf("sampled %s\n", stage);
    std::fflush(stdout);
}

Bool settled()
{
    if (++g_settled < framesToSettle)
        return false;
    g_settled = 0;
    return true;
}

void watchFrame()
{
    switch (g_stage)
    {
    case SETTLE_HOUSES:
        if (settled())
        {
            sample("houses");
            g_stage = WAIT_BUILD;
            print("await build");
        }
        break;
    case WAIT_BUILD:
        if (g_panel->isOwnVisible())
            g_stage = SETTLE_PANEL;
        break;
    case SETTLE_PANEL:
        if (settled())
        {
            sample("panel");
            g_stage = WAIT_YES;
            print("await yes");
        }
        break;
    case WAIT_YES:
        if (g_shop->houses[0]->isBuilt())
            g_stage = SETTLE_BOUGHT;
        break;
    case SETTLE_BOUGHT:
        if (settled())
        {
            sample("bought");
            g_stage = KILLED;
            print("bought " + std::to_string(cPlayer::getInstance()->getStars()));
        }
        break;
    case RUN_SCROLL:
        if (g_scroll->getRunner().getTask() == nullptr && g_scroll->getVideo()->isOwnVisible())
            g_stage = SETTLE_SCROLL;
        break;
    case SETTLE_SCROLL:
        if (settled())
        {
            sample("scroll");
            g_stage = WAIT_BUY;
            print("await buy");
        }
        break;
    case WAIT_BUY:
        if (cPlayer::getInstance()->getItemUpgrade(1, 0) == 1)
            g_stage = SETTLE_GEM;
        break;
    case SETTLE_GEM:
        // The gem's opening burst (0.9 s) has faded before the socket is read.
        if (++g_settled >= burstFrames)
        {
            g_settled = 0;
            sample("gem");
            g_stage = DONE;
            print("done");
        }
        break;
    default:
        break;
    }
}

Bool start(void*)
{
    delete cTimer::getInstance();
    g_clock = new cSteppedClock(step);
    new cBalance();
    new cPlayer(u"Probe");
    const char* mode = std::getenv("SHOPPARTS_PROBE_MODE");
    const Bool check = mode != nullptr && std::string(mode) == "check";
    cPlayer& player = *cPlayer::getInstance();
    g_screen = new cView(nullptr);
    g_screen->show();
    g_screen->enable();
    g_shop = new cProbeShop(g_screen);
    if (!check)
    {
        if (player.getStars() == 0 && !player.getHouseBuilded(0))
            player.setStars(100);
        cPlayer::save();
        iXML* shop = cResourceManager::getInstance()->getXML("Shop/Shop.xml");
        iXML* houses = nullptr;
        shop->get("Houses", houses);
        for (UInt i = 0;; ++i)
        {
            iXML* node = nullptr;
            if (houses == nullptr || !houses->get("House" + std::to_string(i + 1), node))
                break;
            auto* house = new cHouse(g_screen, i);
            house->loadXML(node);
            g_shop->houses.push_back(house);
        }
        g_panel = new cHousePanel(g_screen);
        iXML* panel = nullptr;
        if (shop->get("HousePanel", panel))
            g_panel->loadXML(panel);
        g_panel->hide();
        shop->release();
        g_shop->updateHouseGroups();
        print("player " + std::to_string(player.getStars()));
    }
    else
    {
        print("player " + std::to_string(player.getStars()) + " " + (player.getHouseBuilded(0) ? "1" : "0"));
        player.setItemAvailable(1, 0, true);
        g_scroll = new cScroll(g_screen);
        g_scroll->showModal(1u);
        g_stage = RUN_SCROLL;
    }
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
    return true;
}

Bool release(void*)
{
    savePresentedFrame("SHOPPARTS_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    delete g_screen;
    g_screen = nullptr;
    delete g_shop;
    g_shop = nullptr;
    delete cPlayer::getInstance();
    delete cBalance::getInstance();
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
