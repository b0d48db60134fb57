// A small program for the end-to-end run of an act's end on the shop screen: the real engine over SDL and OpenGL
// shows the shipped "Shop/Shop.xml" with its scroll and enemy, as the shop module makes them, for a player whose
// first pyramid lacks only its last block, which is paid. The block drops, the bolt strikes, the enemy reacts, the
// next colour's idol appears where its soul glowed and the unlock panel comes up.
// With SHOPACT_PROBE_MODE "ending" the player is in the last act with the calendar's last sheet paid instead: the
// sheet lands, the enemy leaves in its cloud and the finished calendar stands; moments "leaving" (half a second
// into the leaving) and "left" (its last frames, before the ending comics is asked for); then, once the comics is
// asked for, "story <complete>" and "done".
// The frame clock steps 1/30 s, and stands still at each named moment: the probe prints "await <moment>" and goes
// on only once the script has read the frame and made the file "<moment>" in the folder SHOPACT_PROBE_GO names.
// Moments: "bolt" (a few frames after the strike), "reaction" (the enemy in its reaction's second look), "reveal"
// (the colour's reveal under way), "panel" (the panel fully shown; the script clicks its OK button). Then "closed
// <act>" once the panel has gone, and "done".
// Each moment is also reported as the colours of fixed points ("sample <moment> <point> RRGGBB") and, for regions,
// the count of bright pixels and of pixels changed since the first frame ("region <moment> <name> <bright>
// <changed>") and "reported <moment>"; its frame is saved as "<moment>.png" in the folder SHOPACT_PROBE_FRAMES names,
// if set. The shop's story steps are printed as "event <name>" and the sound cues asked for as "cue <name>". For a
// person who wants to see the motion, SHOPACT_PROBE_FILM names a folder that gets every running frame from the strike
// on.
#include "engine/core/EventTrace.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "src/Comics/cComics.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/iPyramid.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr Float step = 1.0f / 30;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

struct sPoint
{
    const char* name;
    Int x, y;
};
// The top block of the first pyramid, the idol of colour 0 (the colour act 1 reveals), the enemy's middle, the
// unlock panel's middle.
const sPoint points[] = {{"top", 110, 278}, {"idol", 190, 540}, {"enemy", 680, 140}, {"panel", 400, 300}};

struct sRegion
{
    const char* name;
    Int x, y, width, height;
};
// The sky over the top block where the bolt strikes; the top block; the idol of colour 0 without its shadow; the
// enemy; the enemy's shadow; the unlock panel; the calendar's last sheet.
const sRegion regions[] = {{"sky", 70, 190, 80, 80},     {"top", 86, 268, 48, 20},      {"idol", 166, 515, 48, 60},
                           {"enemy", 590, 50, 180, 160}, {"shadow", 630, 220, 100, 16}, {"panel", 200, 150, 400, 300},
                           {"sheet", 618, 338, 32, 44}};

// A pixel counts as bright when all its channels are at least this.
constexpr Int brightLevel = 200;
// A pixel counts as changed when one channel moved by more than this.
constexpr Int changeLevel = 40;

enum eStage
{
    FIRST,
    BUILDING,
    BOLT,
    WAIT_REACTION,
    REACTION,
    WAIT_REVEAL,
    REVEAL,
    WAIT_PANEL,
    PANEL,
    WAIT_CLOSED,
    CLOSED,
    WAIT_LEAVING,
    LEAVING,
    WAIT_LEFT,
    ENDED,
    PAUSED,
    DONE,
};

cSteppedClock* g_clock = nullptr;
cView* g_root = nullptr;
cShop* g_shop = nullptr;
eStage g_stage = FIRST;
// The stage that follows a pause, and the moment the pause waits on.
eStage g_after = DONE;
std::string g_moment;
Int g_frames = 0;
sFrame g_first;
std::vector<String> g_cues;
size_t g_cuesPrinted = 0;
Bool g_struck = false;
Bool g_revealed = false;
Bool g_panelAsked = false;
Bool g_leaving = false;
Bool g_comics = false;

Int channel(UInt rgb, Int shift)
{
    return static_cast<Int>((rgb >> shift) & 0xFF);
}

void report(const std::string& moment)
{
    const sFrame frame = readPresentedFrame();
    for (const sPoint& point : points)
        std::printf("sample %s %s %06X\n", moment.c_str(), point.name, frame.rgb(point.x, point.y));
    for (const sRegion& region : regions)
    {
        Int bright = 0, changed = 0;
        for (Int y = region.y; y < region.y + region.height; ++y)
            for (Int x = region.x; x < region.x + region.width; ++x)
            {
                const UInt now = frame.rgb(x, y);
                if (channel(now, 16) >= brightLevel && channel(now, 8) >= brightLevel && channel(now, 0) >= brightLevel)
                    ++bright;
                if (!g_first.empty())
                {
                    const UInt then = g_first.rgb(x, y);
                    for (Int shift : {0, 8, 16})
                        if (std::abs(channel(now, shift) - channel(then, shift)) > changeLevel)
                        {
                            ++changed;
                            break;
                        }
                }
            }
        std::printf("region %s %s %d %d\n", moment.c_str(), region.name, bright, changed);
    }
    std::printf("reported %s\n", moment.c_str());
    std::fflush(stdout);
    if (const char* folder = std::getenv("SHOPACT_PROBE_FRAMES"))
        frame.savePng((std::filesystem::path(folder) / (moment + ".png")).string());
}

// Stops the clock; after two still frames the moment is reported and awaited.
void pauseAt(const char* moment, eStage after)
{
    g_clock->next = 0;
    g_moment = moment;
    g_after = after;
    g_frames = 0;
    g_stage = PAUSED;
}

Bool goGiven()
{
    const char* folder = std::getenv("SHOPACT_PROBE_GO");
    return folder == nullptr || std::filesystem::exists(std::filesystem::path(folder) / g_moment);
}

void listen(const char* event)
{
    print(std::string("event ") + event);
    const std::string name = event;
    if (name == "PyramidLightning0")
        g_struck = true;
    else if (name == "ShopElementAppears")
        g_revealed = true;
    else if (name == "UnlockElementPanel")
        g_panelAsked = true;
    else if (name == "EnemyLeaves")
        g_leaving = true;
    else if (name == "Comics")
        g_comics = true;
}

// The shop's story steps and the cues asked for, as the event trace carries them.
class cShopSteps : public Engine::iEventRecorder
{
public:
    void record(const char* channel, const String& line) override
    {
        if (String(channel) == Engine::traceChannel::shop)
            listen(line.c_str());
        else if (String(channel) == Engine::traceChannel::sound)
            g_cues.push_back(line);
    }
};
cShopSteps g_steps;

void printCues()
{
    for (; g_cuesPrinted < g_cues.size(); ++g_cuesPrinted)
        print("cue " + g_cues[g_cuesPrinted]);
}

Bool enemyInLook(UInt look)
{
    const cEnemy* enemy = cEnemy::getInstance();
    if (enemy == nullptr || enemy->getCurrentAnimation() != 1)
        return false;
    const auto& animations = enemy->getAnimations();
    return animations.size() > 1 && animations[1].frame == look;
}

// With SHOPACT_PROBE_FILM naming a folder, every running frame from the strike on is kept there as <n>.png.
void film()
{
    static Int number = 0;
    const char* folder = std::getenv("SHOPACT_PROBE_FILM");
    if (folder == nullptr || !g_struck || g_stage == PAUSED || g_stage >= CLOSED)
        return;
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", number++);
    readPresentedFrame().savePng((std::filesystem::path(folder) / name).string());
}

void watchFrame()
{
    printCues();
    film();
    switch (g_stage)
    {
    case FIRST:
        // The screen as it opens (a few frames in, when one has been drawn): the last block still high above its
        // place, the soul on the place of colour 0.
        if (++g_frames >= 3)
        {
            g_first = readPresentedFrame();
            report("first");
            g_frames = 0;
            g_stage = g_stage == FIRST && std::getenv("SHOPACT_PROBE_MODE") != nullptr &&
                              std::string(std::getenv("SHOPACT_PROBE_MODE")) == "ending"
                          ? WAIT_LEAVING
                          : BUILDING;
        }
        break;
    case WAIT_LEAVING:
        if (g_leaving)
        {
            g_frames = 0;
            g_stage = LEAVING;
        }
        break;
    case LEAVING:
        if (++g_frames >= 15)
            pauseAt("leaving", WAIT_LEFT);
        break;
    case WAIT_LEFT:
        // The leaving lasts 1.5 s: its last frames, before the ending comics is asked for.
        if (g_comics || ++g_frames >= 28)
            pauseAt("left", ENDED);
        break;
    case ENDED:
        if (g_comics && ++g_frames >= 30)
        {
            print(std::string("story ") + (cPlayer::getInstance()->getStoryComplete() ? "1" : "0"));
            print("done");
            g_stage = DONE;
        }
        break;
    case BUILDING:
        if (g_struck && ++g_frames >= 3)
            pauseAt("bolt", WAIT_REACTION);
        break;
    case WAIT_REACTION:
        if (enemyInLook(1) && ++g_frames >= 5)
            pauseAt("reaction", WAIT_REVEAL);
        else if (g_revealed)
            pauseAt("reaction", REVEAL);
        break;
    case WAIT_REVEAL:
        if (g_revealed)
        {
            g_frames = 0;
            g_stage = REVEAL;
        }
        break;
    case REVEAL:
        // Half a second into the reveal.
        if (++g_frames >= 15)
            pauseAt("reveal", WAIT_PANEL);
        break;
    case WAIT_PANEL:
    {
        const cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance();
        if (g_panelAsked && panel != nullptr && panel->isOwnVisible() && !panel->isShowPending() && ++g_frames >= 30)
            pauseAt("panel", WAIT_CLOSED);
        break;
    }
    case WAIT_CLOSED:
        if (g_panelAsked && cUnlockUpgradePanel::getInstance() == nullptr && ++g_frames >= 15)
            g_stage = CLOSED;
        break;
    case CLOSED:
        report("closed");
        print("closed " + std::to_string(cPlayer::getInstance()->getCurrentAct()));
        print("done");
        g_stage = DONE;
        break;
    case PAUSED:
        if (++g_frames == 2)
        {
            report(g_moment);
            print("await " + g_moment);
        }
        else if (g_frames > 2 && goGiven())
        {
            g_clock->next = step;
            g_frames = 0;
            g_stage = g_after;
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
    new cPlayer(u"ActProbe");
    new cEffectsManager();
    new cGameSounds();
    cPlayer& player = *cPlayer::getInstance();
    const char* mode = std::getenv("SHOPACT_PROBE_MODE");
    if (mode != nullptr && std::string(mode) == "ending")
    {
        // The calendar (the last act's building, 12 sheets) lacks only its last sheet.
        for (UInt act = 0; act < 3; ++act)
            player.setActComplete(act, true);
        player.setCurrentAct(3);
        player.setCurrentStage(12);
        player.setLastPyramidStage(11);
    }
    else
    {
        player.setCurrentAct(0);
        player.setCurrentStage(5);
        player.setLastPyramidStage(4);
    }
    player.save();
    g_root = new cView(nullptr);
    g_root->show();
    g_root->enable();
    Engine::setEventRecorder(&g_steps);
    // As the shop module makes them: the screen, its scroll, the enemy of group 1 in its idle loop.
    g_shop = new cShop(g_root);
    auto* scroll = new cScroll(g_shop);
    scroll->hide();
    auto* enemy = new cEnemy(g_shop, String());
    enemy->setGroup(1);
    enemy->loadXML(String());
    enemy->show();
    enemy->playNormal(true);
    g_shop->resetShop();
    g_shop->attachHeartsButton();
    g_shop->enable();
    print("pending " + std::to_string(g_shop->getPendingStages()));
    cLogic::getInstance()->setUserCallback(&watchFrame);
    print("ready");
    return true;
}

Bool release(void*)
{
    if (auto* logic = cLogic::getInstance())
        logic->setUserCallback(nullptr);
    Engine::setEventRecorder(nullptr);
    delete g_root;
    g_root = nullptr;
    delete cUnlockUpgradePanel::getInstance();
    delete cComics::getInstance();
    delete cGameSounds::getInstance();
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
