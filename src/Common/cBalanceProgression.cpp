// The story's progression over the tuning table: the current act and stage, the difficulty, and what a finished
// level and a closed act do to the player's values. Without a player nothing of the player is read or written.
#include "engine/core/Random.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"

#include <algorithm>

namespace
{

// The colour that becomes available at item level 0 when an act becomes current; none for other acts.
constexpr Int unlockedColour(UInt act)
{
    switch (act)
    {
    case 1:
        return 0;
    case 2:
        return 3;
    case 3:
        return 5;
    default:
        return -1;
    }
}

} // namespace

UInt cBalance::getCurrentAct() const
{
    const cPlayer* player = cPlayer::getInstance();
    return player != nullptr ? player->getCurrentAct() : 0;
}

UInt cBalance::getCurrentStage() const
{
    const cPlayer* player = cPlayer::getInstance();
    return player != nullptr ? player->getCurrentStage() : 0;
}

UInt cBalance::getCurrentDifficulty() const
{
    const cPlayer* player = cPlayer::getInstance();
    return player != nullptr ? player->getDifficulty() : 0;
}

UInt cBalance::getActsCount() const
{
    return static_cast<UInt>(m_acts.size());
}

const sActData& cBalance::getActData(UInt act) const
{
    return m_acts[std::min<size_t>(act, m_acts.size() - 1)];
}

const sStageData& cBalance::getStageData(UInt act, UInt stage) const
{
    // After the last act the game keeps playing the last act's stages, at the stage drawn by pickRandomStage.
    // The stage indexes come from the player's file and may be anything: a negative one is the first stage, one
    // beyond the act its last.
    if (act >= m_acts.size())
        stage = static_cast<UInt>(std::max(randomStage, 0));
    const std::vector<sStageData>& stages = getActData(act).stages;
    return stages[std::min<size_t>(stage, stages.size() - 1)];
}

UInt cBalance::getStageStarsNeed() const
{
    return currentStage().needStars;
}

UInt cBalance::getCurrentWinScores() const
{
    return currentStage().winScores;
}

UInt cBalance::getCurrentCrystalsCount() const
{
    return currentStage().crystals;
}

std::vector<Float> cBalance::getCrystals() const
{
    const UInt count = getCurrentCrystalsCount();
    std::vector<Float> positions;
    const Float step = static_cast<Float>(1.0 / (static_cast<double>(count) + 1.0));
    for (UInt i = 1; i <= count; ++i)
        positions.push_back(static_cast<Float>(i) * step);
    return positions;
}

UInt cBalance::getActMinimalDiffiulty() const
{
    return currentAct().minDifficulty;
}

UInt cBalance::getActRangeDiffiulty() const
{
    return currentAct().rangeDifficulty;
}

UInt cBalance::getActMaximumDifficulty() const
{
    const cPlayer* player = cPlayer::getInstance();
    const UInt base = player != nullptr ? player->getMinDifficulty() : getActMinimalDiffiulty();
    return base + getActRangeDiffiulty();
}

void cBalance::incDifficulty()
{
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        return;
    const UInt low = getActMinimalDiffiulty();
    const UInt high = getActMaximumDifficulty();
    UInt difficulty = std::max<UInt>(player->getDifficulty() + 1, low);
    if (difficulty >= high)
        difficulty = high;
    player->setDifficulty(difficulty);
}

void cBalance::resetDifficulty()
{
    if (cPlayer* player = cPlayer::getInstance())
        player->setDifficulty(getActMinimalDiffiulty());
}

void cBalance::clearLevelState()
{
    stageCompleted = false;
}

void cBalance::completeLevel(const ULong& scores, const ULong& stars, const UInt& medal)
{
    stageCompleted = false;
    actFinished = false;
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        return;
    player->setLevelsComplete(player->getLevelsComplete() + 1);
    player->setStars(player->getStars() + stars);
    player->setScores(player->getScores() + scores);

    if (medal == 3)
    {
        player->setGoldGamesCount(player->getGoldGamesCount() + 1);
        incDifficulty();
    }
    else
        player->setGoldGamesCount(0);
    player->setSilverGamesCount(medal == 2 ? player->getSilverGamesCount() + 1 : 0);
    if (medal == 1)
    {
        player->setBronzeGamesCount(player->getBronzeGamesCount() + 1);
        resetDifficulty();
    }
    else
        player->setBronzeGamesCount(0);
    if (medal == 0)
        resetDifficulty();

    // The pool pays for the next stages in order. A level finished while every stage of the act stands still
    // takes the last stage's price once: completeStage then builds nothing and marks the act finished again.
    ULong earned = player->getEarnedStars() + stars;
    player->setEarnedStars(earned);
    while (!actFinished)
    {
        const ULong need = getStageStarsNeed();
        if (earned < need)
            break;
        earned -= need;
        player->setEarnedStars(earned);
        completeStage();
    }
    cPlayer::save();
}

void cBalance::completeStage()
{
    stageCompleted = true;
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        return;
    const UInt stages = static_cast<UInt>(getActData(getCurrentAct()).stages.size());
    const UInt next = std::min(player->getCurrentStage() + 1, stages);
    player->setCurrentStage(next);
    if (next == stages)
        actFinished = true;
}

void cBalance::completeAct()
{
    actFinished = true;
    cPlayer* player = cPlayer::getInstance();
    if (player == nullptr)
        return;
    player->setActComplete(player->getCurrentAct(), true);
    player->setCurrentStage(0);

    const UInt next = player->getCurrentAct() + 1;
    if (next < getActsCount())
    {
        player->setCurrentAct(next);
        const Int colour = unlockedColour(next);
        if (colour >= 0)
        {
            player->setItemAvailable(static_cast<UInt>(colour), 0, true);
            player->setItemUpgrade(static_cast<UInt>(colour), 0, 0);
            player->setItemUpgraded(static_cast<UInt>(colour), 0, true);
        }
        const UInt minimum = getActMinimalDiffiulty();
        player->setMinDifficulty(minimum);
        player->setDifficulty(minimum);

        // The stars carried over from the closed act build the new act's first stages.
        ULong earned = player->getEarnedStars();
        actFinished = false;
        while (earned >= getStageStarsNeed() && !actFinished)
        {
            earned -= getStageStarsNeed();
            player->setEarnedStars(earned);
            completeStage();
        }
        actFinished = true;
    }
    else
    {
        player->setCurrentAct(next);
        player->setStoryComplete(true);
    }
    cPlayer::save();
}

Int cBalance::pickRandomStage()
{
    const size_t stages = m_acts.empty() ? 8 : m_acts.back().stages.size();
    const Float r = static_cast<Float>(Engine::rand()) * (1.0f / 32768.0f);
    randomStage = static_cast<Int>(r * static_cast<Float>(stages));
    return randomStage;
}
