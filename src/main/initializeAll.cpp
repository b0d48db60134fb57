#include "src/main/initializeAll.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"

namespace
{

// The application's step after every frame: only while the game is neither minimised nor paused.
void postProcess(void*)
{
    auto* logic = cLogic::getInstance();
    if (logic == nullptr || logic->isMinimized() || logic->isPaused())
        return;
    if (cGameSounds* sounds = cGameSounds::getInstance())
        sounds->process();
    if (cAchievementManager* achievements = cAchievementManager::getInstance())
        achievements->checkAchievements();
}

} // namespace

Bool initializeAll(void*)
{
    return Engine::guard("bool initializeAll(void* _data)", [&]() -> Bool {
        if (auto* engine = cEngineBase::getInstance())
        {
            engine->postProcess = &postProcess;
            engine->postProcessData = nullptr;
        }

        // The named sounds; the main theme starts at once.
        (new cGameSounds())->playMusic();
        // The achievements, with their pop-up.
        new cAchievementManager();
        // The tuning table.
        new cBalance();

        return true;
    });
}

Bool releaseAll(void*)
{
    return Engine::guard("bool releaseAll(void* _data)", [&]() -> Bool {
        // The player is saved before anything is deleted.
        if (cPlayer* player = cPlayer::getInstance())
        {
            cPlayer::save();
            delete player;
        }

        // The music stops before the named sounds go.
        if (cGameSounds* sounds = cGameSounds::getInstance())
        {
            sounds->stopMusic();
            delete sounds;
        }
        delete cAchievementManager::getInstance();
        // The tuning table.
        delete cBalance::getInstance();

        // No frame follows: views handed to deferred deletion on the way (the achievement pop-up) go now, while the
        // resources they hold still exist.
        cScavenger::freeAll();
        return true;
    });
}
