// A small program for the shop screen's end-to-end run: the real engine over SDL and OpenGL shows the shipped
// "Shop/Shop.xml" screen for a fresh player with one stage of the first pyramid paid, while the script clicks with
// xdotool. The frame clock steps 1/30 s.
// Lines: "ready"; "landed" once the paid stage has dropped into place; "await idol" (the script clicks the idol of
// colour 1); "await escape" once the scroll has unrolled for that colour; "await menu" once the scroll has closed
// and the medal has flown back to its idol; "menu" when the menu button is clicked; then "done". Stages close with
// the colours read back at fixed points ("sample <stage> <point> RRGGBB").
#include "engine/core/EventTrace.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/iPyramid.h"
#include "src/Tutorial/cVideoTutorial.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cstdio>
#include <string>

namespace
{

constexpr Float step = 1.0f / 30;
constexpr Int framesToSettle = 10;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

enum eStage
{
    BEFORE,
    BUILDING,
    SETTLE_LANDED,
    WAIT_IDOL,
    SETTLE_SCROLL,
    WAIT_ESCAPE,
    WAIT_RETURN,
    SETTLE_IDOL,
    WAIT_MENU,
    DONE,
};

struct sPoint
{
    const char* name;
    Int x, y;
};
// The first block of the first pyramid, the parchment of the open scroll, the gem of the idol of colour 1.
const sPoint points[] = {{"block", 110, 366}, {"parchment", 330, 395}, {"idol", 250, 550}};

cView* g_root = nullptr;
cShop* g_shop = nullptr;
cScroll* g_scroll = nullptr;
eStage g_stage = BEFORE;
Int g_settled = 0;
Bool g_landed = false;
Bool g_menu = false;

void sample(const char* stage)
{
    const sFrame frame = readPresentedFrame();
    for (const sPoint& point : points)
        std::printf("sample %s %s %06X\n", stage, point.name, frame.rgb(point.x, point.y));
    std::fflush(stdout);
}

Bool settled()
{
    if (++g_settled < framesToSettle)
        return false;
    g_settled = 0;
    return true;
}

void listen(const char* event)
{
    const std::string name = event;
    if (name == "PiramDown")
        g_landed = true;
    else if (name == "MenuModule")
        g_menu = true;
}

// The shop's story steps, as the event trace carries them.
class cShopSteps : public Engine::iEventRecorder
{
public:
    void record(const char* channel, const String& line) override
    {
        if (String(channel) == Engine::traceChannel::shop)
            listen(line.c_str());
    }
};
cShopSteps g_steps;

void watchFrame()
{
    switch (g_stage)
    {
    case BEFORE:
        sample("before");
        g_stage = BUILDING;
        break;
    case BUILDING:
        if (g_landed)
            g_stage = SETTLE_LANDED;
        break;
    case SETTLE_LANDED:
        if (settled())
        {
            sample("landed");
            print("landed " + std::to_string(cPlayer::getInstance()->getLastPyramidStage()));
            print("await idol");
            g_stage = WAIT_IDOL;
        }
        break;
    case WAIT_IDOL:
        if (g_scroll->isOwnVisible() && g_scroll->getRunner().getTask() == nullptr &&
            g_scroll->getVideo()->isOwnVisible())
            g_stage = SETTLE_SCROLL;
        break;
    case SETTLE_SCROLL:
        if (settled())
        {
            sample("scroll");
            print("scroll " + std::to_string(g_scroll->getShownColor()));
            print("await escape");
            g_stage = WAIT_ESCAPE;
        }
        break;
    case WAIT_ESCAPE:
        if (!g_scroll->isOwnVisible())
            g_stage = WAIT_RETURN;
        break;
    case WAIT_RETURN:
        if (g_shop->getElementButton(1)->isOwnVisible())
            g_stage = SETTLE_IDOL;
        break;
    case SETTLE_IDOL:
        if (settled())
        {
            sample("idol");
            print("await menu");
            g_stage = WAIT_MENU;
        }
        break;
    case WAIT_MENU:
        if (g_menu)
        {
            print("menu");
            print("done");
            g_stage = DONE;
        }
        break;
    default:
        break;
    }
}

Bool start(void*)
{
    delete cTimer::getInstance();
    new cSteppedClock(step);
    new cBalance();
    new cPlayer(u"ShopProbe");
    new cEffectsManager();
    cPlayer& player = *cPlayer::getInstance();
    player.setCurrentAct(0);
    player.setCurrentStage(1);
    player.setLastPyramidStage(0);
    player.setItemAvailable(1, 0, true);
    g_root = new cView(nullptr);
    g_root->show();
    g_root->enable();
    Engine::setEventRecorder(&g_steps);
    g_shop = new cShop(g_root);
    g_scroll = new cScroll(g_shop);
    g_scroll->hide();
    g_shop->resetShop();
    g_shop->attachHeartsButton();
    g_shop->enable();
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
    return true;
}

Bool release(void*)
{
    savePresentedFrame("SHOP_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    Engine::setEventRecorder(nullptr);
    delete g_root;
    g_root = nullptr;
    delete cEffectsManager::getInstance();
    delete cPlayer::getInstance();
    delete cBalance::getInstance();
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
