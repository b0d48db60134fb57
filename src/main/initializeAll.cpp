#include "src/main/initializeAll.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Guard.h"
#include "engine/core/cEngineBase.h"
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
#include "src/Common/iLevelScreen.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Game/cGameModule.h"
#include "src/Logo/cLogoModule.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cShopModule.h"
#include "src/Tutorial/cTutorials.h"

#include <vector>

namespace
{

void step(const char* what)
{
    Engine::traceEvent(Engine::traceChannel::life, what);
}

// Deletes the object when it exists, and traces it.
template <class T> void deleteInstance(const char* what)
{
    if (T* instance = T::getInstance())
    {
        delete instance;
        step(what);
    }
}

} // namespace

Bool initializeAll(void*)
{
    return Engine::guard("bool initializeAll(void* _data)", [&]() -> Bool {
        // The application first: it reads "Application.xml" and takes the pause and exit callbacks.
        new cApplication();
        step("made cApplication");
        // From now on the application's services run after every frame.
        if (auto* engine = cEngineBase::getInstance())
        {
            engine->postProcess = &cApplication::postProcess;
            engine->postProcessData = nullptr;
            step("set the post-process");
        }

        // The named sounds; the main theme starts at once.
        (new cGameSounds())->playMusic();
        step("made cGameSounds and started the music");
        // The effect prototypes.
        new cEffectsManager();
        step("made cEffectsManager");
        // The achievements, with their pop-up.
        new cAchievementManager();
        step("made cAchievementManager");
        // The tuning table.
        new cBalance();
        step("made cBalance");

        // The tips manager, with its catalogue and its two views.
        new cTutorials();
        step("made cTutorials");

        // The five modules, each reading its module file; all start hibernating.
        new cLogoModule();
        step("made cLogoModule");
        new cMenuModule(nullptr);
        step("made cMenuModule");
        new cShopModule(nullptr);
        step("made cShopModule");
        new cGameModule();
        step("made cGameModule");
        new cComicsModule();
        step("made cComicsModule");

        cApplication::getInstance()->startModule(cLogoModule::getInstance());
        step("started cLogoModule");
        return true;
    });
}

Bool releaseAll(void*)
{
    return Engine::guard("bool releaseAll(void* _data)", [&]() -> Bool {
        // A level in play is saved first.
        if (iLevelScreen* level = iLevelScreen::get())
        {
            level->saveGame();
            step("saved the level");
        }

        // The player is saved before anything is deleted.
        if (cPlayer* player = cPlayer::getInstance())
        {
            cPlayer::save();
            step("saved the player");
            delete player;
            step("deleted cPlayer");
        }
        deleteInstance<cProfile>("deleted cProfile");
        // The windows that live outside the modules: the player dialogs and a comics not yet handed to its module.
        deleteInstance<cNewProfile>("deleted cNewProfile");
        deleteInstance<cScrollableSelectProfile>("deleted cScrollableSelectProfile");
        deleteInstance<cComics>("deleted cComics");

        // The modules, before the managers.
        deleteInstance<cLogoModule>("deleted cLogoModule");
        deleteInstance<cMenuModule>("deleted cMenuModule");
        deleteInstance<cShopModule>("deleted cShopModule");
        deleteInstance<cGameModule>("deleted cGameModule");
        deleteInstance<cComicsModule>("deleted cComicsModule");

        // The music stops before the named sounds go.
        if (cGameSounds* sounds = cGameSounds::getInstance())
        {
            sounds->stopMusic();
            step("stopped the music");
            delete sounds;
            step("deleted cGameSounds");
        }
        deleteInstance<cEffectsManager>("deleted cEffectsManager");
        deleteInstance<cAchievementManager>("deleted cAchievementManager");
        // The tuning table.
        deleteInstance<cBalance>("deleted cBalance");

        // The tips manager, in its place after the tuning table.
        deleteInstance<cTutorials>("deleted cTutorials");

        deleteInstance<cPreloader>("deleted cPreloader");
        // The application last.
        deleteInstance<cApplication>("deleted cApplication");

        // No frame follows to run the deferred deletions made during the release (the application's fade and
        // backdrop, the achievement pop-up), nor to end the fades of windows discarded just before it (the exit
        // question answered Yes): they all run now, while the resources they hold still exist.
        for (cView* view : std::vector<cView*>(UI::getTransparenty().begin(), UI::getTransparenty().end()))
            if (view->getFadeState() == 3)
                cScavenger::add(view, __FILE__, __LINE__);
        cScavenger::freeAll();
        return true;
    });
}
