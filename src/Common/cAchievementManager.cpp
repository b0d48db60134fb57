/*
 * Holds the achievement records read from the achievements file and decides, once a frame, whether
 * the current player has newly reached one. load builds the pop-up, fills m_records from the file
 * and copies the player's taken flags into m_opened. checkAchievements walks checkOrder, asks
 * isReached about each listed achievement not yet taken, and hands the first one reached to
 * openAchievement. openAchievement marks it taken both in the player and in m_opened, plays the
 * cue and shows the pop-up. If the pop-up is still up or another screen holds announcements back,
 * it does nothing, and the same achievement is tried again next frame.
 */
#include "src/Common/cAchievementManager.h"

#include "engine/core/Guard.h"
#include "engine/core/cScavenger.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/cStringManager.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"
#include "src/Common/cAchievementPopup.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/MainMenu/cAchivements.h"
#include "src/MainMenu/cCredits.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMoreGames.h"
#include "src/Tutorial/cTutorials.h"

#include <memory>

// Id 4 is the frog's achievement under a name of our own.
const std::array<String, ACHIEVE_COUNT> ACHIEVEMENT_NAMES = {
    "ACHIEVE_MATCH_X_ELEMENTS",
    "ACHIEVE_X_COMBO_MATCH",
    "ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE",
    "ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL",
    "ACHIEVE_BUSY_FROG",
    "ACHIEVE_USEFULL_BOMB",
    "ACHIEVE_UNLOCK_X_ELEMENTS",
    "ACHIEVE_PLAY_X_GOLD_GAMES",
    "ACHIEVE_UPGRADE_ALL",
    "ACHIEVE_GET_ALL_ACHIEVES",
    "ACHIEVE_COMPLETE_GAME",
};

// At most one achievement opens a frame, so this order decides which of several reached together
// is announced first. GET_ALL sits third but cannot pass until every other listed one is taken.
const std::array<eAchievement, ACHIEVE_COUNT> cAchievementManager::checkOrder = {
    ACHIEVE_MATCH_X_ELEMENTS,
    ACHIEVE_UPGRADE_ALL,
    ACHIEVE_GET_ALL_ACHIEVES,
    ACHIEVE_COMPLETE_GAME,
    ACHIEVE_X_COMBO_MATCH,
    ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE,
    ACHIEVE_BUSY_FROG,
    ACHIEVE_USEFULL_BOMB,
    ACHIEVE_UNLOCK_X_ELEMENTS,
    ACHIEVE_PLAY_X_GOLD_GAMES,
    ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL,
};

namespace
{

// Read through the resource cache when no document is passed to the constructor.
const String achievementsFile = "Achivments/Achievements.xml";
// The act whose completion finishes the game.
constexpr UInt lastAct = 3;

// The translation of the text of the node's child element of that name; empty when there is no such element.
WString translatedText(iXML* node, const char* name)
{
    WString text;
    node->getNode(name, text);
    // Without a string manager the text is returned untranslated.
    if (cStringManager* strings = cStringManager::getInstance())
        return strings->getString(text);
    return text;
}

// Whether the main menu screen is shown: the game's completion is announced there.
Bool isMainMenuShown()
{
    const cMainMenu* menu = cMainMenu::getInstance();
    return menu != nullptr && menu->isVisible();
}

// Whether something that holds announcements back is on: a tip, the achievements list, the credits or the
// more-games screen.
Bool isAnnouncementHeldBack()
{
    const cTutorials* tutorials = cTutorials::getInstance();
    if (tutorials != nullptr && tutorials->getCurrentTip() != Tip_NONE)
        return true;
    // A screen that does not exist counts as not shown.
    const cView* screens[] = {cAchivements::getInstance(), cCredits::getInstance(), cMoreGames::getInstance()};
    for (const cView* screen : screens)
        if (screen != nullptr && screen->isVisible())
            return true;
    return false;
}

} // namespace

cAchievementManager::cAchievementManager()
{
    // Both constructors run the same load inside a guard; this one reads both files through the
    // cache.
    Engine::guard("cAchievementManager::cAchievementManager()", [&] { load(nullptr, nullptr); });
}

cAchievementManager::cAchievementManager(iXML* achievements, iXML* popupLayout)
{
    Engine::guard("cAchievementManager::cAchievementManager()", [&] { load(achievements, popupLayout); });
}

void cAchievementManager::load(iXML* achievements, iXML* popupLayout)
{
    // The pop-up is deleted again when the achievements file fails after it was made.
    std::unique_ptr<cAchievementPopup> popup(popupLayout != nullptr ? new cAchievementPopup(nullptr, popupLayout)
                                                                    : new cAchievementPopup(nullptr));
    // A given document is only read. The cache's document is released once it has been read.
    if (achievements != nullptr)
        loadXML(achievements);
    else
    {
        iXML* document = cResourceManager::getInstance()->getXML(achievementsFile);
        loadXML(document);
        document->release();
    }
    m_popup = popup.release();
    // Flags are copied last, from whichever player is current now. With no player they stay all
    // false.
    updateAchivementsState();
}

cAchievementManager::~cAchievementManager() noexcept(false)
{
    Engine::guard("cAchievementManager::~cAchievementManager()", [&] {
        if (m_popup != nullptr)
            discard(m_popup);
        m_popup = nullptr;
    });
}

void cAchievementManager::loadXML(iXML* xml_doc)
{
    Engine::guard("void cAchievementManager::loadXML(iXML* xml_doc)", [&] {
        // Every slot is overwritten. On a reload, an element now missing from the file resets its
        // record to the empty default with id ACHIEVE_COUNT.
        for (Int i = 0; i < ACHIEVE_COUNT; ++i)
        {
            sAchievement record;
            iXML* node = nullptr;
            if (xml_doc->get(ACHIEVEMENT_NAMES[i], node))
            {
                fromWString((*node)[u"Icon"], record.icon);
                // Only listed records get a real id. checkAchievements and the GET_ALL rule use
                // that id to tell listed achievements from unlisted ones.
                record.id = static_cast<eAchievement>(i);
                fromWString((*node)[u"Value"], record.value);
                record.text = translatedText(node, "Text");
                record.caption = translatedText(node, "Caption");
            }
            m_records[i] = record;
        }
    });
}

Bool cAchievementManager::isAchievementOpened(const eAchievement& _achiev) const
{
    return m_opened[_achiev];
}

const sAchievement& cAchievementManager::getAchievementInfo(const eAchievement& _achiev) const
{
    return m_records[_achiev];
}

Bool cAchievementManager::isReached(eAchievement id) const
{
    const cPlayer& player = *cPlayer::getInstance();
    // Counters compare as unsigned 32-bit values.
    const UInt threshold = static_cast<UInt>(m_records[id].value);
    // For example, a Value of 5 makes MATCH_X_ELEMENTS reached once the player's longest match is
    // 5 or more.
    switch (id)
    {
    case ACHIEVE_MATCH_X_ELEMENTS:
        return player.getMaxMatchLength() >= threshold;
    case ACHIEVE_X_COMBO_MATCH:
        return player.getMaxComboLength() >= threshold;
    case ACHIEVE_MATCH_CATHED_ITEM_PER_ONE_MOVE:
        // Flag rules ignore the threshold.
        return player.getFreeCatchedWithOneMove();
    case ACHIEVE_MAKE_ALL_TOP_ELEMENTS_PER_LEVEL:
        return player.getMakeAllTopItemsPerGame();
    case ACHIEVE_BUSY_FROG:
        return player.getMaxUsesOfOneFrog() >= threshold;
    case ACHIEVE_USEFULL_BOMB:
        return player.getMaxUnformalsDestroyedByOneBomb() >= threshold;
    case ACHIEVE_UNLOCK_X_ELEMENTS:
        return player.getUnlockedItemsCount() >= threshold;
    case ACHIEVE_PLAY_X_GOLD_GAMES:
        return player.getGoldGamesCount() >= threshold;
    case ACHIEVE_UPGRADE_ALL:
        return player.getAllItemsUpgraded();
    case ACHIEVE_GET_ALL_ACHIEVES:
        // Every other achievement the file lists is taken.
        for (Int other = 0; other < ACHIEVE_COUNT; ++other)
            if (other != ACHIEVE_GET_ALL_ACHIEVES && m_records[other].id != ACHIEVE_COUNT && !m_opened[other])
                return false;
        return true;
    case ACHIEVE_COMPLETE_GAME:
        // Finishing the last act is not enough: the main menu must also be shown, so this one
        // waits until the player is back there.
        return player.getActComplete(lastAct) && isMainMenuShown();
    case ACHIEVE_COUNT:
        break;
    }
    // ACHIEVE_COUNT, or any other value, is never reached.
    return false;
}

void cAchievementManager::checkAchievements()
{
    Engine::guard("void cAchievementManager::checkAchievements()", [&] {
        // Without a player nothing is tested this frame.
        if (cPlayer::getInstance() == nullptr)
            return;
        for (eAchievement id : checkOrder)
        {
            // An achievement the file does not list is never granted: its threshold and texts would be empty.
            if (m_opened[id] || m_records[id].id == ACHIEVE_COUNT)
                continue;
            if (!isReached(id))
                continue;
            // One a frame; a refused one keeps its place ahead of the later ones.
            openAchievement(id);
            return;
        }
    });
}

void cAchievementManager::openAchievement(const eAchievement& _achiev)
{
    Engine::guard("void cAchievementManager::openAchievement(const eAchievement& _achiev)", [&] {
        // While the pop-up is up nothing is taken. m_opened stays false, so the next check finds
        // the same one reached and retries it.
        if (m_popup != nullptr && m_popup->isVisible())
            return;
        if (isAnnouncementHeldBack())
            return;
        cPlayer* player = cPlayer::getInstance();
        if (player == nullptr)
            return;
        // The player's flag and the local copy are set together, so they agree until the next
        // updateAchivementsState.
        player->setAchieveTaked(static_cast<UInt>(_achiev), true);
        m_opened[_achiev] = true;
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->playSound("AchievementGet");
        if (m_popup != nullptr)
            m_popup->show(_achiev);
    });
}

void cAchievementManager::updateAchivementsState()
{
    Engine::guard("void cAchievementManager::updateAchivementsState()", [&] {
        const cPlayer* player = cPlayer::getInstance();
        if (player == nullptr)
            return;
        for (Int i = 0; i < ACHIEVE_COUNT; ++i)
            m_opened[i] = player->getAchieveTaked(static_cast<UInt>(i));
    });
}

void cAchievementManager::hideAchievements()
{
    if (m_popup != nullptr && m_popup->isVisible())
        m_popup->hide();
}
