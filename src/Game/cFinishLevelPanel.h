#pragma once
// The level-complete window. As it opens it books the result (points, stars, medal) with the tuning table, then
// counts the time bonus while the progress bar drains, and drains the time bar zone by zone, lighting a sun for each
// medal zone used up. Escape or a click outside skips to the end; the level start button, locked until then, leads
// back to the shop. Its title names the result; a note under the counts says when the moves (or the time) had run
// out before the level was won, which is why no sun lit.
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/cPersonage.h"
#include "src/Common/cDialog.h"

class cCurrencyText;
class cHeartsButton;
class cTextLine;
class cMaskedFlareEffect;
class cSound;
class cTimeBar;
namespace Engine
{
class cNovaEffect;
}

class cFinishLevelPanel : public cDialog
{
public:
    explicit cFinishLevelPanel(cView* parent);
    ~cFinishLevelPanel() noexcept(false) override;

    void process() override;
    // The dialog's keys, "ScoresTime", "TimeTime", "ScoresSpeed", "TimeSpeed", "ScoreSndTiming" and
    // "StarsSndTiming", and the children named in the layout.
    void loadXML(iXML* xml) override;
    void getXMLKeys(std::vector<const char16_t*>& keys) const override;
    void hid() override;
    // Both skip the animation; after it they do nothing, so the panel never closes by them.
    void closedByEscape() override;
    void closedByMouse() override;

    virtual void startAnimation();
    virtual void finishAnimation();
    virtual void saveAndContinue();
    virtual void replay();

    static void OnButton(cButtonPrototype* self);
    static Bool taskFillScoresProc(void* data);
    static void taskFillScoresEnd(void* data);
    static Bool taskDropTimeProc(void* data);
    static void taskDropTimeEnd(void* data);

    // The medal of the time bar's zone: 3 gold, 2 silver, 1 bronze, 0 none.
    static Int medalOf(const cTimeBar& bar);

    Int getMedal() const { return m_medal; }
    Int getTotal() const { return m_total; }
    Int getStars() const { return m_stars; }
    Int getSunIndex() const { return m_sunIndex; }
    Bool isDone() const { return m_done; }
    Float getScoreSpeed() const { return m_scoreSpeed; }
    Float getDrainSpeed() const { return m_drainSpeed; }
    cPicture* getSun(UInt index) const { return m_suns[index]; }
    cCurrencyText* getScoresText() const { return m_scoresText; }
    cCurrencyText* getStarsText() const { return m_starsText; }
    cHeartsButton* getHeartsButton() const { return m_hearts; }
    cTextLine* getTitle() const { return m_title; }
    cTextLine* getOutOfMovesText() const { return m_outOfMoves; }
    cTextLine* getOutOfTimeText() const { return m_outOfTime; }

private:
    // The one hearts button under the panel with the panel's click handler, taken back from wherever it went since
    // the panel was built (or made anew when none exists).
    void holdHeartsButton();
    void restartScoresSound();
    // Lights the next sun and moves the drain on; false when the animation has finished.
    Bool endDrain();
    // The next drain target and speed for the bar's zone; false when no zone is left.
    Bool nextDrain(Bool first);

    Int m_medal = 0;
    Int m_sunIndex = 0;
    Int m_winScore = 0;
    Int m_total = 0;
    Float m_shownScore = 0;
    Float m_scoreSpeed = 1000.0f;
    Int m_stars = 0;
    Float m_drainValue = 0;
    Float m_drainTarget = 0;
    Float m_drainSpeed = 46.0f;
    Float m_scoreTime = 2.0f;
    Float m_zoneTime = 0;
    Float m_zoneFill = 1.0f;
    Bool m_done = false;
    // The task runner of the count and the drains (a member: its destructor may not throw, the view's may).
    Engine::cPersonage m_runner;
    cMaskedFlareEffect* m_sunsFlare = nullptr;
    cBorder* m_back = nullptr;
    cPicture* m_suns[3] = {};
    Engine::cNovaEffect* m_sunEffects[6] = {};
    cHeartsButton* m_hearts = nullptr;
    cCurrencyText* m_scoresText = nullptr;
    cCurrencyText* m_starsText = nullptr;
    cPicture* m_scoresBack = nullptr;
    cPicture* m_scoresIcon = nullptr;
    cPicture* m_heart = nullptr;
    // Our own texts: "Title", and "OutOfMovesText" or "OutOfTimeText" (by the time bar's count mode) shown only
    // when the bar stood below zero as the level was won.
    cTextLine* m_title = nullptr;
    cTextLine* m_outOfMoves = nullptr;
    cTextLine* m_outOfTime = nullptr;
    cSound* m_scoresSound = nullptr;
    cSound* m_timeSound = nullptr;
    Float m_soundTimer = 0;
    Float m_scoreSoundInterval = 1.0f;
    Float m_starsSoundInterval = 1.0f;
};
