#include "src/main/initializeAll.h"

#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/core/cScavenger.h"
#include "engine/stores/cProfile.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cAchievementManager.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cPreloader.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/cGameModule.h"
#include "src/Game/iLevelScreen.h"
#include "src/Logo/cLogoModule.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cShopModule.h"
#include "src/Tutorial/cTutorials.h"

namespace
{

template <class T> void deleteInstance()
{
    delete T::getInstance();
}

} // namespace

Bool initializeAll(void*)
{
    return Engine::guard("bool initializeAll(void* _data)", [&]() -> Bool {
        // The application first: it reads "Application.xml" and takes the pause and exit callbacks.
        new cApplication();
        // From now on the application's services run after every frame.
        if (auto* engine = cEngineBase::getInstance())
        {
            engine->postProcess = &cApplication::postProcess;
            engine->postProcessData = nullptr;
        }

        // The named sounds; the main theme starts at once.
        (new cGameSounds())->playMusic();
        // The effect prototypes.
        new cEffectsManager();
        // The achievements, with their pop-up.
        new cAchievementManager();
        // The tuning table.
        new cBalance();

        // The tips manager, with its catalogue and its two views.
        new cTutorials();

        // The five modules, each reading its module file; all start hibernating.
        new cLogoModule();
        new cMenuModule(nullptr);
        new cShopModule(nullptr);
        new cGameModule();
        new cComicsModule();

        cApplication::getInstance()->startModule(cLogoModule::getInstance());
        return true;
    });
}

Bool releaseAll(void*)
{
    return Engine::guard("bool releaseAll(void* _data)", [&]() -> Bool {
        // A level in play is saved first.
        if (iLevelScreen* level = iLevelScreen::get())
            level->saveGame();

        // The player is saved before anything is deleted.
        if (cPlayer* player = cPlayer::getInstance())
        {
            cPlayer::save();
            delete player;
        }
        deleteInstance<cProfile>();
        // The windows that live outside the modules: the player dialogs and a comics not yet handed to its module.
        deleteInstance<cNewProfile>();
        deleteInstance<cScrollableSelectProfile>();
        deleteInstance<cComics>();

        // The modules, before the managers.
        deleteInstance<cLogoModule>();
        deleteInstance<cMenuModule>();
        deleteInstance<cShopModule>();
        deleteInstance<cGameModule>();
        deleteInstance<cComicsModule>();

        // The music stops before the named sounds go.
        if (cGameSounds* sounds = cGameSounds::getInstance())
        {
            sounds->stopMusic();
            delete sounds;
        }
        deleteInstance<cEffectsManager>();
        deleteInstance<cAchievementManager>();
        // The tuning table.
        deleteInstance<cBalance>();

        // The tips manager, in its place after the tuning table.
        deleteInstance<cTutorials>();

        deleteInstance<cPreloader>();
        // The application last.
        deleteInstance<cApplication>();

        // No frame follows to run the deferred deletions made during the release (the application's fade and
        // backdrop, the achievement pop-up): they run now, while the resources they hold still exist.
        cScavenger::freeAll();
        return true;
    });
}
