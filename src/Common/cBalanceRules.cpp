// The level rules over the tuning table: scores, stars and bonuses, times, match lengths, blockers and the
// shop's upgrades. Each reads the current act (the last act once the story is complete).
#include "engine/core/Random.h"
#include "src/Common/cBalance.h"

#include <algorithm>

ULong cBalance::getMatchScore(UInt level, UInt upgrade) const
{
    const auto& rows = currentAct().matchScores;
    if (level >= rows.size() || rows[level].empty())
        return 0;
    const std::vector<ULong>& row = rows[level];
    return upgrade < row.size() ? row[upgrade] : row.back();
}

Float cBalance::getLongMatchScore(UInt length) const
{
    const sActData& act = currentAct();
    if (length < act.longMatchMin)
        return 1.0f;
    // A table whose min is above its max holds no factor: such matches score as plain ones.
    auto factor = act.longMatchFactors.find(std::min(length, act.longMatchMax));
    return factor != act.longMatchFactors.end() ? factor->second : 1.0f;
}

ULong cBalance::getComboMatchScore(UInt combo) const
{
    const std::vector<ULong>& scores = currentAct().comboScores;
    return combo < scores.size() ? scores[combo] : scores.back();
}

ULong cBalance::getUnblockScore(UInt blocker) const
{
    const auto& scores = currentAct().unblockScores;
    return blocker < scores.size() ? scores[blocker] : 0;
}

ULong cBalance::getCrystalScore() const
{
    return currentAct().crystalScore;
}

ULong cBalance::getLevelNormalStars() const
{
    return currentAct().levelStars[0];
}

ULong cBalance::getLevelBronzeStars() const
{
    return currentAct().levelStars[1];
}

ULong cBalance::getLevelSilverStars() const
{
    return currentAct().levelStars[2];
}

ULong cBalance::getLevelGoldStars() const
{
    return currentAct().levelStars[3];
}

namespace
{

ULong bonusStars(const sActData& act, size_t medal, UInt difficulty)
{
    const ULong stars = act.levelBonusStars[medal];
    return act.multiBonusByDif ? stars * difficulty : stars;
}

} // namespace

ULong cBalance::getLevelBronzeBonusStars() const
{
    return bonusStars(currentAct(), 1, getCurrentDifficulty());
}

ULong cBalance::getLevelSilverBonusStars() const
{
    return bonusStars(currentAct(), 2, getCurrentDifficulty());
}

ULong cBalance::getLevelGoldBonusStars() const
{
    return bonusStars(currentAct(), 3, getCurrentDifficulty());
}

ULong cBalance::getLevelNormalBonusScores() const
{
    return currentAct().levelBonusScores[0];
}

ULong cBalance::getLevelBronzeBonusScores() const
{
    return currentAct().levelBonusScores[1];
}

ULong cBalance::getLevelSilverBonusScores() const
{
    return currentAct().levelBonusScores[2];
}

ULong cBalance::getLevelGoldBonusScores() const
{
    return currentAct().levelBonusScores[3];
}

sRoundTimes cBalance::getRoundTimes(const UInt& difficulty) const
{
    const std::vector<sRoundTimes>& entries = currentAct().roundTimes;
    sRoundTimes result = entries.front();
    for (const sRoundTimes& entry : entries)
    {
        if (entry.difficulty > difficulty)
            break;
        result = entry;
    }
    return result;
}

Float cBalance::getBronzeTime() const
{
    return getRoundTimes(getCurrentDifficulty()).bronze;
}

Float cBalance::getSilverTime() const
{
    return getRoundTimes(getCurrentDifficulty()).silver;
}

Float cBalance::getGoldTime() const
{
    return getRoundTimes(getCurrentDifficulty()).gold;
}

Float cBalance::getStartTime() const
{
    return getRoundTimes(getCurrentDifficulty()).start;
}

UInt cBalance::getMatchLengthForMatch() const
{
    return currentAct().matchLengthForMatch;
}

UInt cBalance::getMatchLengthForUpgrade() const
{
    return currentAct().matchLengthForUpgrade;
}

UInt cBalance::getMatchLengthForUpgrade2() const
{
    return currentAct().matchLengthForUpgrade2;
}

Float cBalance::getCurrentBlockers() const
{
    const sActData& act = currentAct();
    const UInt difficulty = getCurrentDifficulty();
    // Every second difficulty step counts, rounding up.
    const UInt steps = difficulty - difficulty / 2;
    return act.blockers + act.blockersPerDifficulty * static_cast<Float>(steps);
}

Bool cBalance::isBlockersOnlyStart() const
{
    return currentAct().blockersOnlyStart;
}

UInt cBalance::getBlocker(const Bool& canLocked, const Bool canBlocked) const
{
    const sStageData& stage = currentStage();
    // The draw range runs from the top of the locked share (0 when locked may be drawn) to the top of the
    // highest kind allowed. Limits of kinds that can never be drawn are -1, so they neither cut nor extend it.
    const Float low = canLocked ? 0.0f : std::max(stage.locked, 0.0f);
    Float high = std::max({0.0f, stage.locked, stage.binded1, stage.binded2});
    if (canBlocked)
        high = std::max(high, stage.blocked);
    const Float r = static_cast<Float>(low + static_cast<double>(Engine::rand()) * (high - low) / Engine::randMax);

    if (canLocked && stage.locked >= r)
        return 1;
    if (stage.binded1 >= r)
        return 2;
    if (stage.binded2 >= r)
        return 3;
    if (canBlocked && stage.blocked >= r)
        return 4;
    return 0;
}

sUpgradeData& cBalance::getUpgradeData(UInt colour, UInt level, UInt upgrade)
{
    // The step comes from the player's file: one beyond the table is its last step.
    std::vector<sUpgradeData>& steps = m_upgrades[std::min(colour, colours - 1)][std::min(level, itemLevels - 1)];
    return steps[std::min<size_t>(upgrade, steps.size() - 1)];
}

ULong cBalance::getMaxUpgrade(UInt colour, UInt level) const
{
    const std::vector<sUpgradeData>& steps = m_upgrades[std::min(colour, colours - 1)][std::min(level, itemLevels - 1)];
    return static_cast<ULong>(steps.size() - 1);
}
