#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/cGame.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/core/Guard.h"
#include "engine/core/Random.h"
#include "engine/core/SysUtils.h"
#include "engine/core/cScavenger.h"
#include "engine/files/cFileManager.h"
#include "engine/files/writeUserFile.h"
#include "engine/input/cInput.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "engine/xml/iXML.h"
#include "platform/Platform.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Common/iLevelScreen.h"
#include "src/Common/iTips.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/Board/Items/Specials/specialPrototypes.h"
#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cBuyTimeDialog.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Game/cGameMenu.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cStartLevelCounter.h"
#include "src/Game/cTimeBar.h"
#include "src/Game/saveBytes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
const String layoutFile = "Game/Game.xml";
// Successive level screens show the backgrounds in this order.
const UInt backgrounds[4] = {1, 3, 2, 4};
UInt backgroundCounter = 0;
// The fixed part of the save before the board's cells: both bars (16 bytes), rows and columns.
constexpr ULong saveHeader = 24;
// The words under the moves by the zone the rings show: none left, bronze, silver, gold.
const char16_t* const movesCaptions[4] = {u"LEVEL_MOVES_NONE", u"LEVEL_MOVES_BRONZE", u"LEVEL_MOVES_SILVER",
                                          u"LEVEL_MOVES_GOLD"};
const char16_t* const goalReachedCaption = u"LEVEL_GOAL_REACHED";

// Shows the amount at once, without a count.
void showAmount(cCurrencyText* text, ULong amount)
{
    if (text->getValue() == amount && text->getCurrent() == amount)
        return;
    text->setValue(amount);
    text->setCurrent(amount);
}

iXML* child(iXML* xml, const String& name)
{
    iXML* node = nullptr;
    return xml != nullptr && xml->get(name, node) ? node : nullptr;
}

// The level going out of play (the pause, the quit question, a notice) or coming back takes a tip on show away:
// the player did not follow it, and it comes again once the level plays.
void takeTipsAway()
{
    if (iTips* tips = iTips::get())
        tips->takeAway();
}

void replayEffect(Engine::cNovaEffect* effect)
{
    if (effect != nullptr && !effect->isStarted())
        cEffectsManager::replayEffect(effect);
}

// The registry entry through which the shell, the pause menu and the pop-up reach the level screen.
class cLevelLink : public iLevelScreen
{
public:
    explicit cLevelLink(cGame* game) : m_game(game) { iLevelScreen::set(this); }
    ~cLevelLink() override
    {
        if (iLevelScreen::get() == this)
            iLevelScreen::set(nullptr);
    }
    cView* getView() override { return m_game; }
    Bool isScreenEnabled() override { return m_game->isPlayEnabled(); }
    Bool isBoardPlaying() override
    {
        cBoard* board = cBoard::getInstance();
        return board == nullptr || board->isPlaying();
    }
    void setupEnabling(Bool enable, cView* key) override { m_game->setupEnabling(enable, key); }
    Bool isSaveGameExist() override { return cGame::isSaveGameExist(); }
    void deleteSaveGame() override { cGame::deleteSaveGame(); }
    void saveGame() override { m_game->saveGame(); }
    Vector2 getExitPanelOffset() override
    {
        cBoard* board = cBoard::getInstance();
        return board != nullptr ? board->getExitPanelOffset() : Vector2();
    }
    void closeBuyTime() override
    {
        // Open means shown, or held aside hidden under a newer window (the quit question) to come back after it.
        cBuyTimeDialog* dialog = cBuyTimeDialog::getInstance();
        if (dialog != nullptr && dialog->isEnabled() && (dialog->isVisible() || cModalLayer::isPutAside(dialog)))
            dialog->close();
    }
    void closeBuySteps() override
    {
        cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
        if (panel != nullptr && panel->isVisible() && panel->isEnabled())
            panel->close();
    }

private:
    cGame* m_game;
};
} // namespace

cGame::cGame(cView* parent) : cBack(parent)
{
    Engine::guard("cGame::cGame(cView* _parent)", [&] {
        // The seed is the tick count as a float would carry it.
        const Float ticks = static_cast<Float>(Platform::clock().milliseconds());
        if (ticks > 0)
            Engine::srand(static_cast<UInt>(ticks));
        // The board makes its pieces through the items and the special items.
        cBoard::itemFactory = &SpecialItems::makePrototype;
        cBoard::prizeFactory = &makePrize;
        m_backNumber = backgrounds[backgroundCounter % 4];
        ++backgroundCounter;
        m_timeBar = new cTimeBar(this);
        m_startCounter = new cStartLevelCounter(this);
        m_finishPanel = new cFinishLevelPanel(this);
        m_progressBar = new cProgressBar(this);
        m_menuButton = new cTextAnimButton(m_timeBar);
        m_menuButton->setOnClick(&cGame::OnButton);
        m_scoreText = new cCurrencyText(this);
        m_crystalsText = new cTextLine(this);
        m_levelText = new cTextLine(this);
        m_goalText = new cTextLine(this);
        m_levelScoreText = new cCurrencyText(this);
        m_movesText = new cTextLine(this);
        m_finishPanel->getScoresText()->setOnShown(&cGame::OnFinishScoreShown, this);
        m_scoresEffect = cEffectsManager::placeEffect<Engine::cNovaEffect>("ScoresTextEffect", this, Vector2());
        m_crystalsEffect = cEffectsManager::placeEffect<Engine::cNovaEffect>("CrystalTextEffect", this, Vector2());
        m_buyStepsButton = new cAnimButton(this);
        m_buyStepsButton->setOnClick(&cGame::OnButton);
        m_buyStepsPanel = cBuyStepsPanel::getInstance() != nullptr ? nullptr : new cBuyStepsPanel(nullptr);
        if (m_buyStepsPanel != nullptr)
            m_buyStepsPanel->hide();
        iXML* document = cResourceManager::getInstance()->getXML(layoutFile);
        try
        {
            loadXML(document);
        }
        catch (...)
        {
            if (document != nullptr)
                document->release();
            throw;
        }
        if (document != nullptr)
            document->release();
        m_link = std::make_unique<cLevelLink>(this);
    });
}

cGame::~cGame() noexcept(false)
{
    m_link.reset();
    delete m_buyStepsPanel;
}

UInt cGame::getNextBackNumber()
{
    return backgrounds[backgroundCounter % 4];
}

void cGame::loadXML(iXML* xml)
{
    Engine::guard("void cGame::loadXML(iXML* _xml)", [&] {
        if (xml == nullptr)
            throw Engine::cTrace("Back" + std::to_string(m_backNumber) + " not found!");
        cBack::loadXML(xml);
        const String backName = "Back" + std::to_string(m_backNumber);
        iXML* back = child(xml, backName);
        if (back == nullptr)
            throw Engine::cTrace(backName + " not found!");
        loadLevelBack(back);
        const std::pair<const char*, cView*> nodes[] = {{"ScoreText", m_scoreText},
                                                        {"CrystalsText", m_crystalsText},
                                                        {"ProgressBar", m_progressBar},
                                                        {"TimeBar", m_timeBar},
                                                        {"MenuBtn", m_menuButton},
                                                        {"StartLevelCounter", m_startCounter},
                                                        {"FinishLevelPanel", m_finishPanel},
                                                        {"BuyStepsButton", m_buyStepsButton},
                                                        {"LevelText", m_levelText},
                                                        {"GoalText", m_goalText},
                                                        {"LevelScoreText", m_levelScoreText},
                                                        {"MovesText", m_movesText}};
        for (const auto& [name, view] : nodes)
            if (iXML* node = child(xml, name))
                view->loadXML(node);
        m_levelTemplate = m_levelText->getText();
        m_goalTemplate = m_goalText->getText();
        updateLevelCaption();
        // The sparks burst over their counters, wherever the layout puts those.
        if (m_scoresEffect != nullptr)
            m_scoresEffect->setPosition(m_scoreText->getPosition());
        if (m_crystalsEffect != nullptr)
            m_crystalsEffect->setPosition(m_crystalsText->getPosition());
        m_startCounter->hide();
        m_finishPanel->hide();
        m_timeBar->disable();
        m_score = 0;
        update();
    });
}

void cGame::loadLevelBack(iXML* xml)
{
    for (UInt index : {0u, 2u, 1u})
        if (m_layers[index] != nullptr)
        {
            discard(m_layers[index]);
            m_layers[index] = nullptr;
        }
    const char* names[3] = {"Always", "HideOnPlay", "DisableOnPlay"};
    for (UInt index = 0; index < 3; ++index)
        if (iXML* node = child(xml, names[index]))
        {
            m_layers[index] = new cBack(this);
            m_layers[index]->loadXML(node);
        }
}

void cGame::changeBack(const UInt& index)
{
    Engine::guard("void cGame::changeBack(const UInt& _index)", [&] {
        iXML* document = cResourceManager::getInstance()->getXML("Game/game.xml");
        const String name = "Back" + std::to_string(index);
        iXML* back = child(document, name);
        if (back == nullptr)
        {
            if (document != nullptr)
                document->release();
            throw Engine::cTrace(name + " not found!");
        }
        loadLevelBack(back);
        document->release();
        m_backNumber = index;
    });
}

void cGame::setUIVisible(const Bool& visible)
{
    cView* views[] = {m_timeBar,      m_progressBar, m_menuButton, m_scoreText,
                      m_crystalsText, m_levelText,   m_goalText,   cBoard::getInstance()};
    for (cView* view : views)
        if (view != nullptr)
        {
            if (visible)
                view->show();
            else
                view->hide();
        }
}

void cGame::setScoreChangeValueTime(const Float& seconds)
{
    m_scoreText->setChangeTime(seconds);
}

cControl* cGame::getTimeBarControl() const
{
    return getTimeBar();
}

Float cGame::getScoreChangeValueTime() const
{
    return m_scoreText->getChangeTime();
}

UInt cGame::getCrystalsLeft() const
{
    return m_progressBar->getCrystalsLeft();
}

Bool cGame::takePendingFlag()
{
    if (!m_pendingFlag)
        return false;
    m_pendingFlag = false;
    m_pendingCounter = 0;
    return true;
}

void cGame::addScore(const Long& score)
{
    Engine::guard("void cGame::addScore(const Long& _score)", [&] {
        if (score == 0)
            return;
        m_progressBar->addProgress(static_cast<Float>(score));
        setScoreAndUpdate(static_cast<Long>(std::trunc(m_progressBar->getProgress())));
        replayEffect(m_scoresEffect);
        cBoard* board = cBoard::getInstance();
        if (m_progressBar->isFull() && (board == nullptr || !board->isFinishing()))
            finishGame();
    });
}

void cGame::decStep()
{
    if (m_timeBar->getCountMode() == 1)
        m_timeBar->appendTime(-1.0f, false);
}

void cGame::takeDestroy(const UInt& level, const UInt& upgrade)
{
    if (const cBalance* balance = cBalance::getInstance())
        addScore(static_cast<Long>(balance->getMatchScore(level, upgrade)));
}

void cGame::takeMatch(const UInt& matchLength, const UInt& level, const UInt& upgrade)
{
    if (const cBalance* balance = cBalance::getInstance())
        addScore(static_cast<Long>(std::trunc(static_cast<Float>(balance->getMatchScore(level, upgrade)) *
                                              balance->getLongMatchScore(matchLength))));
}

void cGame::takeUnblock(const UInt& block)
{
    if (const cBalance* balance = cBalance::getInstance())
        addScore(static_cast<Long>(balance->getUnblockScore(block)));
}

void cGame::takeCrystal()
{
    Engine::guard("void cGame::takeCrystal()", [&] {
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("BreakCrystal");
        m_progressBar->openCrystall();
        update();
        replayEffect(m_crystalsEffect);
        if (const cBalance* balance = cBalance::getInstance())
            addScore(static_cast<Long>(balance->getCrystalScore()));
    });
}

void cGame::updateLevelCaption()
{
    const cPlayer* player = cPlayer::getInstance();
    WString level = m_levelTemplate;
    replaceAll(level, u"%d", toWString(static_cast<Int>(player != nullptr ? player->getLevelsComplete() + 1 : 1)));
    m_levelText->setText(level);
    // A layout without "%d" in its goal line shows the bare number.
    WString goal = m_goalTemplate.find(u"%d") != WString::npos ? m_goalTemplate : WString(u"%d");
    replaceAll(goal, u"%d", toWString(static_cast<Int>(std::trunc(m_progressBar->getAim()))));
    m_goalText->setText(goal);
}

void cGame::updateMovesCaption()
{
    // Once the level is won the rings run down into the finish panel's suns: the word has nothing left to name.
    if (m_finishPanel->isVisible())
    {
        if (m_movesText->isOwnVisible())
            m_movesText->hide();
        return;
    }
    if (!m_movesText->isOwnVisible())
        m_movesText->show();
    const Float t = m_timeBar->displayValue;
    const Int zone = !(t > 0) ? 0 : (t <= m_timeBar->getBronzeTime() ? 1 : (t <= m_timeBar->getSilverTime() ? 2 : 3));
    if (zone == m_movesZone)
        return;
    m_movesZone = zone;
    m_movesText->setText(movesCaptions[zone]);
}

void cGame::followFinishPanel()
{
    const ULong played = m_score > 0 ? static_cast<ULong>(m_score) : 0;
    const ULong level = std::max(played, m_finishPanel->getScoresText()->getCurrent());
    showAmount(m_levelScoreText, level);
    showAmount(m_scoreText, m_scoresAtStart + level);
    if (!m_goalReachedShown)
    {
        m_goalReachedShown = true;
        m_goalText->setText(goalReachedCaption);
    }
}

void cGame::OnFinishScoreShown(void* data)
{
    auto* game = static_cast<cGame*>(data);
    if (game->m_finishPanel->isVisible())
        game->followFinishPanel();
}

void cGame::update()
{
    m_crystalsText->setText(toWString(static_cast<Int>(getCrystalsLeft())));
    // The finish has booked the level into the player's total already: the column counts with the panel.
    if (m_finishPanel->isVisible())
    {
        followFinishPanel();
        return;
    }
    const Long total = getTotalScore();
    m_scoreText->setValue(total > 0 ? static_cast<ULong>(total) : 0);
    m_levelScoreText->setValue(m_score > 0 ? static_cast<ULong>(m_score) : 0);
}

Long cGame::getTotalScore() const
{
    const cPlayer* player = cPlayer::getInstance();
    return player != nullptr ? static_cast<Long>(player->getScores()) + m_score : m_score;
}

void cGame::setScoreAndUpdate(Long score)
{
    setScore(score);
    update();
}

namespace
{
constexpr const char* levelRefusedNoticeFile = "UI/LevelSaveCorrupted.xml";
// The notice's words when the refused save could not be moved aside (its layout says that a copy was kept).
constexpr const char16_t* levelLeftInPlaceText = u"LEVEL_SAVE_LEFT_IN_PLACE";

void onLevelRefusedOk(cView* notice)
{
    Engine::guard("void onLevelRefusedOk(cView* notice)", [&] {
        if (notice != nullptr)
            notice->discardTransparently();
        if (cGame* game = cGame::getInstance())
            game->setupEnabling(true, notice);
    });
}

// The player learns once that the level in play could not be read, and what became of its file; the new level waits
// for the notice's OK.
void tellLevelRefused(cGame& game, Bool setAside)
{
    auto* notice = new cYesNo(nullptr, levelRefusedNoticeFile);
    if (!setAside && notice->getText() != nullptr)
        notice->getText()->setText(levelLeftInPlaceText, true);
    notice->setOnYes(&onLevelRefusedOk);
    notice->setOnNo(&onLevelRefusedOk);
    notice->hide();
    notice->enable();
    notice->showTransparently();
    game.setupEnabling(false, notice);
}
} // namespace

void cGame::prepareGame(Bool continueSaved)
{
    Engine::guard("void cGame::prepareGame(bool _continueSaved)", [&] {
        const Bool continuing = continueSaved && isSaveGameExist();
        cBalance* balance = cBalance::getInstance();
        cPlayer* player = cPlayer::getInstance();
        if (balance != nullptr)
        {
            balance->clearLevelState();
            if (continuing && player != nullptr)
                balance->randomStage = player->getLastRandomStage();
            else
            {
                const Int stage = balance->pickRandomStage();
                if (player != nullptr)
                    player->setLastRandomStage(stage);
            }
        }
        m_pendingFlag = false;
        m_pendingCounter = 0;
        m_scoresAtStart = player != nullptr ? player->getScores() : 0;
        m_goalReachedShown = false;
        m_timeBar->setGoldTime(balance != nullptr ? balance->getGoldTime() : 0.0f);
        m_timeBar->setSilverTime(balance != nullptr ? balance->getSilverTime() : 0.0f);
        m_timeBar->setBronzeTime(balance != nullptr ? balance->getBronzeTime() : 0.0f);
        m_timeBar->setRunning(true);
        m_timeBar->setTime(balance != nullptr ? balance->getStartTime() : 0.0f);
        m_timeBar->disable();
        m_menuButton->enable();
        m_buyStepsButton->enable();
        m_progressBar->setProgress(0);
        m_progressBar->setAim(balance != nullptr ? static_cast<Float>(balance->getCurrentWinScores()) : 0.0f);
        m_progressBar->pullAllCrystals();
        if (balance != nullptr)
            for (Float at : balance->getCrystals())
                m_progressBar->putCrystal(at * m_progressBar->getAim());
        m_prepared = ePrepared::fresh;
        if (continuing)
        {
            const eSaveRead read = readSave();
            if (read != eSaveRead::loaded)
            {
                // A save that was refused has gone from its name (set aside, or passed over where it could not
                // be moved); one that could not be opened is still there and only logged. A new level takes its
                // place, and the player learns of the refusal as it happens.
                prepareGame(false);
                if (read != eSaveRead::notOpened)
                    tellLevelRefused(*this, read == eSaveRead::setAside);
                return;
            }
            m_prepared = ePrepared::continued;
        }
        // The column shows the level as it will start: its goal, its moves in the rings with their word, its score.
        updateLevelCaption();
        updateMovesCaption();
        setScoreAndUpdate(static_cast<Long>(std::trunc(m_progressBar->getProgress())));
    });
}

void cGame::startGame(Bool continueSaved)
{
    Engine::guard("void cGame::startGame(bool _continueSaved)", [&] {
        if (m_prepared == ePrepared::none)
            prepareGame(continueSaved);
        const ePrepared prepared = std::exchange(m_prepared, ePrepared::none);
        if (cBoard* board = cBoard::getInstance())
        {
            if (prepared == ePrepared::continued)
                board->fillLoad();
            else
                board->fillRandom(true);
            board->fadeBoard(true);
        }
        m_startCuePending = true;
        m_startCounter->start(&cGame::OnCounterFinish, this);
        // A level that starts while a window holds the screen (the quit question asked as the screen faded in)
        // waits beneath it as one held right after its start: the board goes up again, the moves stand and the
        // count-down stays dimmed on its first number.
        if (!isPlayEnabled())
            applyPlay(false);
        holdStartCounter();
    });
}

void cGame::finishGame()
{
    Engine::guard("void cGame::finishGame()", [&] {
        cBoard* board = cBoard::getInstance();
        if (board != nullptr && board->isStarting())
            return;
        if (board != nullptr)
            board->finish(this);
        m_timeBar->setRunning(false);
        m_buyStepsButton->disable();
        m_menuButton->disable();
        m_progressBar->playFullEffect();
        if (isSaveGameExist())
            deleteSaveGame();
    });
}

void cGame::OnCounterFinish(void*)
{
    cGame* game = getInstance();
    if (game == nullptr)
        return;
    game->m_timeBar->enable();
    game->setScoreAndUpdate(static_cast<Long>(std::trunc(game->m_progressBar->getProgress())));
}

void cGame::OnFinishBoard(void* data)
{
    if (data == nullptr)
        return;
    auto* game = static_cast<cGame*>(data);
    game->onPause();
    cBoard* board = cBoard::getInstance();
    if (board != nullptr && board->isFinishing())
        board->fadeBoard(false);
    game->m_startCounter->hide();
    game->m_finishPanel->show();
    game->m_finishPanel->enable();
    game->m_finishPanel->startAnimation();
}

void cGame::process()
{
    cBack::process();
    updateMovesCaption();
    if (m_finishPanel->isVisible())
        followFinishPanel();
    // The count-down's cue sounds when the level takes play: a notice or a question over the level as it starts
    // holds it back with the count-down. The words of the goal and the score beside the bar, which faded beneath
    // the window, stand again for their whole time from then on.
    if (m_startCuePending && isPlayEnabled())
    {
        m_startCuePending = false;
        m_progressBar->showNumbers();
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("StartLevel");
    }
}

void cGame::enabled()
{
    cBack::enabled();
    if (cInput* input = cInput::getInstance())
        input->bind(Control::key::escape, &cGame::OnEscape, this);
}

void cGame::disabled()
{
    if (cInput* input = cInput::getInstance())
        input->unbind(Control::key::escape, &cGame::OnEscape, this);
    cBack::disabled();
}

void cGame::OnEscape(cView* view)
{
    auto* game = dynamic_cast<cGame*>(view);
    cBoard* board = cBoard::getInstance();
    cGameMenu* menu = cGameMenu::getInstance();
    if (game == nullptr || menu == nullptr || !game->isPlayEnabled() || game->m_finishPanel->isVisible())
        return;
    // The menu button is out of play once the level finishes; so is Escape.
    if (board != nullptr && (!board->isEnabled() || board->isFinishing()))
        return;
    menu->showModal(nullptr, &cGame::OnCloseSubwindow, menu);
    game->setupEnabling(false, menu);
}

void cGame::OnButton(cButtonPrototype* sender)
{
    Engine::guard("void cGame::OnButton(cView* _sender)", [&] {
        cGame* game = getInstance();
        if (game == nullptr || sender == nullptr)
            return;
        cGameMenu* menu = cGameMenu::getInstance();
        if (sender == game->m_menuButton)
        {
            if (menu == nullptr)
                return;
            if (menu->isVisible() && !menu->isEnabled())
                return;
            if (menu->isVisible() && game->m_keyView == menu)
            {
                menu->close();
                return;
            }
            menu->showModal(nullptr, &cGame::OnCloseSubwindow, menu);
            game->setupEnabling(false, menu);
        }
        else if (sender == game->m_buyStepsButton)
        {
            if ((menu != nullptr && menu->isVisible()) || game->m_finishPanel->isVisible())
                return;
            cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
            if (panel == nullptr)
                return;
            panel->showTransparently();
            panel->onClose = &cGame::onBuyStepsPanelCancel;
            game->disable();
        }
    });
}

void cGame::onBuyStepsPanelCancel()
{
    if (cGame* game = getInstance())
        game->enable();
}

void cGame::setupEnabling(bool _enabled, cView* _key)
{
    Engine::guard("void cGame::setupEnabling(bool _enabled, cView* _key)", [&] {
        takeTipsAway();
        const Bool current = m_enablingLevel != 0;
        // Only the key that took the level out of play brings it back; while out of play, no other key is taken.
        if (current != _enabled && m_keyView == (_enabled ? _key : nullptr))
        {
            m_keyView = _enabled ? nullptr : _key;
            m_enablingLevel = _enabled ? 1.0f : 0.0f;
            applyPlay(_enabled);
        }
        // After the switch, not before: a view that did not take the level out of play (a question asked over the
        // notice that holds it) must not set the count-down running beneath the view that still holds it.
        holdStartCounter();
    });
}

void cGame::applyPlay(Bool playing)
{
    m_timeBar->setRunning(playing);
    showBoard(playing);
    if (playing)
        m_buyStepsButton->enable();
    else
        m_buyStepsButton->disable();
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->stopLoopedSounds();
}

void cGame::holdStartCounter()
{
    if (!m_startCounter->isVisible())
        return;
    const Bool playing = isPlayEnabled();
    m_startCounter->setAlpha(playing ? 1.0f : 0.4f);
    if (playing)
        m_startCounter->enable();
    else
        m_startCounter->disable();
}

void cGame::showBoard(bool showing)
{
    if (!showing)
        onPause();
    if (cBoard* board = cBoard::getInstance())
    {
        takeTipsAway();
        board->slideBoard(showing);
    }
}

void cGame::onPlaying()
{
    if (m_layers[2] != nullptr)
        m_layers[2]->disable();
    if (m_layers[1] != nullptr)
        m_layers[1]->hide();
}

void cGame::onPause()
{
    if (m_layers[2] != nullptr)
        m_layers[2]->enable();
    if (m_layers[1] != nullptr)
        m_layers[1]->show();
}

void cGame::OnCloseSubwindow(void* data)
{
    if (cGame* game = getInstance())
        game->setupEnabling(true, static_cast<cView*>(data));
}

// The save file.

String cGame::getSaveFileName()
{
    String name = cProfile::getProfilesDir();
    if (cProfile* profile = cProfile::getInstance())
        name += profile->getProfileID();
    return name + ".save";
}

namespace
{
// A save belongs to a player: with no current profile there is none.
Bool hasProfile()
{
    return cProfile::getInstance() != nullptr && cFileManager::getInstance() != nullptr;
}
} // namespace

Bool cGame::isSaveGameExist()
{
    return hasProfile() && cFileManager::getInstance()->isExist(getSaveFileName());
}

void cGame::deleteSaveGame()
{
    if (hasProfile())
        cFileManager::getInstance()->deleteFile(getSaveFileName());
}

Bool cGame::loadGame()
{
    return readSave() == eSaveRead::loaded;
}

cGame::eSaveRead cGame::readSave()
{
    return Engine::guard("cGame::eSaveRead cGame::readSave()", [&]() -> eSaveRead {
        if (!hasProfile())
            return eSaveRead::notOpened;
        const String name = getSaveFileName();
        cFileManager* files = cFileManager::getInstance();
        if (!files->isExist(name))
            return eSaveRead::notOpened;
        std::unique_ptr<iFile> file;
        try
        {
            file.reset(files->open(name));
        }
        catch (const Engine::cTrace& error)
        {
            sysLog("The level save could not be opened: " + error);
            return eSaveRead::notOpened;
        }
        if (file == nullptr)
        {
            sysLog("%s", "The level save could not be opened.");
            return eSaveRead::notOpened;
        }
        try
        {
            load(file.get());
            file->close();
            return eSaveRead::loaded;
        }
        catch (const Engine::cTrace& error)
        {
            file.reset();
            sysLog("Savegame corrupted: " + error);
            // The broken save is kept aside for inspection and a new level starts. One that cannot be moved stays
            // where it is, never deleted.
            return files->moveAside(name) ? eSaveRead::setAside : eSaveRead::leftInPlace;
        }
    });
}

void cGame::load(iFile* file)
{
    Engine::guard("void cGame::load(iFile* _file)", [&] {
        // The whole file is read and checked before the bars or the board change.
        const ULong size = file->getSize();
        if (size < saveHeader)
            throw Engine::cTrace("Savegame ends early!");
        std::vector<Byte> bytes(size);
        SaveBytes::readExactly(file, bytes.data(), size);
        SaveBytes::cMemoryFile memory(std::move(bytes));
        const UInt opened = SaveBytes::readUInt(&memory);
        SaveBytes::readUInt(&memory);
        const Float progress = SaveBytes::readFloat(&memory);
        const Float time = SaveBytes::readFloat(&memory);
        const UInt rows = SaveBytes::readUInt(&memory);
        const UInt cols = SaveBytes::readUInt(&memory);
        m_progressBar->checkSaved(opened, progress);
        if (!std::isfinite(time))
            throw Engine::cTrace("Time of level not valid!");
        cBoard* board = cBoard::getInstance();
        if (board != nullptr)
        {
            if (rows != board->getRows())
                throw Engine::cTrace("Rows count not valid!");
            if (cols != board->getCols())
                throw Engine::cTrace("Columns count not valid!");
        }
        if (size != saveHeader + 4ull * rows * cols)
            throw Engine::cTrace("Savegame size not valid!");
        memory.seek(16, SEEK_FROM_BEGIN);
        if (board != nullptr)
            board->load(&memory);
        memory.seek(0, SEEK_FROM_BEGIN);
        m_progressBar->load(&memory);
        m_timeBar->load(&memory);
    });
}

void cGame::save(iFile* file)
{
    Engine::guard("void cGame::save(iFile* _file)", [&] {
        m_progressBar->save(file);
        m_timeBar->save(file);
        if (cBoard* board = cBoard::getInstance())
            board->save(file);
        else
        {
            SaveBytes::writeUInt(file, 0);
            SaveBytes::writeUInt(file, 0);
        }
    });
}

void cGame::saveGame()
{
    Engine::guard("void cGame::saveGame()", [&] {
        cBoard* board = cBoard::getInstance();
        if (!hasProfile() || board == nullptr || !board->isPlaying() || !isVisible())
            return;
        SaveBytes::cMemoryFile memory;
        save(&memory);
        // The old save stays until the new one is whole on the disk.
        const Bool replacing = isSaveGameExist();
        const std::vector<Byte>& bytes = memory.bytes();
        const sUserFileWrite outcome = writeUserFile(getSaveFileName(), bytes.data(), bytes.size());
        if (!outcome.ok())
            sysLog(String(replacing ? "The level save could not replace the old one; the old one is kept: "
                                    : "The level save could not be written: ") +
                   outcome.failure.substr(0, outcome.failure.find('\n')));
    });
}
