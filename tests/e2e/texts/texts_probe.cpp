// A small program for the texts' end-to-end run: the real program's own start and release callbacks over SDL and
// OpenGL, walked through the screens a player reads, on a frame clock that steps 1/30 s. On every frame of each
// stage it takes the glyph quads of every shown text line (the records the line hands the renderer) and prints
// "outside <stage> <frame> "<text>" <left> <top> <right> <bottom>" for a glyph past the window's edge. While the
// score texts rise by the board's edges it also reads the presented frame back and prints "edge <stage> X Y RRGGBB"
// for a text-coloured pixel in the window's outermost columns.
// Stages, each ended by "checked <stage> <lines seen>": "menu" (the main menu), "options" (its options dialog),
// "shop" (after "await enemy": the script rests the cursor on the enemy until its speech box has faded in),
// "house" (a house panel answered with too few stars), "combo" (a double combo beside each side of the board),
// "finish" (the finish panel of a level won after the moves ran out); then "done".
#include "engine/Ui/UI.h"
#include "engine/core/cLogic.h"
#include "engine/core/cTimer.h"
#include "engine/graphics/cGraphics.h"
#include "engine/text/cLetter.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "src/Common/cApplication.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Matches/cMatcher.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameModule.h"
#include "src/Game/cTimeBar.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/MainMenu/cOptions.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "src/Tutorial/cTutorials.h"
#include "src/main/initializeAll.h"
#include "tests/e2e/support/gameProbe.h"
#include "tests/e2e/support/probeMain.h"
#include "tests/e2e/support/steppedClock.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr Float step = 1.0f / 30;
// Frames each stage is watched once its screen stands.
constexpr Int watchedFrames = 20;

enum eStage
{
    START,
    MENU_COMING,
    MENU,
    OPTIONS_COMING,
    OPTIONS,
    SHOP_COMING,
    ENEMY,
    SHOP,
    HOUSE,
    LEVEL_COMING,
    COMBO,
    FINISH_COMING,
    FINISH,
    DONE,
};

eStage g_stage = START;
Int g_frame = 0;
Int g_stageFrames = 0;
Int g_lines = 0;
// The score texts of the combo stage, while they live.
std::vector<std::pair<cView*, std::uint64_t>> g_combos;

void print(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

Bool running(cModule* module)
{
    return module != nullptr && module->getStatus() == eModuleStatus::Running;
}

void rect(const iGraphics::sSprite& sprite, Float& left, Float& top, Float& right, Float& bottom)
{
    for (const auto& corner : sprite.corner)
    {
        left = std::min(left, corner.x);
        top = std::min(top, corner.y);
        right = std::max(right, corner.x);
        bottom = std::max(bottom, corner.y);
    }
}

// Every shown line's glyphs against the window; the count of lines seen.
void checkTexts(const char* stage)
{
    const cGraphics* graphics = cGraphics::getInstance();
    const Float width = Float(graphics->getWidth()), height = Float(graphics->getHeight());
    for (cControl* control : UI::getControls())
    {
        auto* line = dynamic_cast<cTextLine*>(control);
        if (line == nullptr || !line->isVisible() || line->getText().empty())
            continue;
        ++g_lines;
        std::vector<iGraphics::sSprite> sprites;
        if (line->getLetters().empty())
            sprites = line->getSprites();
        else
            for (cLetter* letter : line->getLetters())
                sprites.push_back(letter->getSprite());
        for (const iGraphics::sSprite& sprite : sprites)
        {
            Float left = width, top = height, right = 0, bottom = 0;
            rect(sprite, left, top, right, bottom);
            if (left < -1 || top < -1 || right > width + 1 || bottom > height + 1)
            {
                std::printf("outside %s %d \"%s\" %.1f %.1f %.1f %.1f\n", stage, g_frame,
                            toString(line->getText()).c_str(), left, top, right, bottom);
                std::fflush(stdout);
                break;
            }
        }
    }
}

// Text-coloured pixels (the score texts' pale cream) in the two outermost columns on each side.
void checkEdges(const char* stage)
{
    const sFrame frame = readPresentedFrame();
    for (Int y = 0; y < frame.height; ++y)
        for (Int x : {0, 1, frame.width - 2, frame.width - 1})
        {
            const UInt c = frame.rgb(x, y);
            if (((c >> 16) & 255) > 235 && ((c >> 8) & 255) > 220 && (c & 255) > 180)
            {
                std::printf("edge %s %d %d %06X\n", stage, x, y, c);
                std::fflush(stdout);
                return;
            }
        }
}

// Watches the stage's screen for its frames; true once they are over.
Bool watched(const char* stage)
{
    checkTexts(stage);
    if (++g_stageFrames < watchedFrames)
        return false;
    print(std::string("checked ") + stage + " " + std::to_string(g_lines));
    g_stageFrames = 0;
    g_lines = 0;
    return true;
}

void comboBesideEachSide()
{
    cBoard* board = cBoard::getInstance();
    const Vector2 centre = board->getPosition();
    // The middle of the first and of the last column, where a match's main point lies.
    const Float reach = 3.5f * 64;
    for (Float x : {centre.x - reach, centre.x + reach})
    {
        const auto before = board->getChildren();
        cMatcher::getInstance()->showComboScores(2, 150, Vector2(x, centre.y));
        for (cView* child : board->getChildren())
            if (before.count(child) == 0 && dynamic_cast<cTextLine*>(child) != nullptr)
                g_combos.push_back({child, child->getSerial()});
    }
}

Bool combosLive()
{
    for (const auto& [view, serial] : g_combos)
        if (cView::isAlive(view, serial))
            return true;
    return false;
}

void everyFrame()
{
    ++g_frame;
    cApplication* application = cApplication::getInstance();
    switch (g_stage)
    {
    case START:
        if (g_frame < 5)
            return;
        if (cPlayer::getInstance() == nullptr)
            new cPlayer(u"");
        cPlayer::getInstance()->setStars(5);
        if (cTutorials* tips = cTutorials::getInstance())
            for (Int tip = 0; tip < Int(tipCount); ++tip)
                tips->complete(eTip(tip));
        application->startModule(cMenuModule::getInstance());
        g_stage = MENU_COMING;
        return;
    case MENU_COMING:
        if (running(cMenuModule::getInstance()) && cMainMenu::getInstance() != nullptr &&
            cMainMenu::getInstance()->isVisible() && cMainMenu::getInstance()->isEnabled())
            g_stage = MENU;
        return;
    case MENU:
        if (watched("menu"))
        {
            cOptions::getInstance()->showModal(cMainMenu::getInstance(), nullptr, nullptr);
            g_stage = OPTIONS_COMING;
        }
        return;
    case OPTIONS_COMING:
        if (cOptions::getInstance()->getFadeState() == 0 && ++g_stageFrames > 10)
        {
            g_stageFrames = 0;
            g_stage = OPTIONS;
        }
        return;
    case OPTIONS:
        if (watched("options"))
        {
            cOptions::getInstance()->close();
            application->startModule(cShopModule::getInstance());
            g_stage = SHOP_COMING;
        }
        return;
    case SHOP_COMING:
        if (running(cShopModule::getInstance()) && cShop::getInstance() != nullptr && cShop::getInstance()->isEnabled())
        {
            print("await enemy");
            g_stage = ENEMY;
        }
        return;
    case ENEMY:
        if (cShop::getInstance()->getTooltipAlpha() >= 1)
            g_stage = SHOP;
        return;
    case SHOP:
        if (watched("shop"))
        {
            savePresentedFrame("TEXTS_PROBE_SHOP_FRAME");
            cShop* shop = cShop::getInstance();
            shop->setSelectedHouse(0, true);
            shop->getHousePanel()->showPanel(0);
            shop->getHousePanel()->buySelected();
            g_stage = HOUSE;
        }
        return;
    case HOUSE:
        if (watched("house"))
        {
            cHousePanel::onNo(nullptr);
            application->startModule(cGameModule::getInstance());
            g_stage = LEVEL_COMING;
        }
        return;
    case LEVEL_COMING:
        if (running(cGameModule::getInstance()) && cBoard::getInstance() != nullptr &&
            cBoard::getInstance()->isPlaying())
        {
            comboBesideEachSide();
            g_stage = COMBO;
        }
        return;
    case COMBO:
        checkTexts("combo");
        checkEdges("combo");
        if (combosLive())
            return;
        print("checked combo " + std::to_string(g_combos.size()));
        g_lines = 0;
        // Won after the moves ran out.
        cGame::getInstance()->getTimeBar()->setTime(-2);
        cGame::getInstance()->finishGame();
        g_stage = FINISH_COMING;
        return;
    case FINISH_COMING:
        if (cFinishLevelPanel* panel = cGame::getInstance()->getFinishPanel(); panel->isVisible())
        {
            panel->closedByEscape();
            if (panel->isDone())
                g_stage = FINISH;
        }
        return;
    case FINISH:
        if (watched("finish"))
        {
            savePresentedFrame("TEXTS_PROBE_FRAME");
            print("done");
            g_stage = DONE;
        }
        return;
    case DONE:
        return;
    }
}

Bool start(void* data)
{
    if (!initializeAll(data))
        return false;
    delete cTimer::getInstance();
    new cSteppedClock(step);
    cLogic::getInstance()->setUserCallback(&everyFrame);
    print("ready");
    return true;
}

Bool release(void* data)
{
    const Bool result = releaseGameProbe(data);
    print("released");
    return result;
}

} // namespace

int main()
{
    return runProbe(&start, &release);
}
