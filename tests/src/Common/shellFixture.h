#pragma once
// The application shell over the recording renderer: the shipped data (copied by the test world) with the baked
// fonts and generated pictures, the file index, the resource cache, the stores, a frame clock whose step the tests set
// (1/8 s by default, so a 0.5 s fade takes four frames), the frame driver and the input on scripted devices. A test
// module that journals its entry operations and unions, and a loading screen that journals the progress it is given.
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/core/cScavenger.h"
#include "engine/input/cInput.h"
#include "platform/null/cNullInputDevices.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cModule.h"
#include "src/Common/cPreloader.h"
#include "src/Game/cGameModule.h"
#include "src/Logo/cLogoModule.h"
#include "src/Logo/cShowLogo.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cShopModule.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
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

class cShellFixture : public cUiFixture
{
protected:
    void SetUp() override
    {
        cUiFixture::SetUp();
        // The shipped layouts name the baked fonts and the generated pictures.
        for (const char* folder : {"fonts", "textures"})
            std::filesystem::copy(std::filesystem::path(KAV_BAKED_DATA) / folder, world.install / "Data" / folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        auto devices = std::make_unique<Platform::cNullInputDevices>();
        m_devices = devices.get();
        Platform::installInputDevices(std::move(devices));
    }

    // The engine parts, after the test has written its data files.
    void begin()
    {
        start(true);
        timer->step = 0.125f;
        sContext inputContext;
        inputContext.hWnd = context.hWnd;
        input = std::make_unique<cInput>(inputContext);
        input->acquireDevices();
        cShowLogo::skipToggle = true;
    }

    void TearDown() override
    {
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
        input.reset();
        Platform::installInputDevices(nullptr);
        cUiFixture::TearDown();
    }

    void frames(Int count)
    {
        for (Int i = 0; i < count; ++i)
            logic->process();
    }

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
        if (iResource* cached = cResourceManager::getInstance()->getLoadedResource(path))
            cached->destroy();
    }
    // Removes a data file after begin(): the file index is built again without it.
    void removeData(const String& path)
    {
        std::filesystem::remove(world.install / "Data" / path);
        if (iResource* cached = cResourceManager::getInstance()->getLoadedResource(path))
            cached->destroy();
        reindex();
    }
    // Builds the file index again, for files added or removed after begin().
    void reindex()
    {
        files.reset();
        files = std::make_unique<cFileManager>("pack", nullptr, utf8ToWString((world.install / "Data").string()));
    }
    // The first picture among the view's children (its background picture).
    static cControl* firstPicture(const cView* view)
    {
        for (cView* child : view->getChildren())
            if (auto* control = dynamic_cast<cControl*>(child))
                return control;
        return nullptr;
    }

    Platform::cNullInputDevices& devices() { return *m_devices; }

    std::unique_ptr<cInput> input;

private:
    Platform::cNullInputDevices* m_devices = nullptr;
};
