// The player's life cycle: choosing the name, binding the profile store's init hook, the start values, saving.
#include "src/Common/cPlayer.h"

#include "engine/Ui/MultilineTextBox/cMultilineText.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cProfile.h"
#include "engine/text/cStringManager.h"
#include "engine/text/conversions.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/iLevelScreen.h"
#include "src/Common/iTips.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr const char* saveNoticeFile = "UI/SaveFailed.xml";
// The damaged-player notice's words when the file could not be set aside, and when of the players met some files
// were set aside and some could not be.
constexpr const char16_t* leftInPlaceText = u"PROFILE_LEFT_IN_PLACE";
constexpr const char16_t* partlyLeftInPlaceText = u"PROFILES_PARTLY_LEFT_IN_PLACE";
// The damaged-list notice's words: a copy kept, or the file left where it is.
constexpr const char16_t* listCorruptedText = u"PLAYER_LIST_CORRUPTED";
constexpr const char16_t* listLeftInPlaceText = u"PLAYER_LIST_LEFT_IN_PLACE";

// The local time of day, "14:05".
WString clockText(std::time_t moment)
{
    char text[16] = "";
    if (const std::tm* local = std::localtime(&moment))
        std::strftime(text, sizeof(text), "%H:%M", local);
    return toWString(String(text));
}

// The name of a player asked for with an empty name.
WString currentPlayerName()
{
    WString name;
    // A lost player list is first made anew from the players' own files.
    if (cProfile::restoreHeaders())
    {
        if (cProfile* profile = cProfile::getInstance())
        {
            name = profile->m_user;
            delete profile;
        }
        else
            name = cProfile::getCurrentUserName();
        return name;
    }
    if (cConstants* constants = cConstants::getInstance())
        constants->getPropertyT("game", "DefaultPlayerName", name);
    if (name.empty())
        name = u"Default";
    return name;
}

} // namespace

cPlayer::cPlayer(const WString& name)
{
    Engine::guard("cPlayer::cPlayer(const WString& _name)", [&] {
        // Set before any profile object exists, so every profile made from now on gets the start values first.
        cProfile::initFunc = &cPlayer::profileInitFunc;
        const WString chosen = name.empty() ? currentPlayerName() : name;
        cProfile* profile = new cProfile(chosen);
        m_savedAt = std::time(nullptr);
        // A folder that refuses the player list refuses every save: the player learns it before playing.
        if (profile->getSaveFault() != Platform::eFileFault::None)
            reportSaveFault(profile->getSaveFault(), true);
        // The achievements follow the player now current.
        if (cAchievementManager* achievements = cAchievementManager::getInstance())
            achievements->updateAchivementsState();
        // So do the tips' done flags.
        if (iTips* tutorials = iTips::get())
            tutorials->updateTutorial();
    });
}

cPlayer::~cPlayer() noexcept(false)
{
    Engine::guard("cPlayer::~cPlayer()", [&] { delete cProfile::getInstance(); });
}

Bool cPlayer::forgetUnreadable(const WString& fallback, void (*onOk)(cView*))
{
    return Engine::guard("Bool cPlayer::forgetUnreadable()", [&]() -> Bool {
        cProfile* store = cProfile::getInstance();
        if (store == nullptr || store->m_loaded)
            return false;
        // Made before the player who takes his place: a notice that one's making shows (a folder the game cannot
        // write) begins to show after this one and is read first, rather than waiting beneath the player list
        // that this one's answer opens.
        std::unique_ptr<cYesNo> notice(new cYesNo(nullptr, corruptedNoticeFile));
        notice->hide();
        WString wanted = fallback;
        // The players met here whose files could not be read: a list the disk refused to write still names them.
        NAME_LIST refused;
        // What became of the files of the players met: some were left where they are, some were set aside.
        Bool leftInPlace = false;
        Bool setAside = false;
        while (store != nullptr && !store->m_loaded)
        {
            // The file that could not be read was kept aside by the loader, or left where it is when the folder
            // refused that; only the list entry goes. What is left under the player's number (the level save) stays
            // on disk, and no new player takes it.
            refused.push_back(store->m_user);
            (store->m_leftInPlace ? leftInPlace : setAside) = true;
            store->forgetProfile(refused.back());
            NAME_LIST names;
            store->getNames(names);
            names.remove_if(
                [&](const WString& name) { return std::find(refused.begin(), refused.end(), name) != refused.end(); });
            const Bool listed = std::find(names.begin(), names.end(), wanted) != names.end();
            const WString next = listed ? wanted : names.empty() ? WString() : names.front();
            wanted.clear();
            if (next.empty())
                break;
            // The forgotten store writes nothing as it goes; the next player is read from his own file before
            // anything of his is saved.
            delete getInstance();
            new cPlayer(next);
            store = cProfile::getInstance();
        }
        // The notice says what became of the files: its layout's words say that a copy was kept.
        if (leftInPlace && notice->getText() != nullptr)
            notice->getText()->setText(setAside ? partlyLeftInPlaceText : leftInPlaceText, true);
        notice->setOnYes(onOk);
        notice->setOnNo(onOk);
        notice->enable();
        notice.release()->showTransparently();
        return true;
    });
}

void cPlayer::tellUnreadableList(Bool leftInPlace, void (*onOk)(cView*))
{
    Engine::guard("void cPlayer::tellUnreadableList()", [&] {
        auto* notice = new cYesNo(nullptr, corruptedNoticeFile);
        if (notice->getText() != nullptr)
            notice->getText()->setText(leftInPlace ? listLeftInPlaceText : listCorruptedText, true);
        notice->setOnYes(onOk);
        notice->setOnNo(onOk);
        notice->hide();
        notice->enable();
        notice->showTransparently();
    });
}

void cPlayer::profileInitFunc()
{
    cPlayer* player = getInstance();
    if (player == nullptr)
        return;
    player->setCoins(0);
    player->setScores(0);
    player->setLastScores(0);
    player->setFreeFeedPost(false);
    player->setFreeShortPost(false);
    player->setFreeSubscription(false);
    player->setFreeTellAFriend(false);
    for (UInt id = 0; id < achievements; ++id)
    {
        player->setAchieveTaked(id, false);
        player->setAchievePostedFeed(id, false);
        player->setAchievePostedShort(id, false);
    }
    player->reset();
}

void cPlayer::reset()
{
    setStars(0);
    setLastStars(0);
    setTimePacks(0);
    setDifficulty(0);
    setMinDifficulty(0);

    for (UInt act = 0; act < acts; ++act)
        setActComplete(act, false);
    setCurrentAct(0);
    setCurrentStage(0);
    setBlitzOpened(false);
    setStoryComplete(false);
    setEarnedStars(0);
    setLastEarnedStars(0);
    setLastPyramidStage(0);
    setLastRandomStage(0);
    setComicsState(0);

    for (UInt house = 0; house < houses; ++house)
    {
        setHouseBuilded(house, false);
        setHouseGrupped(house, false);
    }
    setHouseGruppedCount(0);

    for (UInt colour = 0; colour < colours; ++colour)
        for (UInt level = 0; level < itemLevels; ++level)
        {
            setItemAvailable(colour, level, false);
            setItemUpgrade(colour, level, 0);
            setItemUpgraded(colour, level, false);
        }
    // The colours the game starts with.
    for (UInt colour : {1u, 2u, 4u})
    {
        setItemAvailable(colour, 0, true);
        setItemUpgrade(colour, 0, 0);
        setItemUpgraded(colour, 0, true);
    }
    setAllItemsUpgraded(false);

    setUnlockedItemsCount(0);
    setGoldGamesCount(0);
    setSilverGamesCount(0);
    setBronzeGamesCount(0);
    setMaxMatchLength(0);
    setFeedPosted(false);
    setShortPosted(false);
    setFreeCatchedWithOneMove(false);
    setMakeAllTopItemsPerGame(false);
    setMaxUsesOfOneFrog(0);
    setMaxUnformalsDestroyedByOneBomb(0);
    setMaxMatchLengthByOneSnake(0);

    for (UInt tip = 0; tip < tips; ++tip)
        setTutorialShowed(tip, false);
}

Platform::eFileFault cPlayer::save(Bool tell)
{
    return Engine::guard("void cPlayer::save()", [&]() -> Platform::eFileFault {
        // The player's values first, then the level in play beside them.
        cProfile* profile = cProfile::getInstance();
        cPlayer* player = getInstance();
        if (profile != nullptr)
        {
            try
            {
                profile->save();
            }
            catch (const Engine::cTrace& error)
            {
                if (profile->getSaveFault() == Platform::eFileFault::None)
                    throw;
                sysLog("The progress was not saved: " + error.substr(0, error.find('\n')));
                if (player != nullptr && tell)
                    player->reportSaveFault(profile->getSaveFault(), false);
                return profile->getSaveFault();
            }
            if (player != nullptr)
            {
                player->m_savedAt = std::time(nullptr);
                player->m_faultTold = false;
            }
        }
        if (iLevelScreen* level = iLevelScreen::get())
            level->saveGame();
        return Platform::eFileFault::None;
    });
}

void cPlayer::reportSaveFault(Platform::eFileFault fault, Bool atStart)
{
    if (m_faultTold)
        return;
    m_faultTold = true;
    const Bool full = fault == Platform::eFileFault::Full;
    const Bool readOnly = fault == Platform::eFileFault::ReadOnly;
    showSaveNotice(atStart && full       ? u"START_DISK_FULL"
                   : atStart && readOnly ? u"START_READ_ONLY"
                   : full                ? u"SAVE_DISK_FULL"
                   : readOnly            ? u"SAVE_READ_ONLY"
                                         : u"SAVE_FAILED");
}

void cPlayer::tellExitFault(Platform::eFileFault fault, void (*onOk)(cView*))
{
    Engine::guard("void cPlayer::tellExitFault()", [&] {
        const char16_t* key = fault == Platform::eFileFault::Full       ? u"EXIT_DISK_FULL"
                              : fault == Platform::eFileFault::ReadOnly ? u"EXIT_READ_ONLY"
                                                                        : u"EXIT_SAVE_FAILED";
        cYesNo* notice = showSaveNotice(key);
        notice->setOnYes(onOk);
        // The player asked to leave: nothing the program opens meanwhile comes over the last word.
        Engine::cModalLayer::setAbove(notice, true);
    });
}

void cPlayer::tellDeletionRefused(Platform::eFileFault fault, void (*onOk)(cView*))
{
    Engine::guard("void cPlayer::tellDeletionRefused()", [&] {
        const char16_t* key = fault == Platform::eFileFault::Full       ? u"DELETE_DISK_FULL"
                              : fault == Platform::eFileFault::ReadOnly ? u"DELETE_READ_ONLY"
                                                                        : u"DELETE_FAILED";
        cYesNo* notice = showSaveNotice(key, std::time(nullptr));
        notice->setOnYes(onOk);
        notice->setOnNo(onOk);
    });
}

cYesNo* cPlayer::showSaveNotice(const char16_t* key)
{
    return showSaveNotice(key, m_savedAt);
}

cYesNo* cPlayer::showSaveNotice(const char16_t* key, std::time_t savedAt)
{
    cStringManager* strings = cStringManager::getInstance();
    WString text = strings != nullptr ? WString(strings->getString(key)) : WString(key);
    replaceAll(text, u"%time%", clockText(savedAt));
    // The text box breaks lines at "/n", which a folder may hold ("/home/nina"): a word joiner, which the fonts
    // do not draw, keeps the two apart.
    WString folder = cProfile::getProfilesPath();
    replaceAll(folder, u"/n", u"/\u2060n");
    replaceAll(text, u"%folder%", folder);

    auto* notice = new cYesNo(nullptr, saveNoticeFile);
    if (cMultilineText* box = notice->getText())
    {
        box->setLocalized(false);
        box->setText(text, true);
    }
    notice->hide();
    notice->enable();
    notice->showTransparently();
    return notice;
}
