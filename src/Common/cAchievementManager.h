#pragma once
// The eleven achievements: their texts, icons and thresholds from "Achivments/Achievements.xml", tested against the
// current player's progress values once a frame (the post-process calls checkAchievements), and the announcement of
// a newly taken one with the cue "AchievementGet" and the sliding pop-up, which the manager owns. Whether an
// achievement is taken is the player's value ach_AchieveTaked; the manager keeps a copy of those flags, refreshed
// for every new player. Made by the start callback after the effect cache, deleted by the release callback.
#include "engine/core/Types.h"
#include "engine/core/cSingleton.h"

#include <array>

class cAchievementPopup;
class iXML;

// The achievement ids, in the order of the file's element names.
enum eAchievement : Int
{
    ACHIEVE_MATCH_X_ELEMENTS = 0,
    ACHIEVE_X_COMBO_MATCH = 1,
    ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE = 2,
    ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL = 3,
    ACHIEVE_BUSY_FROG = 4,
    ACHIEVE_USEFULL_BOMB = 5,
    ACHIEVE_UNLOCK_X_ELEMENTS = 6,
    ACHIEVE_PLAY_X_GOLD_GAMES = 7,
    ACHIEVE_UPGRADE_ALL = 8,
    ACHIEVE_GET_ALL_ACHIEVES = 9,
    ACHIEVE_COMPLETE_GAME = 10,
    // The number of achievements, and the id of a record the file has no entry for.
    ACHIEVE_COUNT = 11,
};

// The element name of each id in the achievements file.
extern const std::array<String, ACHIEVE_COUNT> ACHIEVEMENT_NAMES;

struct sAchievement
{
    eAchievement id = ACHIEVE_COUNT;
    // Translated when the file is read.
    WString text;
    WString caption;
    // The texture name of the achievement's picture.
    String icon;
    // The threshold of a counting rule; flag rules do not read it.
    Long value = 0;
};

class cAchievementManager : public Engine::cSingleton<cAchievementManager>
{
public:
    // Makes the pop-up, reads the achievements file and copies the current player's flags. A missing or broken
    // achievements file or pop-up layout raises the resource cache's error.
    cAchievementManager();
    // The same from the given documents (the achievements file and the pop-up layout) instead of the cache's.
    cAchievementManager(iXML* achievements, iXML* popupLayout);
    // Hands the pop-up to deferred deletion.
    ~cAchievementManager() noexcept(false) override;

    // One record per id whose element the file has; the others stay empty with the id ACHIEVE_COUNT.
    virtual void loadXML(iXML* xml_doc);
    virtual Bool isAchievementOpened(const eAchievement& _achiev) const;
    // Takes the achievement for the current player and announces it, unless the pop-up is up, a screen holds
    // announcements back or there is no player.
    virtual void openAchievement(const eAchievement& _achiev);
    virtual const sAchievement& getAchievementInfo(const eAchievement& _achiev) const;
    // Tests the achievements not yet taken in the fixed order 0, 8, 9, 10, 1, 2, 4, 5, 6, 7, 3 and opens the first
    // one reached; at most one a frame, and while it is held back none after it is tested.
    virtual void checkAchievements();
    // Copies the current player's ach_AchieveTaked flags; nothing without a player.
    virtual void updateAchivementsState();

    // Hides a shown pop-up at once (its slide runs on unseen until it ends).
    void hideAchievements();
    cAchievementPopup* getPopup() const { return m_popup; }

    // Whether the achievement's rule holds for the current player (it must exist); the taken flag is not looked at.
    Bool isReached(eAchievement id) const;

    // The order in which checkAchievements tests the achievements.
    static const std::array<eAchievement, ACHIEVE_COUNT> checkOrder;

private:
    std::array<sAchievement, ACHIEVE_COUNT> m_records;
    std::array<Bool, ACHIEVE_COUNT> m_opened{};
    cAchievementPopup* m_popup = nullptr;

    void load(iXML* achievements, iXML* popupLayout);
};
