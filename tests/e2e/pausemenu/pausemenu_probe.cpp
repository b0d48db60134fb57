// A small program for the pause-menu end-to-end run: the real engine over SDL and OpenGL with the shipped layouts of
// the achievements screen, the main menu, the level's options dialog and the pause menu, over a stand-in level
// screen (a full-screen picture that reports itself playing). A player "Probe" has taken achievements 0 and 2. The
// achievements screen opens at the start. The window's loss of focus reaches the application's pause handling,
// which opens the pause menu over the level. Whenever what is shown changes the probe prints "state N KEY=V ..."
// (N the event's number; ach, main, pause, options, question as 0 or 1, level "on" or "off", list the Layout's
// centre), and once the screen has settled the colours read back at fixed points ("sample N name RRGGBB"), closed
// by "sampled N".
#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/cLogic.h"
#include "engine/graphics/cGraphics.h"
#include "engine/stores/cProfile.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cApplication.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/iLevelScreen.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cOptions.h"
#include "tests/e2e/support/probeMain.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr Int framesToSettle = 10;
constexpr Int framesToStart = 30;

struct sPoint
{
    const char* name;
    Int x, y;
};

// Rows of the achievements list start at y 80 and stand 88 pixels apart; the list's window ends at y 520. The
// faces are read at x 620, clear of the texts; the icons at x 200. Then the left ends of the main menu's
// Achievements button, the pause menu's Resume button, the options dialog's OK button and the question's Yes
// button, clear of their captions; the level's background at the top left.
const sPoint points[] = {{"row0", 620, 92},        {"row1", 620, 180},        {"row2", 620, 268},
                         {"icon0", 200, 120},      {"icon1", 200, 208},       {"edge_in", 620, 514},
                         {"edge_out", 620, 526},   {"main_button", 575, 450}, {"pause", 310, 220},
                         {"options_ok", 335, 420}, {"question", 235, 360},    {"corner", 30, 30}};

// The level screen: a full-screen picture whose enabling is held by key views.
class cProbeLevel : public iLevelScreen
{
public:
    explicit cProbeLevel(cView* view) : m_view(view) {}
    cView* getView() override { return m_view; }
    Bool isScreenEnabled() override { return m_keys.empty(); }
    Bool isBoardPlaying() override { return true; }
    void setupEnabling(Bool enable, cView* key) override
    {
        if (enable)
            m_keys.erase(key);
        else
            m_keys.insert(key);
    }
    Bool isSaveGameExist() override { return false; }
    void deleteSaveGame() override {}

private:
    cView* m_view;
    std::set<cView*> m_keys;
};

cView* g_root = nullptr;
cProbeLevel* g_level = nullptr;
std::string g_state;
Int g_event = 0;
Int g_stableFrames = 0;
Int g_frame = 0;
Bool g_pending = true;

Bool shown(const cView* view)
{
    return view != nullptr && view->isVisible();
}

Bool questionShown()
{
    for (cView* view : UI::getProcess())
        if (dynamic_cast<cYesNo*>(view) != nullptr && view->isVisible())
            return true;
    return false;
}

std::string state()
{
    cAchivements* screen = cAchivements::getInstance();
    return "ach=" + std::to_string(shown(screen)) + " main=" + std::to_string(shown(cMainMenu::getInstance())) +
           " pause=" + std::to_string(shown(cGameMenu::getInstance())) +
           " options=" + std::to_string(shown(cOptions::getInstance())) +
           " question=" + std::to_string(questionShown()) + " level=" + (g_level->isScreenEnabled() ? "on" : "off") +
           " list=" + std::to_string(static_cast<Int>(screen->getList()->getLayout()->getPosition().y));
}

void sample()
{
    auto* graphics = cGraphics::getInstance();
    for (const sPoint& point : points)
    {
        std::vector<Byte> pixel;
        if (graphics->getDevice()->readPresentedPixels(point.x, point.y, 1, 1, pixel) != Platform::eResult::ok ||
            pixel.size() < 4)
            continue;
        std::printf("sample %d %s %02X%02X%02X\n", g_event, point.name, pixel[2], pixel[1], pixel[0]);
    }
    std::printf("sampled %d\n", g_event);
    std::fflush(stdout);
}

void watchFrame()
{
    ++g_frame;
    const std::string now = state();
    if (now != g_state && g_frame > framesToStart)
    {
        g_state = now;
        ++g_event;
        g_stableFrames = 0;
        g_pending = true;
        std::printf("state %d %s\n", g_event, now.c_str());
        std::fflush(stdout);
    }
    auto* graphics = cGraphics::getInstance();
    if (graphics == nullptr || graphics->getDevice() == nullptr || !g_pending || g_frame <= framesToStart)
        return;
    if (++g_stableFrames != framesToSettle)
        return;
    g_pending = false;
    sample();
}

Bool start(void*)
{
    new cAchievementManager();
    new cPlayer(u"Probe");
    cPlayer::getInstance()->setAchieveTaked(0, true);
    cPlayer::getInstance()->setAchieveTaked(2, true);

    g_root = new cView(nullptr);
    g_root->show();
    g_root->enable();
    auto* levelView = new cView(g_root);
    levelView->show();
    levelView->enable();
    auto* background = new cPicture(levelView);
    background->setPicture("textures/background.png");
    background->setPosition(Vector2(400, 300));
    background->setSize(Vector2(800, 600));
    background->show();
    g_level = new cProbeLevel(levelView);
    iLevelScreen::set(g_level);

    (new cOptions(g_root, "Game/Options.xml"))->hide();
    (new cGameMenu(g_root))->hide();
    auto* menu = new cMainMenu(g_root, "MainMenu/MainMenu.xml");
    menu->hide();
    auto* screen = new cAchivements(g_root);
    screen->hide();
    screen->showScreen();

    // The window's loss of focus pauses a playing level with the pause menu.
    cLogic::getInstance()->setPauseCallback(&cApplication::onAppPaused);
    cLogic::getInstance()->setUserCallback(&watchFrame);
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

Bool release(void*)
{
    savePresentedFrame("PAUSEMENU_PROBE_FRAME");
    if (auto* logic = cLogic::getInstance())
    {
        logic->setUserCallback(nullptr);
        logic->setPauseCallback(nullptr);
    }
    iLevelScreen::set(nullptr);
    delete g_level;
    delete g_root;
    g_level = nullptr;
    g_root = nullptr;
    delete cPlayer::getInstance();
    delete cAchievementManager::getInstance();
    return true;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
