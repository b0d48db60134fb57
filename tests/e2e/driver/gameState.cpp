/*
 * Builds the game's own state lines for a driven run and gathers what happens between reads.
 * writeGameState reads the application, logo, shown windows, tutorials, player, shop, board,
 * enemy, unlock panel and comics singletons, and appends one line per aspect in a fixed order.
 * observeGameFrame runs after a frame and keeps two histories in this file's globals: the
 * count-down numbers shown since the counter last appeared, and the serials of the board's score
 * texts. recordGameEvents installs g_trace, which fills the shop-event and sound-cue lists only
 * while it is installed; answerGameCommand hands out the cues not yet reported. The three public
 * functions have the shapes of the driver's state, frame-observer and command callbacks.
 */
#include "tests/e2e/driver/gameState.h"

#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/UI.h"
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cCheckButton.h"
#include "engine/Ui/cControl.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cScrollBox.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/EventTrace.h"
#include "engine/core/cTimer.h"
#include "engine/files/cFileManager.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cCompositeButton.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cDialog.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cModule.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableList.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"
#include "src/Game/Board/Items/Specials/cLightningItem.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cGameModule.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cStartLevelCounter.h"
#include "src/Game/cTimeBar.h"
#include "src/Logo/cLogoModule.h"
#include "src/Logo/cShowLogo.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/MainMenu/cOptions.h"
#include "src/Shop/cEnemy.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Shop/iPyramid.h"
#include "src/Shop/cShopModule.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cVideoTutorial.h"
#include "src/Tutorial/cTutorials.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

namespace
{

// The sound cue lines the trace recorded, in the order they came; the list is never cleared, so it
// covers every cue since recording began.
std::vector<String> g_cues;
// Index of the first cue that the "cues" command has not reported yet; each cue is reported
// exactly once.
size_t g_cuesTold = 0;
// The creation serials of the board's score texts seen after a frame.
std::set<std::uint64_t> g_textsSeen;
// The shop's story steps as it reports them.
std::vector<std::string> g_shopEvents;
// The numbers the level's count-down showed at full strength, in their order, since it last came into view; and
// whether it showed after the last frame.
std::vector<std::string> g_countdown;
// A change from false to true in observeGameFrame means the counter has just appeared again, and
// that change clears g_countdown.
Bool g_countdownShown = false;

// The count-down's picture frames as the player reads them.
std::string countdownNumber(UInt frame)
{
    // Frames 0 to 3 read as the player sees them; any later frame is printed as its own number, so
    // frame 5 gives "5".
    const char* const numbers[] = {"3", "2", "1", "Go"};
    return frame < 4 ? numbers[frame] : std::to_string(frame);
}

// The shop's story steps and the sound cues asked for, as the event trace carries them.
class cGameTrace : public Engine::iEventRecorder
{
public:
    // The channel name is turned into a String before each comparison; lines on any other channel
    // are dropped.
    void record(const char* channel, const String& line) override
    {
        if (String(channel) == Engine::traceChannel::shop)
            g_shopEvents.push_back(line);
        else if (String(channel) == Engine::traceChannel::sound)
            g_cues.push_back(line);
    }
};
// The single recorder whose address recordGameEvents gives to the engine; as a namespace-scope
// object it lives for the whole program, so that pointer stays valid.
cGameTrace g_trace;

std::string number(Float value)
{
    return std::to_string(static_cast<Int>(std::lround(value)));
}

// Gives "X Y" with both rounded, so (10.4, 20.6) gives "10 21".
std::string point(const Vector2& at)
{
    return number(at.x) + " " + number(at.y);
}

// The text a line shows, as the player reads it; "-" for an empty one, so the line keeps its words' places.
std::string shownText(const cTextLine& text)
{
    const String shown = toString(text.getText());
    return shown.empty() ? "-" : shown;
}

// The class of the object as the source names it, without the engine's namespace.
std::string className(const std::type_info& type)
{
    // __cxa_demangle returns a malloc'd buffer or null; the unique_ptr frees it with std::free on
    // every path.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // A nonzero status means demangling failed, and the raw name from type_info is kept instead.
    std::string text = status == 0 && name != nullptr ? name.get() : type.name();
    // rfind with position 0 is a prefix test, and 8 is the length of "Engine::", so
    // "Engine::cPicture" becomes "cPicture".
    if (text.rfind("Engine::", 0) == 0)
        text.erase(0, 8);
    return text;
}

// Checks the module against each known module singleton; null gives "none", and any other module
// falls back to its dynamic class name.
std::string moduleName(const cModule* module)
{
    if (module == nullptr)
        return "none";
    if (module == cLogoModule::getInstance())
        return "logo";
    if (module == cMenuModule::getInstance())
        return "menu";
    if (module == cShopModule::getInstance())
        return "shop";
    if (module == cGameModule::getInstance())
        return "game";
    if (module == cComicsModule::getInstance())
        return "comics";
    // typeid on the dereferenced pointer gives the dynamic type, because cModule is polymorphic.
    return className(typeid(*module));
}

const char* statusName(eModuleStatus status)
{
    switch (status)
    {
    case eModuleStatus::Hibernating:
        return "Hibernating";
    case eModuleStatus::Loading:
        return "Loading";
    case eModuleStatus::Creating:
        return "Creating";
    case eModuleStatus::Prepared:
        return "Prepared";
    case eModuleStatus::Running:
        return "Running";
    case eModuleStatus::Finishing:
        return "Finishing";
    }
    // Reached only for a value outside the listed enumerators; it keeps the function from ending
    // without a return.
    return "?";
}

// Any phase other than the three named ones, including an inactive logo, reads "idle".
const char* logoPhase(Int phase)
{
    switch (phase)
    {
    case cShowLogo::FadingIn:
        return "in";
    case cShowLogo::Showing:
        return "showing";
    case cShowLogo::FadingOut:
        return "out";
    default:
        return "idle";
    }
}

// A window: a root view, a screen (a backdrop) or a dialog. Modules are told by the module line.
Bool isWindow(const cView* view)
{
    // Modules are excluded first, even when they have no parent, so they never appear among the
    // windows.
    if (dynamic_cast<const cModule*>(view) != nullptr)
        return false;
    return view->getParent() == nullptr || dynamic_cast<const cDialog*>(view) != nullptr ||
           dynamic_cast<const cYesNo*>(view) != nullptr || dynamic_cast<const cBack*>(view) != nullptr ||
           dynamic_cast<const cHousePanel*>(view) != nullptr;
}

// The key of the string table that a shown text came from: the table's translations read back, once.
std::string textKey(const WString& text)
{
    // The map is built lazily on the first call. `read` is set before anything is read, so a
    // missing or unreadable file is not tried again; lookups then fall through to the raw text.
    static std::map<WString, std::string> keys;
    static Bool read = false;
    if (!read)
    {
        read = true;
        cFileManager* files = cFileManager::getInstance();
        cResourceManager* resources = cResourceManager::getInstance();
        if (files != nullptr && resources != nullptr && files->isExist("sys/strings.xml"))
            if (iXML* document = resources->getXML("sys/strings.xml"))
            {
                // The child iterator moves forward in step with i, up to the document's child
                // count; child->second is the node holding "text" and "translation".
                auto child = document->getFirst();
                for (UInt i = 0; i < document->getChildCount(); ++i, ++child)
                {
                    WString key, translation;
                    child->second->getNode("text", key);
                    child->second->getNode("translation", translation);
                    // emplace keeps the first key when two entries share a translation, so the
                    // earlier entry wins.
                    keys.emplace(translation, toString(key));
                    // Multi-line texts show their "/n" as line breaks.
                    WString shown;
                    // This inner i shadows the outer one. A "/n" pair becomes one line break, and
                    // the extra step skips the 'n': "A/nB" gives "A\nB".
                    for (size_t i = 0; i < translation.size(); ++i)
                    {
                        const Bool lineBreak =
                            translation[i] == u'/' && i + 1 < translation.size() && translation[i + 1] == u'n';
                        shown += lineBreak ? u'\n' : translation[i];
                        i += lineBreak ? 1 : 0;
                    }
                    keys.emplace(shown, toString(key));
                }
                // The document is released once it has been read; only the map is kept.
                document->release();
            }
    }
    // When the text is not in the table, it is returned with spaces and line breaks turned into
    // '_', so it stays one word on the views line: "Are you sure?" gives "Are_you_sure?".
    const auto found = keys.find(text);
    if (found != keys.end())
        return found->second;
    std::string raw = toString(text);
    std::replace_if(
        raw.begin(), raw.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r'; }, '_');
    return raw;
}

// The window's class name, then ":key" for a question that has text, "/d" when disabled and "/f"
// while its fade state is nonzero, for example "cOptions/f".
std::string windowName(const cView* view)
{
    std::string name = className(typeid(*view));
    if (const auto* question = dynamic_cast<const cYesNo*>(view); question != nullptr && question->getText())
        name += ":" + textKey(question->getText()->getText());
    if (!view->isEnabled())
        name += "/d";
    if (view->getFadeState() != 0)
        name += "/f";
    return name;
}

// The shown windows in creation order: every window above a shown control.
std::set<const cView*, sViewOrder> shownWindows()
{
    // The set removes duplicates when many controls share a window. Walking the whole parent chain
    // means nested windows are listed as well as the innermost one.
    std::set<const cView*, sViewOrder> windows;
    for (const cControl* control : UI::getControls())
    {
        if (!control->isVisible())
            continue;
        for (const cView* view = control; view != nullptr; view = view->getParent())
            if (isWindow(view))
                windows.insert(view);
    }
    return windows;
}

// A button that takes clicks now: shown, enabled and not locked.
void addButton(std::vector<std::string>& lines, const char* name, const cControl* button)
{
    // Validity is checked before any member call, so a dead pointer is not read. A button that
    // passes every check gives "button NAME X Y" at its rounded position.
    if (button == nullptr || !cView::isValid(button) || !button->isVisible() || !button->isEnabled() ||
        button->isLocked())
        return;
    lines.push_back(std::string("button ") + name + " " + point(button->getPosition()));
}

void addSlider(std::vector<std::string>& lines, const char* name, const cScrollBox* slider)
{
    // Writes the value to two decimals and the thumb's position, with " dragging" while it is
    // held, for example "slider sound 0.50 312 240".
    if (slider == nullptr || !cView::isValid(slider) || !slider->isVisible() || slider->getSlider() == nullptr)
        return;
    char value[16];
    std::snprintf(value, sizeof(value), "%.2f", slider->Value);
    lines.push_back(std::string("slider ") + name + " " + value + " " + point(slider->getSlider()->getPosition()) +
                    (slider->isDragging() ? " dragging" : ""));
}

// Each window takes the first branch whose dynamic_cast succeeds, so a view that matches two of
// these classes reports only the first one's buttons.
void writeButtons(std::vector<std::string>& lines, const std::set<const cView*, sViewOrder>& windows)
{
    for (const cView* view : windows)
    {
        if (const auto* question = dynamic_cast<const cYesNo*>(view))
        {
            addButton(lines, "yes", question->getYesButton());
            addButton(lines, "no", question->getNoButton());
        }
        else if (const auto* menu = dynamic_cast<const cMainMenu*>(view))
        {
            addButton(lines, "play", menu->getPlayButton());
            addButton(lines, "options", menu->getOptionsButton());
            addButton(lines, "achievements", menu->getAchivButton());
            addButton(lines, "credits", menu->getInfoButton());
            addButton(lines, "moregames", menu->getMoreGamesButton());
            addButton(lines, "players", menu->getProfilesButton());
            addButton(lines, "exit", menu->getExitButton());
        }
        else if (const auto* options = dynamic_cast<const cOptions*>(view))
        {
            addButton(lines, "ok", options->getOkButton());
            addSlider(lines, "sound", options->getSoundSlider());
            addSlider(lines, "music", options->getMusicSlider());
            addButton(lines, "fullscreen", options->getFullscreenCheck());
        }
        else if (const auto* players = dynamic_cast<const cScrollableSelectProfile*>(view))
        {
            addButton(lines, "ok", players->getOkButton());
            addButton(lines, "delete", players->getDeleteButton());
            addButton(lines, "cancel", players->getCancelButton());
            addButton(lines, "close", players->getExitButton());
            cScrollableList* list = players->getList();
            // The list's size is read on every pass, and a null list stops the loop at once.
            for (UInt i = 0; list != nullptr && i < list->size(); ++i)
                if (const auto* row = dynamic_cast<const cTextAnimButton*>(list->getItem(i));
                    row != nullptr && row->caption != nullptr)
                    addButton(lines, ("row:" + toString(row->caption->getText())).c_str(), row);
        }
        else if (const auto* name = dynamic_cast<const cNewProfile*>(view))
            addButton(lines, "ok", name->getOkButton());
        else if (const auto* pause = dynamic_cast<const cGameMenu*>(view))
        {
            addButton(lines, "resume", pause->getResumeButton());
            addButton(lines, "options", pause->getOptionsButton());
            addButton(lines, "exit", pause->getExitButton());
        }
        else if (const auto* house = dynamic_cast<const cHousePanel*>(view))
        {
            addButton(lines, "yes", house->getYesButton());
            addButton(lines, "no", house->getNoButton());
        }
        else if (const auto* achievements = dynamic_cast<const cAchivements*>(view))
        {
            // The layout's y shows how far the list has scrolled.
            if (const cScrollableList* list = achievements->getList(); list != nullptr && list->getLayout() != nullptr)
                lines.push_back("achievements list " + number(list->getLayout()->getPosition().y));
        }
        else if (const auto* tip = dynamic_cast<const cBlockingTip*>(view))
        {
            addButton(lines, "tipok", tip->getOkButton());
            // getTargetPosition is called through a non-const pointer, so the const is cast away
            // here just for that call.
            auto* shown = const_cast<cBlockingTip*>(tip);
            lines.push_back("tipview target " + point(shown->getTargetPosition()) + " arrow " +
                            point(tip->getArrowPoint()) + " angle " + number(tip->getTipAngle()) +
                            (tip->getTextGround() != nullptr ? " block " + point(tip->getTextGround()->getPosition())
                                                             : std::string()));
            if (const cPicture* arrow = tip->getSelectArrow(); arrow != nullptr && arrow->isVisible())
                lines.push_back("tiparrow " + point(arrow->getPosition()));
            // The four rectangle arrows are indexed 0 to 3, and each is reported only while
            // visible.
            for (UInt side = 0; side < 4; ++side)
                if (const cPicture* arrow = tip->getRectArrow(side); arrow != nullptr && arrow->isVisible())
                    lines.push_back("tiprectarrow " + std::to_string(side) + " " + point(arrow->getPosition()));
        }
        else if (const auto* comics = dynamic_cast<const cComics*>(view))
        {
            addButton(lines, "next", comics->getNextButton());
            addButton(lines, "skip", comics->getSkipButton());
        }
        else if (const auto* level = dynamic_cast<const cGame*>(view))
        {
            addButton(lines, "plus", level->getBuyStepsButton());
            addButton(lines, "levelmenu", level->getMenuButton());
        }
        else if (const auto* steps = dynamic_cast<const cBuyStepsPanel*>(view))
            addButton(lines, "back", steps->getBackButton());
    }
    // The hearts button is checked once, after every window, whichever windows are shown;
    // addButton still drops it unless it takes clicks.
    addButton(lines, "hearts", cHeartsButton::getInstance());
}

// Nothing is written while the shop is absent or hidden.
void writeShop(std::vector<std::string>& lines)
{
    const cShop* shop = cShop::getInstance();
    if (shop == nullptr || !shop->isVisible())
        return;
    std::string line = "shop";
    if (iPyramid* building = shop->getCurrentBuilding())
    {
        const auto& buildings = shop->getBuildings();
        // The building's number is its position in getBuildings; if it is not found, the
        // difference equals the list's size.
        const auto at = std::find(buildings.begin(), buildings.end(), building);
        line += " building " + std::to_string(at - buildings.begin()) + " stages " +
                std::to_string(building->getCurrentStage()) + "/" + std::to_string(building->getStagesCount());
    }
    line += " pending " + std::to_string(shop->getPendingStages()) + " houses ";
    // One character per house in list order, '1' for built, so three houses with the last unbuilt
    // give "110".
    for (const cHouse* house : shop->getHouses())
        line += house->isBuilt() ? '1' : '0';
    lines.push_back(line);
    addButton(lines, "menu", shop->getMenuButton());
    for (UInt colour = 0; colour < cShop::colorCount; ++colour)
        if (const cControl* idol = shop->getElementButton(colour); idol != nullptr && idol->isVisible())
            addButton(lines, ("idol" + std::to_string(colour)).c_str(), idol);
    // The scroll reads "open" only when its runner has no task and its video is shown on its own;
    // in every other case it reads "moving".
    if (cScroll* scroll = dynamic_cast<cScroll*>(iScroll::getInstance()); scroll != nullptr && scroll->isOwnVisible())
        lines.push_back("scroll " + std::to_string(scroll->getShownColor()) +
                        (scroll->getRunner().getTask() == nullptr && scroll->getVideo() != nullptr &&
                                 scroll->getVideo()->isOwnVisible()
                             ? " open"
                             : " moving"));
    for (const cHouse* house : shop->getHouses())
        if (const cControl* build = house->getBuildButton();
            build != nullptr && build->isVisible() && build->isEnabled())
            addButton(lines, ("house" + std::to_string(house->getIndex())).c_str(), build);
}

// The block is checked first, so a blocked item shows its letter whatever its prize. Block 1 gives
// 'A', a crystal 'c', a key 'k', and otherwise the level digit, with level 0 shown as '-'.
char kindOf(const cBasicItem& item)
{
    if (item.getBlock() != Block_Free)
        return static_cast<char>('A' + item.getBlock() - 1);
    if (item.getPrize() == Prize_Crystal)
        return 'c';
    if (item.getPrize() == Prize_Key)
        return 'k';
    return item.getLevel() == 0 ? '-' : static_cast<char>('0' + item.getLevel());
}

// The first check that holds wins, so a board that reports both starting and playing reads
// "starting".
const char* boardState(const cBoard& board)
{
    if (board.isStarting())
        return "starting";
    if (board.isPlaying())
        return "playing";
    if (board.isFinishing())
        return "finishing";
    return "idle";
}

// The board's effects under the board: the bursts whose particles have started, the beams half grown and not yet
// dying, and the score texts; each burst and text at its place, each growing beam at three points along its drawn
// part (a quarter, a half and three quarters of the way).
void writeEffects(std::vector<std::string>& lines, const cBoard& board)
{
    // `all` counts every effect of the four kinds, including bursts that have not started, so
    // "effects" can exceed the sum of the other three counts.
    Int bursts = 0, beams = 0, texts = 0, all = 0;
    std::vector<std::string> places;
    for (const cView* child : board.getChildren())
    {
        if (const auto* burst = dynamic_cast<const cSimpleMatchEffect*>(child))
        {
            ++all;
            const Engine::cNovaEffect* nova = burst->getNova();
            if (nova != nullptr && nova->isStarted() && nova->getRemainingDelay() <= 0)
            {
                ++bursts;
                places.push_back("burst " + point(burst->getPosition()));
            }
        }
        else if (const auto* beam = dynamic_cast<const cScaleEffect*>(child))
        {
            ++all;
            // The beams count takes only beams past half growth and not far into dying, but a
            // "beam" line is written for any beam whose grown part is longer than its dead part.
            if (beam->getGrowth() > 0.5f && beam->getDeath() < 0.2f)
                ++beams;
            if (beam->getGrowth() <= beam->getDeath())
                continue;
            // The angle in degrees, counter-clockwise with y down.
            const Float angle = beam->getAngle() * 0.0174533f;
            std::string line = "beam";
            for (Float share : {0.25f, 0.5f, 0.75f})
            {
                // The drawn part runs from the death share to the growth share of the beam's
                // width. With death 0.2, growth 0.6 and width 100, the quarter point lies (0.2 +
                // 0.4 × 0.25) × 100 = 30 along it.
                const Float along =
                    (beam->getDeath() + (beam->getGrowth() - beam->getDeath()) * share) * beam->getXSize();
                line += " " + point(Vector2(beam->getPosition().x + along * std::cos(angle),
                                            beam->getPosition().y - along * std::sin(angle)));
            }
            places.push_back(line);
        }
        else if (const auto* bolt = dynamic_cast<const cLightningItem::cLightningEffect*>(child))
        {
            ++all;
            if (bolt->isVisible())
                places.push_back("bolt " + point(bolt->getPosition()) + " " + number(bolt->getAngle()));
        }
        else if (const auto* text = dynamic_cast<const cFlyTextEffect*>(child))
        {
            ++all;
            ++texts;
            places.push_back("flytext " + point(text->getPosition()));
        }
    }
    // Without any effect there is no "effects" line at all, so its absence means the board has
    // none.
    if (all == 0)
        return;
    lines.push_back("effects " + std::to_string(all) + " bursts " + std::to_string(bursts) + " beams " +
                    std::to_string(beams) + " texts " + std::to_string(texts));
    lines.insert(lines.end(), places.begin(), places.end());
}

void writeBoard(std::vector<std::string>& lines)
{
    // Without a board nothing is written, even while the level is shown.
    const cBoard* board = cBoard::getInstance();
    const cGame* game = cGame::getInstance();
    if (board == nullptr)
        return;
    if (game != nullptr && game->isVisible())
        lines.push_back(std::string("level ") + (game->isPlayEnabled() ? "on" : "off"));
    // For example "board playing rest score 1200 moves 15 aim 3000"; the score, moves and aim
    // parts come only with a game.
    std::string line = std::string("board ") + boardState(*board) + (board->isAtRest() ? " rest" : " busy");
    if (game != nullptr)
    {
        line += " score " + std::to_string(game->getScore());
        if (const cTimeBar* moves = game->getTimeBar())
            line += " moves " + number(moves->value);
        if (const cProgressBar* progress = game->getProgressBar())
            line += " aim " + number(progress->getAim());
    }
    lines.push_back(line);
    if (game != nullptr && game->isVisible() && game->getLevelScoreText() != nullptr && game->getScoreText() != nullptr)
        lines.push_back("column level " + shownText(*game->getLevelScoreText()) + " total " +
                        shownText(*game->getScoreText()));
    if (game != nullptr && game->isVisible() && game->getTimeBar() != nullptr)
        lines.push_back("sidebar " + shownText(*game->getTimeBar()->getTimeText()) + " " +
                        shownText(*game->getMovesText()) + " | " + shownText(*game->getGoalText()));
    if (game != nullptr && game->isVisible())
    {
        // "running" needs the counter both enabled and fully opaque, the same test
        // observeGameFrame uses to record a number; anything else reads "held".
        if (const cStartLevelCounter* counter = game->getStartCounter(); counter != nullptr && counter->isVisible())
            lines.push_back("counter " + countdownNumber(counter->getAnimFrame()) +
                            (counter->isEnabled() && counter->getAlpha() == 1.0f ? " running" : " held"));
        if (const cProgressBar* bar = game->getProgressBar())
        {
            // Gives "-" for a missing or hidden caption, otherwise its alpha to two decimals.
            const auto alpha = [](const cTextLine* words) {
                if (words == nullptr || !words->isVisible())
                    return std::string("-");
                char text[16];
                std::snprintf(text, sizeof(text), "%.2f", words->getAlpha());
                return std::string(text);
            };
            lines.push_back("captions goal " + alpha(bar->getAimCaption()) + " score " +
                            alpha(bar->getProgressCaption()));
        }
    }
    // The count-down history as observeGameFrame gathered it, written even after the counter is
    // gone.
    if (!g_countdown.empty())
    {
        std::string seen = "countdown";
        for (const std::string& number : g_countdown)
            seen += " " + number;
        lines.push_back(seen);
    }
    // The first cell's position and the grid pitch: the x distance to column 1 and the y distance
    // to row 1. The line is written only when all three cells exist as cCell.
    const auto* first = dynamic_cast<const cCell*>(board->getCell(0, 0));
    const auto* right = dynamic_cast<const cCell*>(board->getCell(1, 0));
    const auto* below = dynamic_cast<const cCell*>(board->getCell(0, 1));
    if (first != nullptr && right != nullptr && below != nullptr)
        lines.push_back("cells " + point(first->getPosition()) + " " +
                        number(right->getPosition().x - first->getPosition().x) + " " +
                        number(below->getPosition().y - first->getPosition().y));
    // One character per column and rows joined by '/'. grid holds the colour digit and kinds holds
    // kindOf, both '.' for an empty cell, for example "grid 012/3.1".
    std::string grid = "grid ";
    std::string kinds = "kinds ";
    for (UInt r = 0; r < board->getRows(); ++r)
    {
        if (r > 0)
        {
            grid += '/';
            kinds += '/';
        }
        for (UInt c = 0; c < board->getCols(); ++c)
        {
            const cBasicCell* cell = board->getCell(c, r);
            const cBasicItem* item = cell != nullptr ? cell->getItem() : nullptr;
            grid += item == nullptr ? '.' : static_cast<char>('0' + item->getColor());
            kinds += item == nullptr ? '.' : kindOf(*item);
        }
    }
    lines.push_back(grid);
    lines.push_back(kinds);
    // Only the first active help cloud in cell order is reported, because the loop breaks there.
    for (const cBasicCell* cell : board->getCells())
        if (const auto* item = dynamic_cast<const cItem*>(cell->getItem());
            item != nullptr && item->isHelpActive() && item->getHelpCloud() != nullptr)
        {
            lines.push_back("cloud " + point(item->getHelpCloud()->getPosition()));
            break;
        }
    writeEffects(lines, *board);
    // Each active snake gives its column, row and how many items it has walked so far.
    for (const cBasicCell* cell : board->getCells())
        if (auto* snake = dynamic_cast<cSnakeItem*>(cell->getItem()); snake != nullptr && snake->isActive())
            lines.push_back("snake " + std::to_string(cell->getColumn()) + " " + std::to_string(cell->getRow()) +
                            " walked " + std::to_string(snake->getWalkedItems().size()));
    // The lit map is written only while the board darkens cells; '1' marks a lit cell, and a cell
    // that is not a cCell reads '0'.
    if (board->isDarkCells())
    {
        std::string lit = "lit ";
        for (UInt r = 0; r < board->getRows(); ++r)
        {
            if (r > 0)
                lit += '/';
            for (UInt c = 0; c < board->getCols(); ++c)
            {
                const auto* cell = dynamic_cast<const cCell*>(board->getCell(c, r));
                // A darkened cell is a highlighted one; the board lights a cell by taking its highlight off.
                lit += cell != nullptr && !cell->isHighlighted() ? '1' : '0';
            }
        }
        lines.push_back(lit);
    }
    // Reports the column and row of the selected item's cell, and nothing when the item has no
    // cell.
    if (const iBoardItem* selected = board->getSelectedItem())
        if (const cBasicCell* cell = const_cast<iBoardItem*>(selected)->basic().getCell())
            lines.push_back("selected " + std::to_string(cell->getColumn()) + " " + std::to_string(cell->getRow()));
    // The finish panel's score and stars as shown, then each of up to three visible suns with its
    // position and width.
    if (game != nullptr)
        if (const cFinishLevelPanel* panel = game->getFinishPanel(); panel != nullptr && panel->isVisible())
        {
            lines.push_back(std::string("finish ") + (panel->isDone() ? "done" : "counting") + " score " +
                            shownText(*panel->getScoresText()) + " stars " + shownText(*panel->getStarsText()));
            for (UInt n = 0; n < 3; ++n)
                if (const cPicture* sun = panel->getSun(n); sun != nullptr && sun->isVisible())
                    lines.push_back("sun " + std::to_string(n) + " " + point(sun->getPosition()) + " " +
                                    number(sun->getSize().x));
        }
}

// Nothing is written until both the player and the profile store exist.
void writePlayer(std::vector<std::string>& lines)
{
    const cPlayer* player = cPlayer::getInstance();
    const cProfile* store = cProfile::getInstance();
    if (player == nullptr || store == nullptr)
        return;
    // The player current in this run, as the store holds him: the list on the disk names another one when the folder
    // refused to write it.
    lines.push_back("player " + toString(store->m_user) + " stars " + std::to_string(player->getStars()) + " act " +
                    std::to_string(player->getCurrentAct()) + " stage " + std::to_string(player->getCurrentStage()) +
                    " comics " + std::to_string(player->getComicsState()));
}

// The comic's number, scene, target scene and scene time to two decimals; then " fast" while the
// global timer's speed is not 1, the caption state of the current scene's first text, and the
// switching and finishing flags.
void writeComics(std::vector<std::string>& lines)
{
    const cComics* comics = cComics::getInstance();
    if (comics == nullptr)
        return;
    std::string line = "comics " + std::to_string(comics->getNumber()) + " scene " +
                       std::to_string(comics->getCurrentScene()) + " target " +
                       std::to_string(comics->getTargetScene());
    char time[32];
    std::snprintf(time, sizeof(time), " time %.2f", comics->getSceneTime());
    line += time;
    if (cTimer* clock = cTimer::getInstance(); clock != nullptr && clock->getSpeed() != 1)
        line += " fast";
    const auto& scenes = comics->getScenes();
    // The scene index is checked against the scene list before it is used to index it.
    if (comics->getCurrentScene() < scenes.size() && !scenes[comics->getCurrentScene()].multilineTexts.empty())
    {
        const auto* caption = scenes[comics->getCurrentScene()].multilineTexts[0];
        char shown[48];
        std::snprintf(shown, sizeof(shown), " caption %s %.2f", caption->shown ? "shown" : "waiting",
                      caption->getAlpha());
        line += shown;
    }
    if (comics->isSwitching())
        line += " switching";
    if (comics->isFinishing())
        line += comics->getFade() != nullptr && comics->getFade()->finished ? " finishing closed" : " finishing";
    lines.push_back(line);
}

} // namespace

// Appends the lines in a fixed order: module, fade, logo, views, buttons, tips, player, shop,
// board, enemy, unlock panel, shop events, texts seen and comics. Each part is skipped when its
// singleton is absent.
void writeGameState(std::vector<std::string>& lines)
{
    if (const cApplication* application = cApplication::getInstance())
    {
        const cModule* module = application->getCurrentModule();
        lines.push_back("module " + moduleName(module) + " " +
                        (module != nullptr ? statusName(module->getStatus()) : "none"));
        if (const cFadeEffect* fade = application->getFadeEffect())
        {
            char alpha[16];
            std::snprintf(alpha, sizeof(alpha), "%.2f", fade->alpha);
            lines.push_back(std::string("fade ") + alpha + (fade->finished ? " steady" : " fading"));
        }
    }
    if (const cShowLogo* show = cShowLogo::getInstance())
        lines.push_back("logo " + std::to_string(show->getCurrentLogo()) + " " + logoPhase(show->getLogoPhase()));
    // The windows are collected once and used for both the views line and the buttons, so the two
    // always agree.
    const auto windows = shownWindows();
    std::string views = "views";
    for (const cView* view : windows)
        views += " " + windowName(view);
    lines.push_back(views);
    writeButtons(lines, windows);
    if (const cTutorials* tips = cTutorials::getInstance())
    {
        if (tips->getCurrentTip() != Tip_NONE)
            lines.push_back("tip " + std::to_string(static_cast<Int>(tips->getCurrentTip())));
        std::string done = "tips done";
        // Lists the number of every completed tip from 0 up to tipCount - 1.
        for (UInt tip = 0; tip < tipCount; ++tip)
            if (tips->isCompleted(eTip(tip)))
                done += " " + std::to_string(tip);
        lines.push_back(done);
    }
    writePlayer(lines);
    writeShop(lines);
    writeBoard(lines);
    if (const cEnemy* enemy = cEnemy::getInstance(); enemy != nullptr && enemy->isVisible())
    {
        const UInt current = enemy->getCurrentAnimation();
        const auto& animations = enemy->getAnimations();
        // The look is the current animation's frame, or 0 when the index is past the animation
        // list.
        lines.push_back("enemy " + std::to_string(current) + " look " +
                        std::to_string(current < animations.size() ? animations[current].frame : 0));
    }
    // An answered panel reads "closing" while it fades out.
    if (const cUnlockUpgradePanel* panel = cUnlockUpgradePanel::getInstance(); panel != nullptr)
        lines.push_back(std::string("unlock ") + (!panel->isOwnVisible()   ? "hidden"
                                                  : panel->isShowPending() ? "pending"
                                                  : panel->getFadeState() == 2 || panel->getFadeState() == 3
                                                      ? "closing"
                                                      : "shown"));
    // g_shopEvents is never cleared, so this line holds every shop step since recording began.
    if (!g_shopEvents.empty())
    {
        std::string events = "shop events";
        for (const std::string& event : g_shopEvents)
            events += " " + event;
        lines.push_back(events);
    }
    // Counts distinct score texts ever seen, because the set keeps each serial once.
    if (!g_textsSeen.empty())
        lines.push_back("texts seen " + std::to_string(g_textsSeen.size()));
    writeComics(lines);
}

// Runs after each frame. The history is cleared when the counter appears after being hidden, and a
// number is added only when it differs from the last one, so frames showing 3,3,2,2,1,Go give "3 2
// 1 Go".
void observeGameFrame()
{
    const cGame* game = cGame::getInstance();
    const cStartLevelCounter* counter = game != nullptr ? game->getStartCounter() : nullptr;
    const Bool shown = counter != nullptr && counter->isVisible();
    if (shown && !g_countdownShown)
        g_countdown.clear();
    g_countdownShown = shown;
    if (shown && counter->isEnabled() && counter->getAlpha() == 1.0f)
    {
        const std::string number = countdownNumber(counter->getAnimFrame());
        if (g_countdown.empty() || g_countdown.back() != number)
            g_countdown.push_back(number);
    }
    // Each score text present is stored by its serial, so one text alive over many frames counts
    // once.
    if (const cBoard* board = cBoard::getInstance())
        for (const cView* child : board->getChildren())
            if (dynamic_cast<const cFlyTextEffect*>(child) != nullptr)
                g_textsSeen.insert(child->getSerial());
}

// The arguments are ignored. Only "cues" is handled: it lists the cues not yet reported and moves
// g_cuesTold past them, so a second call with nothing new answers just "cues".
Bool answerGameCommand(const std::string& word, std::istringstream& arguments, std::vector<std::string>& answer)
{
    (void)arguments;
    if (word != "cues")
        return false;
    std::string line = "cues";
    for (; g_cuesTold < g_cues.size(); ++g_cuesTold)
        line += " " + g_cues[g_cuesTold];
    answer.push_back(line);
    return true;
}

// Passing true installs g_trace and false removes it; the lists already gathered are kept either
// way.
void recordGameEvents(Bool on)
{
    Engine::setEventRecorder(on ? &g_trace : nullptr);
}
