// The player's life cycle: choosing the name, binding the profile store's init hook, the start values, saving.
#include "src/Common/cPlayer.h"

#include "engine/core/Guard.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cProfile.h"
#include "src/Common/cAchievementManager.h"
#include "src/Game/iLevelScreen.h"
#include "src/Tutorial/cTutorials.h"

namespace
{

// The name of a player asked for with an empty name.
WString currentPlayerName()
{
    WString name;
    if (cProfile::isHeadersExist())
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
        new cProfile(chosen);
        // The achievements follow the player now current.
        if (cAchievementManager* achievements = cAchievementManager::getInstance())
            achievements->updateAchivementsState();
        // So do the tips' done flags.
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->updateTutorial();
    });
}

cPlayer::~cPlayer() noexcept(false)
{
    Engine::guard("cPlayer::~cPlayer()", [&] { delete cProfile::getInstance(); });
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

void cPlayer::save()
{
    Engine::guard("void cPlayer::save()", [&] {
        // The player's values first, then the level in play beside them.
        if (cProfile* profile = cProfile::getInstance())
            profile->save();
        if (iLevelScreen* level = iLevelScreen::get())
            level->saveGame();
    });
}
