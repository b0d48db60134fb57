#pragma once
// The level screen: the parent of the board and the hub the level reports to. It owns the progress bar (whose value
// is the level's score), the time bar (the moves left), the start counter, the finish panel and the buy-steps
// panel; it switches the level in and out of play with an enabling key, ends the level when the score reaches the
// aim, and owns the level save file, which holds both bars and the board.
#include "engine/Ui/Back/cBack.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/core/cSingleton.h"

#include <memory>

class iFile;
class iLevelScreen;
class cBuyStepsPanel;
class cCurrencyText;
class cFinishLevelPanel;
class cProgressBar;
class cStartLevelCounter;
class cTimeBar;
class cTextLine;
namespace Engine
{
class cNovaEffect;
}

class cGame : public cBack, public Engine::cSingleton<cGame>
{
public:
    // Seeds the random sequence from the clock once, takes the next background number, builds its widgets and
    // reads "Game/Game.xml".
    explicit cGame(cView* parent);
    ~cGame() noexcept(false) override;

    void process() override;
    void loadXML(iXML* xml) override;
    void enabled() override;
    void disabled() override;

    virtual cTimeBar* getTimeBar() const { return m_timeBar; }
    virtual cProgressBar* getProgressBar() const { return m_progressBar; }
    // The time bar as a control (null without one), for callers that only place things by it.
    cControl* getTimeBarControl() const;
    virtual const Long& getScore() const { return m_score; }
    virtual void setScore(const Long& score) { m_score = score; }
    virtual void setUIVisible(const Bool& visible);
    // The background number 1 to 4: the board picks its cell layout by it.
    virtual const UInt& getBackNumber() const { return m_backNumber; }
    virtual void setScoreChangeValueTime(const Float& seconds);
    virtual Float getScoreChangeValueTime() const;
    virtual void changeBack(const UInt& index);
    // Crystals still waiting to be collected on the board; the progress bar keeps them.
    virtual UInt getCrystalsLeft() const;
    virtual Bool takePendingFlag();
    // Adds a score to the level through the progress bar; zero does nothing. The level ends when the bar is full.
    virtual void addScore(const Long& score);
    // One move: the time bar loses a step (it may go below zero).
    virtual void decStep();
    virtual void takeDestroy(const UInt& level, const UInt& upgrade);
    virtual void takeMatch(const UInt& matchLength, const UInt& level, const UInt& upgrade);
    virtual void takeUnblock(const UInt& block);
    // A collected crystal reached the bar: its socket opens.
    virtual void takeCrystal();
    // Sets up the bars and the board (from the save when continuing and the save reads back, else a new stage) and
    // starts the count-down. A save that is refused is told in a notice, the new level waiting for its OK; a level
    // started while a window holds the screen waits beneath it the same way. A level prepared before is the one
    // started, whatever is asked.
    virtual void startGame(Bool continueSaved);
    // The first half of startGame, for a screen that shows before its level starts: the stage is chosen, the save
    // read when continuing (a refused one told at once), and the bars and the column show the level as it will
    // start. Nothing plays yet.
    void prepareGame(Bool continueSaved);
    // Lets the board settle and finish unless it is starting; the save goes.
    virtual void finishGame();
    // Reads the save; a broken one is logged, moved aside (or, when it cannot be moved, left where it is and passed
    // over, never deleted) and answered false.
    virtual Bool loadGame();
    // Writes the save whole (a temporary file renamed into place), only while the screen shows and the board plays.
    virtual void saveGame();
    // The sections of the save: progress bar, time bar, board. load checks the whole file before it applies any.
    virtual void load(iFile* file);
    virtual void save(iFile* file);
    // Only the view that disabled the screen (the key) can enable it again. The count-down runs only while the
    // screen is in play: dimmed and still while any view holds it, whichever view asks.
    virtual void setupEnabling(bool _enabled, cView* _key);
    // The screen's own enabling (not the view's flags, which isEnabled answers).
    virtual Bool isPlayEnabled() const { return m_enablingLevel >= 1.0f; }
    // Slides the board out of the way or back while it plays.
    virtual void showBoard(bool showing);
    virtual void update();
    // The player's total score plus the level's.
    virtual Long getTotalScore() const;
    virtual void setScoreAndUpdate(Long score);
    virtual void onPlaying();
    virtual void onPause();

    static void OnEscape(cView* view);
    static void OnButton(cButtonPrototype* sender);
    // The close callback of the pause menu: enables the screen with the menu as the key.
    static void OnCloseSubwindow(void* data);
    static void OnCounterFinish(void* data);
    // The board's finish callback; data is the level screen.
    static void OnFinishBoard(void* data);
    static void onBuyStepsPanelCancel();
    // The level save of the current profile, in the user folder; no current profile means no save.
    static String getSaveFileName();
    static Bool isSaveGameExist();
    static void deleteSaveGame();
    // The background the next level screen will take.
    static UInt getNextBackNumber();

    cView* getKeyView() const { return m_keyView; }
    cStartLevelCounter* getStartCounter() const { return m_startCounter; }
    cFinishLevelPanel* getFinishPanel() const { return m_finishPanel; }
    Engine::cTextAnimButton* getMenuButton() const { return m_menuButton; }
    Engine::cAnimButton* getBuyStepsButton() const { return m_buyStepsButton; }
    cCurrencyText* getScoreText() const { return m_scoreText; }
    cTextLine* getCrystalsText() const { return m_crystalsText; }
    cTextLine* getLevelText() const { return m_levelText; }
    cTextLine* getGoalText() const { return m_goalText; }
    cCurrencyText* getLevelScoreText() const { return m_levelScoreText; }
    cTextLine* getMovesText() const { return m_movesText; }
    // The sparks over the score and the crystal counters; null when the effect cache gave none.
    Engine::cNovaEffect* getScoresEffect() const { return m_scoresEffect; }
    Engine::cNovaEffect* getCrystalsEffect() const { return m_crystalsEffect; }
    cBack* getLayer(UInt index) const { return m_layers[index]; }
    Bool isStartCuePending() const { return m_startCuePending; }

private:
    // What reading the save came to: the level read back, no file to be opened (it stays as it is), or a file
    // refused by its checks that was set aside or, where it could not be moved, left where it is.
    enum class eSaveRead
    {
        loaded,
        notOpened,
        setAside,
        leftInPlace
    };
    eSaveRead readSave();
    // The level prepareGame set up for the next startGame: none, a new one, or a saved one read back.
    enum class ePrepared
    {
        none,
        fresh,
        continued
    };
    ePrepared m_prepared = ePrepared::none;
    // What taking the level into play or out of it changes: the moves' clock, the board's slide, the buy-steps
    // button and the looping sounds.
    void applyPlay(Bool playing);
    // The count-down, while it shows, follows the screen's enabling: at full strength and running in play, dimmed
    // and still out of it.
    void holdStartCounter();
    void loadLevelBack(iXML* xml);
    // The level's number (the player's finished levels plus one) and the score it needs, shown for the whole level.
    void updateLevelCaption();
    // The word under the moves: which medal the number in the rings counts towards, by the zone the rings show.
    void updateMovesCaption();
    // While the finish panel counts the level's result, the column counts with it: the level's score is what the
    // panel has counted (never less than the score played) and the game's total is the total before the level plus
    // that, so both end where the panel ends. It runs each time the panel's score text writes a new number, so
    // that the column and the panel show the same number on every frame.
    void followFinishPanel();
    static void OnFinishScoreShown(void* data);

    cStartLevelCounter* m_startCounter = nullptr;
    cFinishLevelPanel* m_finishPanel = nullptr;
    // Always, HideOnPlay, DisableOnPlay.
    cBack* m_layers[3] = {};
    cTimeBar* m_timeBar = nullptr;
    cProgressBar* m_progressBar = nullptr;
    Float m_enablingLevel = 1.0f;
    cView* m_keyView = nullptr;
    Engine::cTextAnimButton* m_menuButton = nullptr;
    cCurrencyText* m_scoreText = nullptr;
    cTextLine* m_crystalsText = nullptr;
    // Our own captions beside the progress bar: "LevelText" fills its text's "%d" with the level's number,
    // "GoalText" its "%d" with the stage's win score; "LevelScoreText" counts the level's own score (the score text
    // counts the game's total); "MovesText" names the medal the moves count towards.
    cTextLine* m_levelText = nullptr;
    cTextLine* m_goalText = nullptr;
    cCurrencyText* m_levelScoreText = nullptr;
    cTextLine* m_movesText = nullptr;
    WString m_levelTemplate;
    WString m_goalTemplate;
    // The zone the moves caption names (0 none, 1 bronze, 2 silver, 3 gold), -1 before the first.
    Int m_movesZone = -1;
    // The player's total when the level started: the finish books the level into the player's total at once, while
    // the column counts it in with the panel.
    ULong m_scoresAtStart = 0;
    Bool m_goalReachedShown = false;
    Engine::cNovaEffect* m_scoresEffect = nullptr;
    Engine::cNovaEffect* m_crystalsEffect = nullptr;
    Bool m_startCuePending = false;
    Long m_score = 0;
    Int m_pendingCounter = 0;
    Bool m_pendingFlag = false;
    UInt m_backNumber = 1;
    Engine::cAnimButton* m_buyStepsButton = nullptr;
    cBuyStepsPanel* m_buyStepsPanel = nullptr;
    // What the shell and the pause menu reach the level through.
    std::unique_ptr<iLevelScreen> m_link;
};
