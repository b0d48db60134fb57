#pragma once
// The application shell in a test world: the shipped data with the build's fonts and pictures, the file index, the
// resource cache, the stores, the recording renderer, scripted input and the frame driver on a frame clock whose
// step is 1/8 s (a 0.5 s fade takes four frames). A test module that journals its entry operations and unions, and
// a loading screen that journals the progress it is given. The game's singletons a test makes go before the world.
#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cNewProfile.h"
#include "engine/core/cScavenger.h"
#include "engine/stores/cProfile.h"
#include "src/Comics/cComics.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cModule.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Common/cPreloader.h"
#include "src/Game/cGameModule.h"
#include "src/Logo/cLogoModule.h"
#include "src/Logo/cShowLogo.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cShopModule.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

// A module of a test file: its union count is given, and its entry operations and built unions are journaled.
class cTestModule : public cModule
{
public:
    cTestModule(const String& file, UInt unions) : cModule(file), m_unions(unions) {}

    UInt getUnionCount() const override { return m_unions; }
    void onCreating() override
    {
        if (getStepCounter() < m_unions)
            built.push_back(getStepCounter());
        cModule::onCreating();
    }
    void collectResources() override
    {
        cModule::collectResources();
        for (const String& folder : extraFolders)
            addFolder(folder, false);
    }
    void onHybernate() override
    {
        note("onHybernate", [this] { cModule::onHybernate(); });
    }
    void startLoading() override
    {
        note("startLoading", [this] { cModule::startLoading(); });
    }
    void startCreating() override
    {
        note("startCreating", [this] { cModule::startCreating(); });
    }
    void onPrepared() override
    {
        note("onPrepared", [this] { cModule::onPrepared(); });
    }
    void startRunning() override
    {
        note("startRunning", [this] { cModule::startRunning(); });
    }
    void onRunFinish() override
    {
        note("onRunFinish", [this] { cModule::onRunFinish(); });
    }

    std::vector<String> journal;
    std::vector<UInt> built;
    std::vector<String> extraFolders;

private:
    template <class F> void note(const char* what, F&& step)
    {
        journal.push_back(what);
        step();
    }
    UInt m_unions;
};

// The real loading screen that also keeps every progress it is given.
class cJournalPreloader : public cPreloader
{
public:
    void setCurrent(const Float& v) override
    {
        given.push_back(v);
        cPreloader::setCurrent(v);
    }
    std::vector<Float> given;
};

class cShellFixture : public ::testing::Test
{
protected:
    // The engine parts, after the test has written its data files.
    void begin()
    {
        world.writeGeneratedData();
        world.withRenderer().withInput().withFrames(0.125f).start();
        cShowLogo::skipToggle = true;
    }

    void TearDown() override
    {
        // The player dialogs the menu module opens, and the player it makes.
        delete cNewProfile::getInstance();
        delete cScrollableSelectProfile::getInstance();
        delete cPlayer::getInstance();
        delete cProfile::getInstance();
        delete cLogoModule::getInstance();
        delete cMenuModule::getInstance();
        delete cShopModule::getInstance();
        delete cGameModule::getInstance();
        delete cComicsModule::getInstance();
        delete cPreloader::getInstance();
        delete cApplication::getInstance();
        for (cView* view : questions())
            delete view;
        cScavenger::freeAll();
    }

    void frames(Int count) { world.runFrames(count); }
    // Frames as the program runs them: the frame driver's walk, then the application's post-process hook, which
    // runs the tips manager's own step (its show delay counts down; a closed tip's view is let go of).
    void programFrames(Int count)
    {
        for (Int i = 0; i < count; ++i)
        {
            world.runFrames(1);
            cApplication::postProcess(nullptr);
        }
    }
    // Program frames until the condition holds, at most the count; whether it held.
    template <class F> Bool runProgramUntil(F&& done, Int most)
    {
        for (Int i = 0; i < most && !done(); ++i)
            programFrames(1);
        return done();
    }
    // The shop and the level made by a test, and the managers beneath them, let go of in the order the program
    // lets them go: the screens first, then what they showed, then the tips, the effects, the player and the tuning.
    static void releaseScreens()
    {
        delete cShopModule::getInstance();
        delete cGameModule::getInstance();
        delete cComics::getInstance();
        cScavenger::freeAll();
        delete cTutorials::getInstance();
        delete cEffectsManager::getInstance();
        delete cPlayer::getInstance();
        delete cBalance::getInstance();
    }
    cLogic& logic() { return world.logic(); }

    // Every yes/no question that lives and is enabled or fading.
    static std::vector<cView*> questions()
    {
        std::vector<cView*> found;
        for (const UI::VIEW_SET* set : {&UI::getProcess(), &UI::getTransparenty()})
            for (cView* view : *set)
                if (dynamic_cast<cYesNo*>(view) != nullptr &&
                    std::find(found.begin(), found.end(), view) == found.end())
                    found.push_back(view);
        return found;
    }

    // Replaces a data file after begin(): the cache forgets the document it read from the old text.
    void rewrite(const String& path, const String& text)
    {
        world.writeData(path, text);
        if (iResource* cached = world.cache().getLoadedResource(path))
            cached->destroy();
    }
    // Removes a data file after begin(): the file index is built again without it.
    void removeData(const String& path)
    {
        std::filesystem::remove(world.data() / path);
        if (iResource* cached = world.cache().getLoadedResource(path))
            cached->destroy();
        world.reindexFiles();
    }
    // The first picture among the view's children (its background picture).
    static cControl* firstPicture(const cView* view)
    {
        for (cView* child : view->getChildren())
            if (auto* control = dynamic_cast<cControl*>(child))
                return control;
        return nullptr;
    }

    cTestWorld world;
};
