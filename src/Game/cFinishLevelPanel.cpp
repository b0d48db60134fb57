/*
 * Runs the level-complete panel as a chain of tasks on its own runner, which is ticked from
 * process. startAnimation books the result with the balance at once, then starts the score count,
 * which raises the shown points toward the total while the progress bar empties. The count's end
 * task sets the base stars and picks the first drain of the time bar. Each drain task lowers the
 * bar toward the next medal border, and its end lights the next sun, adds that medal's stars and
 * bonus points, and chains the next drain until no zone is left. finishAnimation marks the panel
 * done, stops looped sounds and hands back the hearts button, shown and enabled, as it unlocks the
 * panel.
 */
#include "src/Game/cFinishLevelPanel.h"

#include "engine/Ui/cBorder.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cPicture.h"
#include "engine/core/Guard.h"
#include "engine/sound/cSoundManager.h"
#include "engine/text/cTextLine.h"
#include "engine/text/conversions.h"
#include "engine/xml/iXML.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cCurrencyText.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cHeartsButton.h"
#include "src/Common/cModule.h"
#include "src/Common/iTips.h"
#include "src/Effects/animationSupport.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Game/cGame.h"
#include "src/Game/cProgressBar.h"
#include "src/Game/cTimeBar.h"

#include <algorithm>
#include <cmath>

namespace
{
// Null when the parent is null or has no child of that name, so callers need to test only the
// result.
iXML* child(iXML* xml, const String& name)
{
    iXML* node = nullptr;
    return xml != nullptr && xml->get(name, node) ? node : nullptr;
}

// The game's time bar, or null when no game exists; each drain step goes through this and gives up
// on null.
cTimeBar* timeBar()
{
    cGame* game = cGame::getInstance();
    return game != nullptr ? game->getTimeBar() : nullptr;
}

// Unpauses before playing, so a sound left paused still starts; a null sound or a missing sound
// manager does nothing.
void startSound(cSound* sound)
{
    cSoundManager* sounds = cSoundManager::getInstance();
    if (sound == nullptr || sounds == nullptr)
        return;
    sound->setPaused(false);
    sounds->play(sound);
}

void haltSound(cSound* sound)
{
    if (sound != nullptr && cSoundManager::getInstance() != nullptr)
        cSoundManager::getInstance()->stop(sound);
}

// The level's end takes a tip on show away: it came up after the player's last press (which would have closed
// it), so he never had it to follow; it comes again when its occasion comes in a later level.
void takeTipsAway()
{
    if (iTips* tips = iTips::get())
        tips->takeAway();
}

// Base stars, bonus stars and bonus points of a medal 1 to 3.
struct sMedalPay
{
    ULong stars = 0;
    ULong bonusStars = 0;
    ULong bonusScores = 0;
};

// Medal 0, any value outside 1 to 3, or a missing balance pays all zeros; the three cases read the
// bronze, silver and gold entries.
sMedalPay payOf(Int medal)
{
    const cBalance* balance = cBalance::getInstance();
    if (balance == nullptr)
        return {};
    switch (medal)
    {
    case 1:
        return {balance->getLevelBronzeStars(), balance->getLevelBronzeBonusStars(),
                balance->getLevelBronzeBonusScores()};
    case 2:
        return {balance->getLevelSilverStars(), balance->getLevelSilverBonusStars(),
                balance->getLevelSilverBonusScores()};
    case 3:
        return {balance->getLevelGoldStars(), balance->getLevelGoldBonusStars(), balance->getLevelGoldBonusScores()};
    default:
        return {};
    }
}
} // namespace

cFinishLevelPanel::cFinishLevelPanel(cView* parent) : cDialog(parent)
{
    Engine::guard("cFinishLevelPanel::cFinishLevelPanel(cView* _parent)", [&] {
        // Its count drains the level's own bars beside it, which stay undimmed.
        cModalLayer::setDims(this, false);
        holdHeartsButton();
        m_scoresText = new cCurrencyText(this);
        m_starsText = new cCurrencyText(this);
        for (cPicture*& sun : m_suns)
            sun = new cPicture(this);
        m_scoresBack = new cPicture(this);
        m_scoresIcon = new cPicture(this);
        m_heart = new cPicture(this);
        m_title = new cTextLine(this);
        m_outOfMoves = new cTextLine(this);
        m_outOfTime = new cTextLine(this);
    });
}

void cFinishLevelPanel::holdHeartsButton()
{
    // A button already under this panel stays where it is; in every case the click handler is set
    // again to this panel's OnButton, which replaces any handler installed elsewhere.
    cHeartsButton* hearts = cHeartsButton::getInstance();
    if (hearts == nullptr)
        hearts = new cHeartsButton(this);
    else if (hearts->getParent() != this)
    {
        hearts->setParent(this);
        hearts->setDeep(hearts->getDeep());
    }
    m_hearts = hearts;
    m_hearts->setOnClick(&cFinishLevelPanel::OnButton);
}

cFinishLevelPanel::~cFinishLevelPanel() noexcept(false)
{
    releaseSound(m_scoresSound);
    releaseSound(m_timeSound);
    // The level start button is shared with the shop: it leaves with the panel only when the panel still holds it.
}

void cFinishLevelPanel::getXMLKeys(std::vector<const char16_t*>& keys) const
{
    cDialog::getXMLKeys(keys);
    keys.insert(keys.end(),
                {u"ScoresTime", u"TimeTime", u"ScoresSpeed", u"TimeSpeed", u"ScoreSndTiming", u"StarsSndTiming"});
}

void cFinishLevelPanel::loadXML(iXML* xml)
{
    Engine::guard("void cFinishLevelPanel::loadXML(iXML* _xml)", [&] {
        // The six timings are read after the base dialog's keys. startAnimation overwrites
        // m_scoreSpeed whenever ScoresTime is positive, and nextDrain overwrites m_drainSpeed
        // whenever TimeTime is positive.
        cDialog::loadXML(xml);
        Animation::readKey(xml, u"ScoresTime", m_scoreTime);
        Animation::readKey(xml, u"TimeTime", m_zoneTime);
        Animation::readKey(xml, u"ScoresSpeed", m_scoreSpeed);
        Animation::readKey(xml, u"TimeSpeed", m_drainSpeed);
        Animation::readKey(xml, u"ScoreSndTiming", m_scoreSoundInterval);
        Animation::readKey(xml, u"StarsSndTiming", m_starsSoundInterval);
        const std::pair<const char*, cView*> nodes[] = {{"ScoresText", m_scoresText},
                                                        {"StarsText", m_starsText},
                                                        {"Sun1", m_suns[0]},
                                                        {"Sun2", m_suns[1]},
                                                        {"Sun3", m_suns[2]},
                                                        {"Heart", m_heart},
                                                        {"ScoresBack", m_scoresBack},
                                                        {"ScoresIco", m_scoresIcon},
                                                        {"Title", m_title},
                                                        {"OutOfMovesText", m_outOfMoves},
                                                        {"OutOfTimeText", m_outOfTime}};
        for (const auto& [name, view] : nodes)
            if (iXML* node = child(xml, name))
                view->loadXML(node);
        // Hidden after loading so the layout cannot leave them shown; startAnimation decides for
        // each level whether one of the two notes appears.
        m_heart->hide();
        m_outOfMoves->hide();
        m_outOfTime->hide();
        // The flare is made on the first load and reused on later loads; its node is optional.
        if (m_sunsFlare == nullptr)
            m_sunsFlare = new cMaskedFlareEffect(this);
        if (iXML* node = child(xml, "SunsFlareEffect"))
            m_sunsFlare->loadXML(node);
        // The background node is chosen by the game's back number, as "Back1", "Back2" and so on,
        // with "Back1" when there is no game; a missing node leaves no border.
        const UInt back = cGame::getInstance() != nullptr ? cGame::getInstance()->getBackNumber() : 1;
        if (iXML* node = child(xml, "Back" + std::to_string(back)))
        {
            m_back = new cBorder(this);
            m_back->loadXML(node);
        }
        // Effects are placed after the suns have read their nodes, so they sit on the layout
        // positions. Slot 2n holds the glow named by the sun's number and slot 2n+1 the sparkles;
        // for example, sun n = 1 gets "SunGlow2" in slot 2 and "SunSparcles" in slot 3.
        for (UInt n = 0; n < 3; ++n)
        {
            const Vector2& at = m_suns[n]->getPosition();
            m_sunEffects[2 * n] =
                cEffectsManager::placeEffect<Engine::cNovaEffect>("SunGlow" + std::to_string(n + 1), m_suns[n], at);
            m_sunEffects[2 * n + 1] = cEffectsManager::placeEffect<Engine::cNovaEffect>("SunSparcles", m_suns[n], at);
            for (UInt k = 0; k < 2; ++k)
                if (m_sunEffects[2 * n + k] != nullptr)
                    m_sunEffects[2 * n + k]->show();
        }
        if (cGameSounds* sounds = cGameSounds::getInstance())
        {
            // Sounds from an earlier load are released before new ones are made, so a reload does
            // not keep two of each.
            releaseSound(m_scoresSound);
            releaseSound(m_timeSound);
            m_scoresSound = sounds->createSound("LevelFinishScoresGet", false, false);
            m_timeSound = sounds->createSound("LevelFinishTimeSpend", true, false);
            // The stars sound is not kept in a member: it goes to the stars text together with its
            // interval.
            if (cSound* stars = sounds->createSound("LevelFinishStarsGet", false, false))
                m_starsText->setChangeSound(stars, m_starsSoundInterval);
        }
    });
}

Int cFinishLevelPanel::medalOf(const cTimeBar& bar)
{
    // Reads both the bar's value and its display value. Example with silver 20 and bronze 10:
    // value 15 with display 15 gives 2, but value 15 with display 25 gives 0, because the display
    // fails both the silver and the bronze tests.
    const Float v = bar.value, d = bar.displayValue;
    if (v >= bar.getSilverTime())
        return 3;
    if (v >= bar.getBronzeTime() && d < bar.getSilverTime())
        return 2;
    if (v >= 0 && d < bar.getBronzeTime())
        return 1;
    return 0;
}

void cFinishLevelPanel::startAnimation()
{
    Engine::guard("void cFinishLevelPanel::startAnimation()", [&] {
        takeTipsAway();
        cTimeBar* bar = timeBar();
        cBalance* balance = cBalance::getInstance();
        // Everything the tasks read is reset here so the animation can run again, and the stars
        // counter starts from zero.
        m_done = false;
        m_starsText->setCurrent(0);
        m_starsText->setValue(0);
        m_winScore = balance != nullptr ? Int(balance->getCurrentWinScores()) : 0;
        // The shown score starts at the win score, so the count adds only the time bonus.
        m_shownScore = Float(m_winScore);
        const Float startTime = balance != nullptr ? balance->getStartTime() : 0.0f;
        // Points per move left; no start time gives no bonus rather than a division by zero. The bonus is
        // worked out in double precision so that whole results stay whole (30 of 60 moves on 1000 give 500).
        const double rate = startTime > 0 ? double(m_winScore) / double(startTime) : 0.0;
        // The display is settled first, so the medal follows the moves left, not a display still on its way.
        if (bar != nullptr)
            bar->setTime(bar->value);
        // A bar below zero is clamped to 0 and gives no bonus.
        const Float left = bar != nullptr ? std::max(bar->value, 0.0f) : 0.0f;
        const double rawBonus = startTime > 0 ? double(left) * double(m_winScore) / double(startTime) : 0.0;
        // Capped at 2e9 before truncation so the bonus fits an Int. Example: 7 moves left of 60
        // with a win score of 1000 gives 116.67, truncated to 116, for a total of 1116.
        const Int bonus = Int(std::trunc(std::min(rawBonus, 2.0e9)));
        (void)rate;
        m_total = bonus + m_winScore;
        if (m_scoreTime > 0)
        {
            if (cGame* game = cGame::getInstance())
                game->setScoreChangeValueTime(m_scoreTime);
            // A speed that counts the win score's worth of points in ScoresTime seconds. Example:
            // 1000 over 2 s is 500 per second, so a bonus of 116 counts in about 0.23 s.
            m_scoreSpeed = Float(m_winScore) / m_scoreTime;
        }
        // This fill scales the earned medal's bonus stars, both in the booking below and when that
        // medal's sun lights.
        m_zoneFill = bar != nullptr ? bar->getTimePercentage() : 0.0f;
        m_sunIndex = 0;
        // The drain starts where the bar stands, never below zero; value and target being equal
        // means no drain is under way yet.
        m_drainValue = m_drainTarget = left;
        m_medal = bar != nullptr ? medalOf(*bar) : 0;
        // Won after the moves (or the time) ran out: the note says why no sun will light.
        const Bool ranOut = bar != nullptr && bar->value < 0;
        // Count mode 0 picks the out-of-time note; any other mode picks the out-of-moves note.
        const Bool timed = bar != nullptr && bar->getCountMode() == 0;
        if (ranOut && !timed)
            m_outOfMoves->show();
        else
            m_outOfMoves->hide();
        if (ranOut && timed)
            m_outOfTime->show();
        else
            m_outOfTime->hide();
        // The suns start hidden; endDrain shows them one at a time and checks visibility, so no
        // sun lights twice.
        for (Int n = 2; n >= 0; --n)
            m_suns[n]->hide();
        // The button shows from the start, locked with the panel until the count ends.
        holdHeartsButton();
        lock();
        // The result is booked as the panel opens.
        ULong points = ULong(m_total);
        ULong stars = 0;
        if (balance != nullptr)
        {
            points += balance->getLevelNormalBonusScores();
            // Points collect the bonus points of every medal up to the one earned, but stars come
            // from the earned medal alone. Example: silver adds the bronze and silver bonus
            // points, and pays silver stars plus silver bonus stars scaled by m_zoneFill.
            for (Int medal = 1; medal <= m_medal; ++medal)
                points += payOf(medal).bonusScores;
            if (m_medal == 0)
                stars = balance->getLevelNormalStars();
            else
            {
                const sMedalPay pay = payOf(m_medal);
                stars = ULong(std::trunc(Float(pay.stars) + Float(pay.bonusStars) * m_zoneFill));
            }
            // Booked before any counting starts, so skipping the animation leaves the booked
            // result unchanged.
            balance->completeLevel(points, stars, UInt(m_medal));
        }
        // The score count is the first task; its end handler chains the drains.
        m_runner.setTask(new cTask(nullptr, &taskFillScoresProc, &taskFillScoresEnd, this));
    });
}

void cFinishLevelPanel::restartScoresSound()
{
    m_soundTimer = 0;
    haltSound(m_scoresSound);
    startSound(m_scoresSound);
}

Bool cFinishLevelPanel::taskFillScoresProc(void* data)
{
    auto* panel = static_cast<cFinishLevelPanel*>(data);
    // After a skip sets m_done, the task ends at its next tick and taskFillScoresEnd runs.
    if (panel->m_done)
        return true;
    const Float dt = Animation::frameTime();
    panel->m_soundTimer += dt;
    panel->m_shownScore += dt * panel->m_scoreSpeed;
    // The points sound restarts whenever more than the interval has passed since its last restart.
    if (panel->m_soundTimer > panel->m_scoreSoundInterval)
        panel->restartScoresSound();
    if (Float(panel->m_total) <= panel->m_shownScore)
        panel->m_shownScore = Float(panel->m_total);
    panel->m_scoresText->setValue(ULong(std::max(0.0f, std::trunc(panel->m_shownScore))));
    cGame* game = cGame::getInstance();
    cProgressBar* progress = game != nullptr ? game->getProgressBar() : nullptr;
    // The progress bar empties in step with the bonus: f runs from 0 at the win score to 1 at the
    // total. Example: win 1000, total 1500 and shown 1250 give f = 0.5 and half the aim. With no
    // bonus this would divide by zero, so the bar is left for the end task to clear.
    if (progress != nullptr && panel->m_total != panel->m_winScore)
    {
        const Float f = (panel->m_shownScore - Float(panel->m_winScore)) / Float(panel->m_total - panel->m_winScore);
        progress->setProgress((1.0f - f) * progress->getAim());
    }
    // Exact equality is reached because the clamp above sets the shown score to the total.
    return panel->m_shownScore == Float(panel->m_total);
}

Bool cFinishLevelPanel::nextDrain(Bool first)
{
    cTimeBar* bar = timeBar();
    if (bar == nullptr)
        return false;
    // first marks the drain right after the count. From the bar's zone, the target is the next
    // border down and the speed covers that stretch in TimeTime seconds.
    const Float g = bar->getGoldTime(), s = bar->getSilverTime(), b = bar->getBronzeTime();
    const Int zone = medalOf(*bar);
    // After a drain the value sits on the zone's lower border, so the next target is the next border down.
    if (zone == 3)
    {
        // Example with gold 30, silver 20 and TimeTime 1: a first drain from 35 aims at 20 at 15
        // per second; from 25 it runs at max(25, 30) - 20 = 10 per second.
        m_drainTarget = first ? s : b;
        if (m_zoneTime > 0)
            m_drainSpeed = (first ? std::max(bar->value, g) - s : s - b) / m_zoneTime;
    }
    else if (zone == 2)
    {
        m_drainTarget = first ? b : 0;
        if (m_zoneTime > 0)
            m_drainSpeed = (first ? s - b : b) / m_zoneTime;
    }
    else if (zone == 1 && first)
    {
        m_drainTarget = 0;
        if (m_zoneTime > 0)
            m_drainSpeed = b / m_zoneTime;
    }
    else
    {
        m_drainTarget = 0;
        return false;
    }
    // With a bronze time of 0 the empty bar still answers a zone: nothing is left to drain, so the sequence ends
    // instead of starting empty drains for ever.
    return first || m_drainTarget < m_drainValue;
}

void cFinishLevelPanel::taskFillScoresEnd(void* data)
{
    auto* panel = static_cast<cFinishLevelPanel*>(data);
    cGame* game = cGame::getInstance();
    if (cProgressBar* progress = game != nullptr ? game->getProgressBar() : nullptr)
        progress->setProgress(0);
    panel->m_shownScore = Float(panel->m_total);
    panel->m_scoresText->setValue(ULong(std::max(0, panel->m_total)));
    const cBalance* balance = cBalance::getInstance();
    panel->m_stars = balance != nullptr ? Int(balance->getLevelNormalStars()) : 0;
    panel->m_starsText->setValue(ULong(std::max(0, panel->m_stars)));
    // With no bar, no medal zone, or a skip during the count, the drain's end handling runs
    // directly, without a drain task.
    if (!panel->nextDrain(true) || panel->m_done)
    {
        taskDropTimeEnd(panel);
        return;
    }
    panel->m_runner.setTask(new cTask(nullptr, &taskDropTimeProc, &taskDropTimeEnd, panel));
}

Bool cFinishLevelPanel::taskDropTimeProc(void* data)
{
    auto* panel = static_cast<cFinishLevelPanel*>(data);
    if (panel->m_done)
        return true;
    // The time sound is restarted on any tick where it has stopped playing.
    if (panel->m_timeSound != nullptr && !isSoundPlaying(panel->m_timeSound))
        startSound(panel->m_timeSound);
    const Float dt = Animation::frameTime();
    panel->m_soundTimer += dt;
    if (panel->m_drainTarget <= panel->m_drainValue)
    {
        // A speed that does not move the value would hold the panel locked: the drain then ends at once.
        panel->m_drainValue -= panel->m_drainSpeed > 0 ? dt * panel->m_drainSpeed : panel->m_drainValue;
        if (panel->m_drainValue <= panel->m_drainTarget)
        {
            panel->m_drainValue = panel->m_drainTarget;
            haltSound(panel->m_timeSound);
            return true;
        }
    }
    // A score count cut short by an earlier task still finishes alongside the drain.
    if (Float(panel->m_total) > panel->m_shownScore)
    {
        panel->m_shownScore += dt * panel->m_scoreSpeed;
        if (panel->m_soundTimer > panel->m_scoreSoundInterval)
            panel->restartScoresSound();
        panel->m_shownScore = std::min(panel->m_shownScore, Float(panel->m_total));
        panel->m_scoresText->setValue(ULong(std::max(0.0f, std::trunc(panel->m_shownScore))));
    }
    cTimeBar* bar = timeBar();
    // The bar is set only when the drain value differs from the bar's own value clamped at zero.
    if (bar != nullptr && panel->m_drainValue != std::max(bar->value, 0.0f))
        bar->setTime(panel->m_drainValue);
    return false;
}

Bool cFinishLevelPanel::endDrain()
{
    m_starsText->setValue(ULong(std::max(0, m_stars)));
    // At most one sun lights per call, the next one in order, and only while fewer suns than the
    // medal are lit.
    if (m_sunIndex < m_medal && m_sunIndex < 3 && !m_suns[m_sunIndex]->isVisible())
    {
        cPicture* sun = m_suns[m_sunIndex];
        sun->show();
        cEffectsManager::playEffectOnce("SunAppearing", this, sun->getPosition());
        for (UInt k = 0; k < 2; ++k)
            if (Engine::cNovaEffect* effect = m_sunEffects[2 * m_sunIndex + k])
                cEffectsManager::replayEffect(effect);
        const sMedalPay pay = payOf(m_sunIndex + 1);
        m_stars = Int(pay.stars);
        // The stars are replaced by this sun's base stars. The earned medal's sun adds its bonus
        // stars scaled by m_zoneFill; an earlier sun adds them whole. Example: bronze with 3 stars
        // and 2 bonus stars, bronze earned and a fill of 0.5, gives trunc(1 + 3) = 4.
        if (m_sunIndex == m_medal - 1)
            m_stars = Int(std::trunc(Float(pay.bonusStars) * m_zoneFill + Float(m_stars)));
        else
            m_stars += Int(pay.bonusStars);
        m_starsText->setValue(ULong(std::max(0, m_stars)));
        // Each lit sun adds its medal's bonus points to the total shown.
        m_total += Int(pay.bonusScores);
        m_scoresText->setValue(ULong(std::max(0, m_total)));
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("LevelFinishSunGet" + std::to_string(m_sunIndex + 1));
        ++m_sunIndex;
    }
    // The drain snaps to its target and the bar is set there, so nextDrain reads the zone from the
    // border that was just reached.
    m_drainValue = m_drainTarget;
    if (cTimeBar* bar = timeBar())
        bar->setTime(m_drainValue);
    if (!nextDrain(false))
    {
        finishAnimation();
        return false;
    }
    return true;
}

void cFinishLevelPanel::taskDropTimeEnd(void* data)
{
    // Called when a drain ends, and directly from taskFillScoresEnd when no drain started. Four
    // rounds cover three suns plus the round whose nextDrain finds no zone; endDrain returning
    // false means finishAnimation has already run.
    auto* panel = static_cast<cFinishLevelPanel*>(data);
    // At most one round per sun: a skip lights the remaining suns here in one go.
    for (Int round = 0; round < 4; ++round)
    {
        if (!panel->endDrain())
            return;
        if (!panel->m_done)
        {
            // The time sound starts only when the new drain has distance to cover.
            if (panel->m_drainTarget < panel->m_drainValue)
                startSound(panel->m_timeSound);
            panel->m_runner.setTask(new cTask(nullptr, &taskDropTimeProc, &taskDropTimeEnd, panel));
            return;
        }
    }
    panel->finishAnimation();
}

void cFinishLevelPanel::finishAnimation()
{
    // Guarded by m_done, so the later calls from endDrain or taskDropTimeEnd after a skip do
    // nothing.
    if (m_done)
        return;
    // Setting this makes any running task end at its next tick.
    m_done = true;
    m_shownScore = Float(m_total);
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->stopLoopedSounds();
    // Whatever happened while the level played, the finished level offers its way on: the panel holds the button,
    // shown and in play, as it unlocks.
    holdHeartsButton();
    m_hearts->show();
    m_hearts->enable();
    unlock();
}

void cFinishLevelPanel::closedByEscape()
{
    if (m_done)
        return;
    // The counters jump to their values, then process ticks the runner once, so the current task
    // sees m_done and its end handler completes the rest of the chain.
    finishAnimation();
    m_scoresText->setCurrent(m_scoresText->getValue());
    m_starsText->setCurrent(m_starsText->getValue());
    process();
}

void cFinishLevelPanel::closedByMouse()
{
    closedByEscape();
}

void cFinishLevelPanel::process()
{
    cDialog::process();
    // The runner is ticked after the dialog's own processing; the shown code advances the tasks
    // only through process.
    m_runner.process();
}

void cFinishLevelPanel::hid()
{
    cDialog::hid();
    // Looped sounds are stopped on hiding as well as on finishing.
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->stopLoopedSounds();
}

void cFinishLevelPanel::saveAndContinue()
{
    cApplication* application = cApplication::getInstance();
    // Does nothing when there is no application or no shop module.
    if (application != nullptr && cModule::find(eModuleRole::Shop) != nullptr)
        application->startModule(cModule::find(eModuleRole::Shop));
}

void cFinishLevelPanel::replay()
{
    // The panel closes before the game restarts.
    close();
    if (cGame* game = cGame::getInstance())
        game->startGame(false);
}

void cFinishLevelPanel::OnButton(cButtonPrototype* self)
{
    // The click acts only when the button is the one held by the panel that is its parent; any
    // other button is ignored.
    auto* hearts = dynamic_cast<cHeartsButton*>(self);
    auto* panel = hearts != nullptr ? dynamic_cast<cFinishLevelPanel*>(hearts->getParent()) : nullptr;
    if (panel != nullptr && hearts == panel->m_hearts)
        panel->saveAndContinue();
}
