#pragma once
// The level screen: the parent of the board. It seeds the one random sequence, keeps the level's score, switches
// the screen in and out of play with an enabling key, and owns the level save file, whose last part the board
// writes and reads.
#include "engine/Ui/Back/cBack.h"
#include "engine/core/cSingleton.h"

class iFile;

class cGame : public cBack, public Engine::cSingleton<cGame>
{
public:
    // Seeds the random sequence from the clock once and takes the next background number.
    explicit cGame(cView* parent);
    ~cGame() noexcept(false) override;

    // The background number 1 to 4: the board picks its cell layout by it.
    virtual const UInt& getBackNumber() const { return m_backNumber; }
    virtual const Long& getScore() const { return m_score; }
    virtual void setScore(const Long& score) { m_score = score; }
    // Crystals still waiting to be put on the board; the progress bar keeps them.
    virtual UInt getCrystalsLeft() const { return 0; }
    // Adds a score to the level; zero does nothing.
    virtual void addScore(const Long& score);
    virtual void decStep();
    // Fills the board (from the save when continuing and the save reads back, else at random) and slides it in.
    virtual void startGame(Bool continueSaved);
    // Lets the board settle and finish unless it is starting.
    virtual void finishGame();
    // Reads the save; a broken save is logged, moved aside and answered false.
    virtual Bool loadGame();
    // Writes the save whole (a temporary file renamed into place), only while the board plays.
    virtual void saveGame();
    // The sections of the save in order; the bars' sections come with the bars.
    virtual void load(iFile* file);
    virtual void save(iFile* file);
    // Only the view that disabled the screen (the key) can enable it again.
    virtual void setupEnabling(bool _enabled, cView* _key);
    virtual Bool isEnabled() const { return m_enablingLevel >= 1.0f; }
    // Slides the board out of the way or back while it plays.
    virtual void showBoard(bool showing);
    // The board has slid in: play begins.
    virtual void onPlaying();
    virtual void onPause();

    // The close callback of the pause menu: enables the screen with the menu as the key.
    static void OnCloseSubwindow(void* data);
    // The board's finish callback; data is the level screen.
    static void OnFinishBoard(void* data);
    // The level save of the current profile, in the user folder.
    static String getSaveFileName();
    static Bool isSaveGameExist();
    static void deleteSaveGame();

    cView* getKeyView() const { return m_keyView; }

private:
    Long m_score = 0;
    UInt m_backNumber = 1;
    Float m_enablingLevel = 1.0f;
    cView* m_keyView = nullptr;
};
