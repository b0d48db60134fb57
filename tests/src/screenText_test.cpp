// The shipped screens' captions as the recording device draws them: each screen is built from its shipped layout
// and strings in the state a player sees, and every text line on it is drawn alone, so the quads drawn with its
// font image are its glyphs. No caption is cut by the window's edge or leaves the view that holds it (the nearest
// sized view above it: its button, panel, box or bubble; a counter's plate), and no caption's glyphs cross another
// caption's, unless a picture drawn between the two covers the lower one. On the level, the shop and their panels
// every bare number says what it counts (a word or a small icon stands beside it), and a picture button without a
// caption has its word beside it.
#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextBox.h"
#include "engine/graphics/decode/decodePng.h"
#include "engine/resources/cTexture.h"
#include "engine/text/cLetter.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cAchievementPopup.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Effects/cFlyTextEffect.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/Board/cCell.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cGame.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cTimeBar.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/MainMenu/cOptions.h"
#include "src/Shop/cHouse.h"
#include "src/Shop/cHousePanel.h"
#include "src/Shop/cScroll.h"
#include "src/Shop/cShop.h"
#include "src/Shop/cShopModule.h"
#include "tests/src/Shop/openShopScreen.h"
#include "src/Shop/cUnlockUpgradePanel.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace
{

// How far a glyph may stand past an edge: the device's half-pixel shift and the rounding of scaled glyphs.
constexpr Float slack = 1.5f;

struct sCaption
{
    cTextLine* line = nullptr;
    std::vector<Rect> quads;
    Rect bounds{};
};

String describe(const Rect& r)
{
    std::ostringstream text;
    text << "(" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom << ")";
    return text.str();
}

String describe(const cTextLine* line)
{
    return "\"" + toString(line->getText()) + "\"";
}

Bool inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
           inner.bottom <= outer.bottom + slack;
}

// Two glyph quads cross when they share more than the slack on both axes.
Bool cross(const Rect& a, const Rect& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > slack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > slack;
}

Rect overlap(const Rect& a, const Rect& b)
{
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// How far apart two boxes stand: the larger of the gaps across and down, 0 when they meet.
Float gap(const Rect& a, const Rect& b)
{
    const Float across = std::max({0.0f, a.left - b.right, b.left - a.right});
    const Float down = std::max({0.0f, a.top - b.bottom, b.top - a.bottom});
    return std::max(across, down);
}

// Digits alone, or with the rounding's letter: a number that does not say what it counts.
Bool isBareNumber(const WString& text)
{
    if (text.empty() || text.front() < u'0' || text.front() > u'9')
        return false;
    for (char16_t c : text)
        if ((c < u'0' || c > u'9') && c != u'K')
            return false;
    return true;
}

Bool hasWord(const WString& text)
{
    Int letters = 0;
    for (char16_t c : text)
        letters += (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ? 1 : 0;
    return letters >= 3;
}

Bool within(const cView* view, const cView* ancestor)
{
    for (; view != nullptr; view = view->getParent())
        if (view == ancestor)
            return true;
    return false;
}

String shippedFile(const String& relative)
{
    std::ifstream file(std::filesystem::path(BuildPaths::sourceDir()) / "data" / relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ScreenTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        std::filesystem::copy(
            std::filesystem::path(BuildPaths::bakedData()) / "Effects", world.install / "Data" / "Effects",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        world.withRenderer().withInput().withFrames(0.125f).withText().start();
        new cApplication();
        const String balanceText = shippedFile("Balance.xml");
        balance = std::make_unique<cXML>();
        String error;
        ASSERT_TRUE(
            cXML::readFromMemory(error, balance.get(), balanceText.data(), static_cast<UInt>(balanceText.size())))
            << error;
        new cBalance(balance.get());
        new cPlayer(u"Tester");
        new cTutorials();
        new cEffectsManager();
    }

    void TearDown() override
    {
        delete root;
        delete cShopModule::getInstance();
        for (cView* view : loose)
            if (cView::isAlive(view, serials[view]))
                delete view;
        cScavenger::freeAll();
        delete cTutorials::getInstance();
        delete cEffectsManager::getInstance();
        delete cPlayer::getInstance();
        delete cBalance::getInstance();
        delete cApplication::getInstance();
        cScavenger::freeAll();
    }

    cView* makeRoot()
    {
        root = new cView(nullptr);
        root->show();
        root->enable();
        return root;
    }

    // A view with no parent that the test deletes if it still lives at the end.
    template <class T> T* keep(T* view)
    {
        loose.push_back(view);
        serials[view] = view->getSerial();
        return view;
    }

    // The shop screen under its module with its hearts button, shown and prepared as the module leaves it.
    cShop* openShop()
    {
        cShop* shop = openShopScreen(new cShopModule(nullptr));
        world.runFrames(2);
        return shop;
    }

    // Draws the controls once and returns the glyph quads drawn with the line's font image, in window pixels.
    std::vector<Rect> drawnQuads(const UI::CONTROL_LIST& controls, const cTexture* font)
    {
        Platform::cRecordingDevice& device = world.device();
        UI::CONTROL_LIST saved = UI::getControls();
        UI::getControls() = controls;
        device.keepVertices = true;
        device.draws.clear();
        world.graphics().beginRender();
        UI::drawControls();
        world.graphics().endRender();
        UI::getControls() = saved;
        std::vector<Rect> quads;
        const Platform::iDeviceTexture* image = font != nullptr ? font->getDeviceTexture() : nullptr;
        for (const Platform::sRecordedDraw& draw : device.draws)
        {
            if (image == nullptr || draw.texture != image || draw.stride < 2 * sizeof(Float))
                continue;
            const size_t vertices = draw.vertices.size() / draw.stride;
            for (size_t first = 0; first + 4 <= vertices; first += 4)
            {
                Rect r{std::numeric_limits<Float>::max(), std::numeric_limits<Float>::max(),
                       std::numeric_limits<Float>::lowest(), std::numeric_limits<Float>::lowest()};
                for (size_t k = first; k < first + 4; ++k)
                {
                    Float xy[2];
                    std::memcpy(xy, draw.vertices.data() + k * draw.stride, sizeof(xy));
                    r = Rect{std::min(r.left, xy[0]), std::min(r.top, xy[1]), std::max(r.right, xy[0]),
                             std::max(r.bottom, xy[1])};
                }
                quads.push_back(r);
            }
        }
        return quads;
    }

    // Every shown line of the draw list with the glyphs it draws on its own.
    std::vector<sCaption> captions()
    {
        std::vector<sCaption> found;
        const UI::CONTROL_LIST all = UI::getControls();
        for (cControl* control : all)
        {
            auto* line = dynamic_cast<cTextLine*>(control);
            if (line == nullptr || !line->isVisible() || line->getText().empty())
                continue;
            UI::CONTROL_LIST own = {line};
            for (cLetter* letter : line->getLetters())
                own.push_back(letter);
            sCaption caption;
            caption.line = line;
            caption.quads = drawnQuads(own, line->getCurrentTexture());
            if (caption.quads.empty())
                continue;
            caption.bounds = caption.quads.front();
            for (const Rect& q : caption.quads)
                caption.bounds =
                    Rect{std::min(caption.bounds.left, q.left), std::min(caption.bounds.top, q.top),
                         std::max(caption.bounds.right, q.right), std::max(caption.bounds.bottom, q.bottom)};
            found.push_back(caption);
        }
        return found;
    }

    // The nearest view above the line with a size of its own, or null.
    static const cControl* holderOf(const cTextLine* line)
    {
        for (cView* view = line->getParent(); view != nullptr; view = view->getParent())
            if (auto* control = dynamic_cast<cControl*>(view))
                if (control->getSize().x >= 8 && control->getSize().y >= 8)
                    return control;
        return nullptr;
    }

    // A shown picture drawn above the lower caption and below the upper one that covers where they meet.
    static Bool covered(const sCaption& lower, const sCaption& upper, const Rect& where)
    {
        const Float low = UI::drawDepth(lower.line), high = UI::drawDepth(upper.line);
        for (cControl* control : UI::getControls())
        {
            if (dynamic_cast<cTextLine*>(control) != nullptr || !control->isVisible() ||
                control->getCurrentTexture() == nullptr)
                continue;
            const Float depth = UI::drawDepth(control);
            if (depth > low && depth <= high && inside(where, getRect(control)))
                return true;
        }
        return false;
    }

    // The checks, for the screen in the state the label names.
    void expectCaptionsInPlace(const String& label, UInt atLeast)
    {
        SCOPED_TRACE(label);
        const std::vector<sCaption> shown = captions();
        EXPECT_GE(shown.size(), atLeast) << "captions drawn";
        const Rect window{0, 0, Float(world.graphics().getWidth()), Float(world.graphics().getHeight())};
        for (const sCaption& caption : shown)
        {
            // A caption wholly past the window (a page of a roll waiting off screen) is not seen; one across its
            // edge is cut.
            if (!cross(caption.bounds, window))
                continue;
            EXPECT_TRUE(inside(caption.bounds, window))
                << describe(caption.line) << " at " << describe(caption.bounds) << " is cut by the window's edge";
            if (const cControl* holder = holderOf(caption.line))
            {
                EXPECT_TRUE(inside(caption.bounds, getRect(holder)))
                    << describe(caption.line) << " at " << describe(caption.bounds) << " leaves its view at "
                    << describe(getRect(holder));
            }
            // A counter on a plate keeps its digits on the plate.
            if (auto* amount = dynamic_cast<cCurrencyText*>(caption.line))
                if (const cPicture* plate = amount->getBack(); plate != nullptr && plate->isVisible())
                {
                    EXPECT_TRUE(inside(caption.bounds, getRect(plate)))
                        << describe(caption.line) << " at " << describe(caption.bounds) << " runs past its plate at "
                        << describe(getRect(plate));
                }
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
            {
                const sCaption* a = &shown[i];
                const sCaption* b = &shown[j];
                if (UI::drawDepth(a->line) > UI::drawDepth(b->line))
                    std::swap(a, b);
                for (const Rect& qa : a->quads)
                    for (const Rect& qb : b->quads)
                        if (cross(qa, qb) && !covered(*a, *b, overlap(qa, qb)))
                        {
                            ADD_FAILURE() << describe(a->line) << " at " << describe(a->bounds) << " crosses "
                                          << describe(b->line) << " at " << describe(b->bounds);
                            goto nextPair;
                        }
            nextPair:;
            }
    }

    // Every bare number shown says what it counts: a caption with a word, or a small icon (a picture of at most 48
    // pixels), stands within 24 pixels of it, or of the button or ring it sits on.
    void expectNumbersSaid(const String& label)
    {
        SCOPED_TRACE(label);
        const std::vector<sCaption> shown = captions();
        Int numbers = 0;
        for (const sCaption& number : shown)
        {
            if (!isBareNumber(number.line->getText()))
                continue;
            ++numbers;
            Rect box = number.bounds;
            const cControl* holder = holderOf(number.line);
            if (dynamic_cast<const cButtonPrototype*>(holder) != nullptr ||
                dynamic_cast<const cTimeBar*>(holder) != nullptr)
                box = getRect(holder);
            Bool said = false;
            for (const sCaption& word : shown)
                said = said || (hasWord(word.line->getText()) && gap(word.bounds, box) <= 24);
            for (cControl* control : UI::getControls())
            {
                if (said)
                    break;
                if (control == holder || dynamic_cast<cTextLine*>(control) != nullptr || !control->isVisible() ||
                    control->getCurrentTexture() == nullptr)
                    continue;
                const Rect r = getRect(control);
                const Float w = r.right - r.left, h = r.bottom - r.top;
                said = w >= 12 && h >= 12 && w <= 48 && h <= 48 && gap(r, box) <= 24 && !inside(box, r);
            }
            EXPECT_TRUE(said) << describe(number.line) << " at " << describe(number.bounds)
                              << " does not say what it counts";
        }
        EXPECT_GE(numbers, 1) << "numbers shown";
    }

    // A shown button with a picture and no caption of its own has a word within 24 pixels of it.
    void expectPictureButtonsSaid(const String& label, std::initializer_list<const cControl*> buttons)
    {
        SCOPED_TRACE(label);
        const std::vector<sCaption> shown = captions();
        for (const cControl* button : buttons)
        {
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            Bool said = false;
            for (const sCaption& word : shown)
                said = said || (hasWord(word.line->getText()) && gap(word.bounds, getRect(button)) <= 24);
            EXPECT_TRUE(said) << "the button at " << describe(getRect(button)) << " has no word beside it";
        }
    }

    // No caption but the ring's own number crosses the moves ring.
    void expectClearOfTheRing(const String& label, const cControl* ring)
    {
        SCOPED_TRACE(label);
        const Rect r = getRect(ring);
        const Float cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, radius = (r.right - r.left) / 2 - slack;
        for (const sCaption& caption : captions())
        {
            if (within(caption.line, ring))
                continue;
            for (const Rect& q : caption.quads)
            {
                const Float x = std::clamp(cx, q.left, q.right) - cx, y = std::clamp(cy, q.top, q.bottom) - cy;
                if (x * x + y * y < radius * radius)
                {
                    ADD_FAILURE() << describe(caption.line) << " at " << describe(caption.bounds)
                                  << " crosses the moves ring at " << describe(r);
                    break;
                }
            }
        }
    }

    // The more-games page in view: its info text below the page starts a few pixels under the page's link button,
    // not against its rim.
    void expectInfoClearOfLinkButton()
    {
        const cMoreGames* screen = cMoreGames::getInstance();
        const Int page = screen->getCurrentPage();
        ASSERT_GE(page, 0);
        ASSERT_LT(size_t(page), screen->getPages().size());
        Float buttonBottom = 0;
        for (const cView* child : screen->getPages()[page]->getChildren())
            if (const auto* button = dynamic_cast<const cControl*>(child); button != nullptr && button->isVisible())
                buttonBottom = std::max(buttonBottom, getRect(button).bottom);
        ASSERT_GT(buttonBottom, 0.0f) << "no link button on the page";
        const cView* info = screen->getInfoTexts()[page];
        Int lines = 0;
        for (const sCaption& caption : captions())
            for (const cView* view = caption.line; view != nullptr; view = view->getParent())
                if (view == info)
                {
                    ++lines;
                    EXPECT_GE(caption.bounds.top, buttonBottom + 6)
                        << describe(caption.line) << " at " << describe(caption.bounds) << " against the link button";
                    break;
                }
        EXPECT_GE(lines, 1);
    }

    cTestWorld world;
    std::unique_ptr<cXML> balance;
    cView* root = nullptr;
    std::vector<cView*> loose;
    std::map<cView*, std::uint64_t> serials;
};

} // namespace

TEST_F(ScreenTextTest, MainMenuAndItsDialogsKeepTheirWordsInPlace)
{
    auto* menu = new cMainMenu(makeRoot(), "MainMenu/MainMenu.xml");
    menu->show();
    menu->enable();
    cMainMenu::onUserOk();
    world.runFrames(2);
    expectCaptionsInPlace("main menu", 7);

    auto* options = new cOptions(root, "MainMenu/Options.xml");
    options->showModal(menu, nullptr, nullptr);
    world.runFrames(8);
    expectCaptionsInPlace("options over the menu", 10);
    options->close();
    world.runFrames(8);

    auto* question = keep(new cYesNo(nullptr, "UI/YesNoExit.xml"));
    question->show();
    world.runFrames(2);
    expectCaptionsInPlace("exit question over the menu", 10);
    question->hide();

    auto* continuing = keep(new cYesNo(nullptr, "UI/YesNoContinue.xml"));
    continuing->show();
    world.runFrames(2);
    expectCaptionsInPlace("continue question over the menu", 10);
    continuing->hide();

    // The notice that the desktop cannot hold the window, and the player list's delete question, each wrap their
    // words over more lines than the other questions.
    for (const char* file : {"UI/WindowCorrupted.xml", "UI/YesNoDelete.xml"})
    {
        auto* notice = keep(new cYesNo(nullptr, file));
        notice->show();
        world.runFrames(2);
        expectCaptionsInPlace(String(file) + " over the menu", 9);
        notice->hide();
    }

    auto* naming = keep(new cNewProfile());
    naming->show();
    world.runFrames(2);
    expectCaptionsInPlace("name dialog over the menu", 8);
    naming->hide();

    auto* players = keep(new cScrollableSelectProfile());
    players->show();
    world.runFrames(2);
    expectCaptionsInPlace("player list over the menu", 8);
    players->hide();

    // The pages the menu gives way to.
    menu->hide();
    cView* pages[] = {new cCredits(root), new cMoreGames(root), new cAchivements(root)};
    const char* names[] = {"credits", "more games", "achievements"};
    for (cView* page : pages)
        page->hide();
    for (UInt i = 0; i < 3; ++i)
    {
        pages[i]->show();
        world.runFrames(2);
        expectCaptionsInPlace(names[i], 2);
        if (pages[i] == cMoreGames::getInstance())
            expectInfoClearOfLinkButton();
        pages[i]->hide();
    }
}

TEST_F(ScreenTextTest, LevelScreenAndItsFinishPanelKeepTheirWordsInPlace)
{
    // A player far into the game: the game's total has six digits.
    cPlayer::getInstance()->setScores(987654);
    auto* game = new cGame(makeRoot());
    new cBoard(game);
    auto* menu = new cGameMenu(root);
    menu->hide();
    game->show();
    game->enable();
    game->startGame(false);
    world.runFrames(40);
    expectCaptionsInPlace("level in play", 6);
    expectNumbersSaid("level in play");
    expectPictureButtonsSaid("level in play", {game->getBuyStepsButton()});
    expectClearOfTheRing("level in play", game->getTimeBar());
    // The column beside the board: its captions end a few pixels before the board's frame begins.
    const Rect board = getRect(cBoard::getInstance());
    for (const sCaption& caption : captions())
    {
        if (caption.bounds.left < board.left)
        {
            EXPECT_LE(caption.bounds.right, board.left - 6)
                << describe(caption.line) << " at " << describe(caption.bounds) << " runs into the board at "
                << describe(board);
        }
    }

    // Near the goal: the bar's two numbers, the score's almost at the aim, stand on the bar under their words.
    cProgressBar* bar = game->getProgressBar();
    bar->pullAllCrystals();
    for (Float share : {0.5f, 0.9f, 0.97f})
    {
        const String label = "the bar at " + std::to_string(Int(share * 100)) + "%";
        bar->setProgress(share * bar->getAim());
        world.runFrames(1);
        ASSERT_TRUE(bar->getProgressText()->isVisible()) << label;
        expectCaptionsInPlace(label, 8);
        expectNumbersSaid(label);
        expectClearOfTheRing(label, game->getTimeBar());
    }

    // Won after the moves ran out: the note under the counts shows too.
    game->getTimeBar()->setTime(-3);
    cFinishLevelPanel* panel = game->getFinishPanel();
    panel->show();
    panel->enable();
    panel->startAnimation();
    panel->closedByEscape();
    world.runFrames(40);
    ASSERT_TRUE(panel->getOutOfMovesText()->isVisible());
    expectCaptionsInPlace("finish panel over the level", 10);

    panel->hide();
    menu->show();
    menu->enable();
    world.runFrames(4);
    expectCaptionsInPlace("pause menu over the level", 8);
    menu->hide();

    auto* options = new cOptions(root, "Game/Options.xml");
    options->show();
    world.runFrames(4);
    expectCaptionsInPlace("options over the level", 6);
    options->hide();

    cBuyStepsPanel::getInstance()->showTransparently();
    world.runFrames(8);
    expectCaptionsInPlace("buy-steps offer over the level", 4);
    expectPictureButtonsSaid("buy-steps offer over the level", {cBuyStepsPanel::getInstance()->getYesButton(),
                                                                cBuyStepsPanel::getInstance()->getBackButton()});
    cBuyStepsPanel::getInstance()->hide();

    auto* buyTime = new cBuyTimeDialog(root);
    buyTime->show();
    world.runFrames(4);
    expectCaptionsInPlace("buy-time offer over the level", 6);
}

TEST_F(ScreenTextTest, ShopAndItsPanelsKeepTheirWordsInPlace)
{
    // Six digits on the counters.
    cPlayer::getInstance()->setStars(5);
    cPlayer::getInstance()->setScores(987654);
    cShop* shop = openShop();
    // The enemy's speech box, as the cursor resting on the cloud fades it in.
    shop->getEnemyTooltip()->show();
    shop->getEnemyTooltip()->setAlphaTree(1);
    world.runFrames(12);
    expectCaptionsInPlace("shop", 6);
    // The houses' build buttons name their houses: not a bare number that would read as a price.
    expectNumbersSaid("shop");

    // A house the stars cannot pay: the panel asks, its price by a star as on the other price buttons; then it
    // says how many stars are missing.
    shop->setSelectedHouse(0, true);
    shop->getHousePanel()->showPanel(0);
    world.runFrames(2);
    expectCaptionsInPlace("house panel", 6);
    expectNumbersSaid("house panel");
    EXPECT_FALSE(shop->getHousePanel()->buySelected());
    ASSERT_TRUE(shop->getHousePanel()->getNeedStarsText()->isVisible());
    expectCaptionsInPlace("house panel short of stars", 8);
    cHousePanel::onNo(nullptr);

    shop->showUnlockUpgradePanel(1);
    world.runFrames(8);
    expectCaptionsInPlace("unlock panel", 8);
    cShop::onUnlockUpgradeOk(cUnlockUpgradePanel::getInstance());
    world.runFrames(8);

    EXPECT_TRUE(shop->tryShowPlaceTip(Tip_CLICK_PYRAMID));
    world.runFrames(4);
    expectCaptionsInPlace("shop tip", 6);
    cTutorials::getInstance()->clear();
    world.runFrames(4);

    // The scroll of a colour whose next step the stars cannot pay, asked to buy it.
    cPlayer::getInstance()->setItemAvailable(3, 0, true);
    auto* scroll = new cScroll(shop);
    scroll->hide();
    scroll->showModal(3u);
    for (Int i = 0; i < 80 && scroll->getRunner().getTask() != nullptr; ++i)
        world.runFrames(1);
    scroll->selectLevel(0);
    world.runFrames(1);
    EXPECT_FALSE(scroll->upgradeItem());
    ASSERT_TRUE(scroll->getHintText()->isVisible());
    expectCaptionsInPlace("scroll short of stars", 6);
    // The price stands by its star.
    expectNumbersSaid("scroll short of stars");
    // A missing house is named on its label, by its name.
    cPlayer::getInstance()->setItemAvailable(1, 0, true);
    cPlayer::getInstance()->setItemAvailable(1, 1, true);
    scroll->closeImmediately();
    scroll->showModal(1u);
    for (Int i = 0; i < 80 && scroll->getRunner().getTask() != nullptr; ++i)
        world.runFrames(1);
    scroll->selectLevel(1);
    world.runFrames(1);
    ASSERT_TRUE(scroll->getBuildButtonText()->isVisible());
    expectCaptionsInPlace("scroll naming the missing houses", 8);
}

// The hammer painted on the houses' badges: the bounds of the white pixels of the shipped badge picture, as
// fractions of its width and height.
Rect badgeHammer()
{
    std::ifstream file(std::filesystem::path(BuildPaths::bakedData()) / "textures" / "shop" / "build_button.png",
                       std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const sDecodedImage image =
        decodePng(std::span<const Byte>(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
    UInt left = image.width, top = image.height, right = 0, bottom = 0;
    for (UInt y = 0; y < image.height; ++y)
        for (UInt x = 0; x < image.width; ++x)
        {
            const Byte* bgra = image.pixels.data() + y * image.pitch + x * 4;
            if (std::min({bgra[0], bgra[1], bgra[2]}) < 200 || bgra[3] < 200)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    if (right == 0)
        return Rect{};
    const Float w = Float(image.width), h = Float(image.height);
    return Rect{Float(left) / w, Float(top) / h, Float(right) / w, Float(bottom) / h};
}

TEST_F(ScreenTextTest, EveryHouseBadgeKeepsItsNameClearOfItsHammer)
{
    const Rect hammer = badgeHammer();
    ASSERT_GT(hammer.right, hammer.left) << "no hammer on the badge";
    cShop* shop = openShop();
    // Every house's badge, whichever the shop offers now: the huts first, the towers once the huts stand.
    ASSERT_EQ(shop->getHouses().size(), 6u);
    for (cHouse* house : shop->getHouses())
        house->getBuildButton()->show();
    world.runFrames(2);
    struct sLook
    {
        eButtonState state;
        const char* name;
    };
    const sLook looks[] = {{BS_NORMAL, "at rest"}, {BS_HOVER, "under the pointer"}, {BS_PRESSED, "held down"}};
    for (const sLook& look : looks)
        for (cHouse* house : shop->getHouses())
        {
            cTextAnimButton* badge = house->getBuildButton();
            badge->setState(look.state);
            SCOPED_TRACE(toString(house->getNumberString()) + " " + look.name);
            const std::vector<Rect> drawn = drawnQuads({badge}, badge->getCurrentTexture());
            ASSERT_EQ(drawn.size(), 1u);
            const Rect& b = drawn.front();
            const Float w = b.right - b.left, h = b.bottom - b.top;
            const Rect icon{b.left + w * hammer.left, b.top + h * hammer.top, b.left + w * hammer.right,
                            b.top + h * hammer.bottom};
            Int named = 0;
            for (const sCaption& caption : captions())
            {
                if (!within(caption.line, badge))
                    continue;
                ++named;
                EXPECT_FALSE(cross(caption.bounds, icon) || gap(caption.bounds, icon) < 2)
                    << describe(caption.line) << " at " << describe(caption.bounds) << " meets the hammer at "
                    << describe(icon);
            }
            EXPECT_EQ(named, 1);
            badge->setState(BS_NORMAL);
        }
}

TEST_F(ScreenTextTest, TheAchievementBannerShowsEveryDescriptionWholeClearOfTheLevelsCounters)
{
    // Over a level in play, every shipped achievement is announced in turn: at rest the banner draws its title and
    // the whole description inside the ribbon, and covers none of the level's words and numbers or its moves ring.
    auto* game = new cGame(makeRoot());
    new cBoard(game);
    game->show();
    game->enable();
    game->startGame(false);
    world.runFrames(40);
    std::vector<sCaption> level = captions();
    ASSERT_GE(level.size(), 8u);
    auto* manager = new cAchievementManager();
    cAchievementPopup* popup = manager->getPopup();
    size_t longest = 0;
    for (Int id = 0; id < ACHIEVE_COUNT; ++id)
    {
        const sAchievement& record = manager->getAchievementInfo(static_cast<eAchievement>(id));
        if (record.id == ACHIEVE_COUNT)
            continue;
        const String label = "the banner of " + toString(record.caption);
        SCOPED_TRACE(label);
        popup->show(static_cast<eAchievement>(id));
        world.runFrames(12);
        expectCaptionsInPlace(label, 10);
        WString drawn;
        popup->FieldText1->makeLines();
        for (const cTextLine* line : popup->FieldText1->getLines())
            drawn += (drawn.empty() ? u"" : u" ") + line->getText();
        EXPECT_EQ(toString(drawn), toString(record.text)) << "the description as drawn";
        const Rect banner = getRect(popup);
        EXPECT_GT(gap(banner, getRect(game->getTimeBar())), 0.0f) << "the banner covers the moves ring";
        for (const sCaption& caption : level)
            EXPECT_GT(gap(banner, caption.bounds), 0.0f)
                << "the banner at " << describe(banner) << " covers " << describe(caption.line);
        longest = std::max(longest, record.text.size());
        popup->hide();
    }
    // The longest shipped description is among them.
    EXPECT_GE(longest, 38u);
    delete manager;
}

TEST_F(ScreenTextTest, ComboTextsBesideTheBoardsEdgesStayOffTheSidePanel)
{
    // The longest combo text, swollen to its full size, started on the board's first and last columns as the
    // matcher starts it (on the board, at the match's cell): it stays between the board's sides, never spilling over
    // the column beside it nor past its right edge, and in the window.
    auto* game = new cGame(makeRoot());
    auto* board = new cBoard(game);
    game->show();
    game->enable();
    // As the level's module does, so that the board slides in and comes into play.
    root->absoluteEnable();
    game->absoluteEnable();
    game->startGame(false);
    world.runFrames(40);
    ASSERT_TRUE(board->isEnabled()) << "the board in play";
    const Rect window{0, 0, Float(world.graphics().getWidth()), Float(world.graphics().getHeight())};
    const Rect edges = getRect(board);
    ASSERT_TRUE(inside(edges, window)) << "the board in its place at " << describe(edges);
    for (UInt column : {0u, board->getCols() - 1})
        for (UInt row : {0u, board->getRows() - 1})
        {
            const String where = "column " + std::to_string(column) + " row " + std::to_string(row);
            SCOPED_TRACE(where);
            auto* effect = cEffectsManager::getInstance()->createEffect<cFlyTextEffect>("FlyTextEffect");
            ASSERT_NE(effect, nullptr);
            const std::uint64_t serial = effect->getSerial();
            effect->setMultiplier(1.2f * effect->getMultiplier());
            effect->setParent(board);
            const auto* cell = dynamic_cast<const cCell*>(board->getCell(column, row));
            ASSERT_NE(cell, nullptr);
            effect->startEffect(cell->getPosition(), u"Superb combo! +330");
            Int drawn = 0;
            for (Int frame = 0; frame < 20 && cView::isAlive(effect, serial); ++frame)
            {
                for (const sCaption& caption : captions())
                    if (caption.line == effect)
                    {
                        ++drawn;
                        EXPECT_TRUE(inside(caption.bounds, window)) << "frame " << frame;
                        EXPECT_GE(caption.bounds.left, edges.left - slack)
                            << "frame " << frame << ": " << describe(caption.bounds)
                            << " over the side panel, the board from x " << edges.left;
                        EXPECT_LE(caption.bounds.right, edges.right + slack)
                            << "frame " << frame << ": " << describe(caption.bounds)
                            << " past the board's right edge at x " << edges.right;
                    }
                world.runFrames(1);
            }
            EXPECT_GE(drawn, 4);
        }
}

TEST_F(ScreenTextTest, ScoreTextsByTheEdgesStayInTheWindowWhileTheyRiseAndSwell)
{
    makeRoot();
    const Rect window{0, 0, Float(world.graphics().getWidth()), Float(world.graphics().getHeight())};
    struct sCase
    {
        const char* where;
        Vector2 at;
        const char16_t* text;
        Float size;
    };
    const sCase cases[] = {
        {"a double combo by the right edge", {795, 300}, u"Double combo! +150", 1.1f},
        {"a long combo by the left edge", {4, 300}, u"Superb combo! +12345", 1.2f},
        {"a score at the top", {400, 2}, u"+30", 1.0f},
        {"a score at the bottom", {400, 598}, u"+30", 1.0f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        auto* effect = cEffectsManager::getInstance()->createEffect<cFlyTextEffect>("FlyTextEffect");
        ASSERT_NE(effect, nullptr);
        const std::uint64_t serial = effect->getSerial();
        effect->setMultiplier(c.size * effect->getMultiplier());
        effect->setParent(root);
        effect->startEffect(c.at, c.text);
        Int drawn = 0;
        for (Int frame = 0; frame < 20 && cView::isAlive(effect, serial); ++frame)
        {
            for (const sCaption& caption : captions())
                if (caption.line == effect)
                {
                    ++drawn;
                    EXPECT_TRUE(inside(caption.bounds, window)) << "frame " << frame << " " << describe(caption.bounds);
                }
            world.runFrames(1);
        }
        EXPECT_GE(drawn, 4);
        EXPECT_FALSE(cView::isAlive(effect, serial));
    }
}

TEST_F(ScreenTextTest, ThePlayerListsDeleteQuestionNamesThePlayerWithinItsBox)
{
    auto* menu = new cMainMenu(makeRoot(), "MainMenu/MainMenu.xml");
    menu->show();
    menu->enable();
    auto* players = keep(new cScrollableSelectProfile());
    players->show();
    players->enable();
    world.runFrames(2);
    // A short name, and the widest the name field takes (capital W typed until it takes no more).
    cTextBox* field = players->getNameEdit();
    WString widest;
    field->setText(u"");
    for (Int i = 0; i < 100 && field->getText().size() == widest.size(); ++i)
    {
        field->typeChar(u'W');
        world.runFrames(1);
        if (field->getText().size() > widest.size())
            widest = field->getText();
    }
    ASSERT_GE(widest.size(), 4u);
    for (const WString& name : {WString(u"Ann"), widest})
    {
        SCOPED_TRACE(toString(name));
        field->setText(name);
        cScrollableSelectProfile::onDelete(players->getDeleteButton());
        world.runFrames(8);
        cYesNo* question = nullptr;
        for (cView* view : UI::getProcess())
            if (auto* shown = dynamic_cast<cYesNo*>(view); shown != nullptr && shown->isVisible())
                question = shown;
        ASSERT_NE(question, nullptr) << "no delete question shown";
        keep(question);
        EXPECT_EQ(question->getText()->getText(),
                  u"Delete the player " + name + u"?\nAll of their progress will be lost.");
        expectCaptionsInPlace("the delete question for " + toString(name), 3);
        cScrollableSelectProfile::onDeleteCancel(question);
        world.runFrames(20);
    }
}
