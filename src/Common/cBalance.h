#pragma once
// The game-design tuning table read from "Balance.xml": the story's acts and stages, the medals' stars and
// bonuses, round times, match, combo and blocker scores, the match lengths that make special items, the shop's
// colour upgrades and the timings every board item copies. Made once by the start callback, deleted by the
// release callback. Read-only after loading except for the progression flags and the random stage.
// The progression rules (cBalanceProgression.cpp) and the level rules (cBalanceRules.cpp) read and write the
// current player's values through cPlayer; without a player they leave the player alone.
#include "engine/core/Types.h"
#include "engine/core/cSingleton.h"

#include <array>
#include <map>
#include <vector>

class iXML;

// One time entry of an act: the thresholds and the start value of the time bar for a difficulty and above.
struct sRoundTimes
{
    UInt difficulty = 0;
    Float bronze = 10.0f;
    Float silver = 20.0f;
    Float gold = 30.0f;
    Float start = 30.0f;
};

// One stage of an act. The four blocker limits are cumulative draw limits over the kinds with a positive
// probability (locked, binded1, binded2, blocked in that order); a kind whose probability is not positive has
// the limit -1 and is never drawn.
struct sStageData
{
    ULong crystals = 0;
    ULong needStars = 100;
    ULong winScores = 1000;
    Float locked = 0.25f;
    Float binded1 = 0.25f;
    Float binded2 = 0.25f;
    Float blocked = 0.25f;
};

// One upgrade step of a colour and item level, as the shop sells it.
struct sUpgradeData
{
    ULong Price = 0;
    ULong CoinPrice = 0;
    Bool Autobuy = false;
    UInt NeedHouseCount = 0;
};

// One act of the story.
struct sActData
{
    // Medal indexes of the level star and bonus arrays: 0 none ("normal"), 1 bronze, 2 silver, 3 gold.
    static constexpr size_t medals = 4;
    // Unblock score indexes: 0 Free, 1 Locked, 2 Binded1, 3 Binded2, 4 Blocked.
    static constexpr size_t blockerKinds = 5;

    ULong difficulty = 0;
    ULong minDifficulty = 0;
    ULong rangeDifficulty = 0;
    Float blockers = 0.0f;
    Float blockersPerDifficulty = 0.0f;
    Bool blockersOnlyStart = false;
    std::array<ULong, medals> levelStars{};
    std::array<ULong, medals> levelBonusStars{};
    std::array<ULong, medals> levelBonusScores{};
    Bool multiBonusByDif = false;
    // Ascending by difficulty; entries of one difficulty keep the file's order. Never empty once loaded.
    std::vector<sRoundTimes> roundTimes;
    // Never empty once loaded.
    std::vector<sStageData> stages;
    ULong crystalScore = 0;
    // By item level 0 to 2, one entry per upgrade step.
    std::array<std::vector<ULong>, 3> matchScores;
    std::array<ULong, blockerKinds> unblockScores{};
    UInt longMatchMin = 0;
    UInt longMatchMax = 0;
    std::map<UInt, Float> longMatchFactors;
    Float comboTime = 0.0f;
    // Index = combo count; entry 0 is 0.
    std::vector<ULong> comboScores;
    Float forceCrystalWeight = 0.0f;
    Float freeMultiplier = 1.0f;
    Float blockedMultiplier = 1.0f;
    UInt matchLengthForMatch = 3;
    UInt matchLengthForUpgrade = 3;
    UInt matchLengthForUpgrade2 = 4;
};

class cBalance : public Engine::cSingleton<cBalance>
{
public:
    static constexpr UInt colours = 6;
    static constexpr UInt itemLevels = 3;
    // The most cells a board may have (its size comes from the board's layout); a stage cannot give more
    // crystals than a board can hold.
    static constexpr UInt maxBoardCells = 4096;

    // Loads "Balance.xml" through the resource cache. A missing required element raises "<Name> not found!"; every
    // refusal names the file.
    cBalance();
    // Loads the given document (tests and tools).
    explicit cBalance(iXML* xml_doc);
    ~cBalance() noexcept(false) override;

    // Fills the table from the document's root; ends with pickRandomStage. Counts in the file never allocate
    // ahead of the elements present: a count fails on the first element that is missing. A stage of more crystals
    // than maxBoardCells is refused.
    void loadXML(iXML* xml_doc);

    static bool roundTimeComparator(const sRoundTimes& a, const sRoundTimes& b);

    // Story progression and difficulty.
    UInt getCurrentAct() const;
    UInt getCurrentStage() const;
    UInt getCurrentDifficulty() const;
    UInt getActsCount() const;
    // The record of the act, the last act for an index beyond the table.
    const sActData& getActData(UInt act) const;
    // The stage of the act; after the last act the last act's stage randomStage. A stage index beyond the act
    // gives its last stage.
    const sStageData& getStageData(UInt act, UInt stage) const;
    UInt getStageStarsNeed() const;
    UInt getCurrentWinScores() const;
    UInt getCurrentCrystalsCount() const;
    // The crystals' places on the progress bar as fractions of the win score, evenly spread.
    std::vector<Float> getCrystals() const;
    UInt getActMinimalDiffiulty() const;
    UInt getActRangeDiffiulty() const;
    UInt getActMaximumDifficulty() const;
    void incDifficulty();
    void resetDifficulty();
    void clearLevelState();
    // Books a finished level: counters, medal runs, difficulty, stars and the stages they pay for; saves.
    void completeLevel(const ULong& scores, const ULong& stars, const UInt& medal);
    void completeStage();
    // Closes the current act: the next act becomes current, unlocks its colour and spends the carried stars on
    // its stages; after the last act the story is complete. Saves.
    void completeAct();
    Int pickRandomStage();

    // Scores of the current act.
    ULong getMatchScore(UInt level, UInt upgrade) const;
    Float getLongMatchScore(UInt length) const;
    ULong getComboMatchScore(UInt combo) const;
    ULong getUnblockScore(UInt blocker) const;
    ULong getCrystalScore() const;

    // Stars and bonus scores of a finished level in the current act.
    ULong getLevelNormalStars() const;
    ULong getLevelBronzeStars() const;
    ULong getLevelSilverStars() const;
    ULong getLevelGoldStars() const;
    ULong getLevelBronzeBonusStars() const;
    ULong getLevelSilverBonusStars() const;
    ULong getLevelGoldBonusStars() const;
    ULong getLevelNormalBonusScores() const;
    ULong getLevelBronzeBonusScores() const;
    ULong getLevelSilverBonusScores() const;
    ULong getLevelGoldBonusScores() const;

    // Times: the last entry whose difficulty is not above the one asked, else the first entry.
    sRoundTimes getRoundTimes(const UInt& difficulty) const;
    Float getBronzeTime() const;
    Float getSilverTime() const;
    Float getGoldTime() const;
    Float getStartTime() const;

    UInt getMatchLengthForMatch() const;
    UInt getMatchLengthForUpgrade() const;
    UInt getMatchLengthForUpgrade2() const;

    // Blockers on new items: the share of filled cells that get one, and the kind drawn for one item (0 none,
    // 1 locked, 2 binded1, 3 binded2, 4 blocked).
    Float getCurrentBlockers() const;
    Bool isBlockersOnlyStart() const;
    // Whether cascades of the running combo colour lengthen the combo.
    Bool isAutoComboEnable() const { return m_autoComboEnable; }
    UInt getBlocker(const Bool& canLocked, const Bool canBlocked) const;

    // Shop upgrades. Indexes beyond the table give its last colour, level or step.
    sUpgradeData& getUpgradeData(UInt colour, UInt level, UInt upgrade);
    ULong getMaxUpgrade(UInt colour, UInt level) const;

    // Copied by the match collector.
    Bool m_autoComboEnable = true;
    // Read from the file; nothing applies it.
    Bool m_multiplyStarsBonusByDif = false;

    // Progression state, not saved: a stage was completed since the level state was cleared; the current
    // act's stages are all built (or the act was just closed).
    Bool stageCompleted = false;
    Bool actFinished = false;

    Float m_timePackTime = 0.0f;
    // Timings every board item copies while it loads; the dragged item takes the interchange distance and the
    // rolling item the restore front time when they are above 0.
    Float m_movingSpeed = 600.0f;
    Float m_accelerationSpeed = 0.0f;
    Float m_destroyDelay = 0.3f;
    Float m_eyesAnimationTime = 0.3f;
    Vector2 m_eyesOpenDelay{0.5f, 0.5f};
    Vector2 m_eyesCloseDelay{2.5f, 5.0f};
    Float m_interchangeDistance = 0.15f;
    Float m_interchangeTime = 0.3f;
    Float m_interchangeBackTime = 0.3f;
    Float m_incorrectMoveTime = 0.3f;
    Float m_restoreFrontTime = 0.3f;
    Float m_afterDestroyWaitTime = 0.5f;
    ULong m_onTellAFriend = 0;
    ULong m_onSubscribe = 0;

    // The stage index of the last act used once the story is complete; kept by the level screen in the
    // player's gp_LastRandomStage.
    Int randomStage = 0;

private:
    void loadAct(const iXML* node, UInt index, sActData& act);
    void loadStages(const iXML* node, sActData& act);
    void loadItemScores(const iXML* node, sActData& act);
    void loadUpgrades(const iXML* node);
    const sActData& currentAct() const { return getActData(getCurrentAct()); }
    const sStageData& currentStage() const { return getStageData(getCurrentAct(), getCurrentStage()); }

    std::vector<sActData> m_acts;
    std::array<std::array<std::vector<sUpgradeData>, itemLevels>, colours> m_upgrades;
};
