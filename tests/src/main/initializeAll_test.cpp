#include "src/main/initializeAll.h"

#include "engine/Ui/UI.h"
#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/core/EventTrace.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cLogic.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "engine/text/conversions.h"
#include "src/Comics/cComicsModule.h"
#include "src/Common/cApplication.h"
#include "src/Common/cBalance.h"
#include "src/Common/cGameSounds.h"
#include "src/Common/cPlayer.h"
#include "src/Common/cScrollableSelectProfile.h"
#include "src/Effects/cEffectsManager.h"
#include "src/Common/cAchievementManager.h"
#include "src/Game/Board/cBoard.h"
#include "src/Game/cGame.h"
#include "src/Tutorial/cTutorials.h"
#include "engine/core/Guard.h"
#include "src/Common/cPreloader.h"
#include "src/Game/cGameModule.h"
#include "src/Logo/cLogoModule.h"
#include "src/Logo/cShowLogo.h"
#include "src/MainMenu/cMainMenu.h"
#include "src/MainMenu/cMenuModule.h"
#include "src/Shop/cShopModule.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The real engine on the null platform over the shipped data with the baked fonts and generated pictures.
class StartAndReleaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writeGeneratedData();
        // The buttons' sound, heard only where a test opens a sound output of its own.
        world.writeData("Sounds/ButtonClick.wav", wav::file(1, 11025, 8, wav::bytes(40)));
        context.noSound = true;
        engine = std::make_unique<cEngine>(context);
    }

    // One frame 1/8 s after the last one.
    void frame()
    {
        world.clock().now += 125;
        cLogic::getInstance()->process();
        cApplication::postProcess(nullptr);
    }

    template <class F> bool runUntil(F&& condition, Int limit = 600)
    {
        for (Int i = 0; i < limit && !condition(); ++i)
            frame();
        return condition();
    }

    static void expectNothingLeft()
    {
        EXPECT_EQ(cApplication::getInstance(), nullptr);
        EXPECT_EQ(cBalance::getInstance(), nullptr);
        EXPECT_EQ(cLogoModule::getInstance(), nullptr);
        EXPECT_EQ(cMenuModule::getInstance(), nullptr);
        EXPECT_EQ(cShopModule::getInstance(), nullptr);
        EXPECT_EQ(cGameModule::getInstance(), nullptr);
        EXPECT_EQ(cComicsModule::getInstance(), nullptr);
        EXPECT_EQ(cPreloader::getInstance(), nullptr);
        EXPECT_EQ(cShowLogo::getInstance(), nullptr);
        EXPECT_EQ(cPlayer::getInstance(), nullptr);
    }

    String syslog() const
    {
        return cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    }

    // The game-wide objects alive now, by their initials in the order the start makes them: A application,
    // S sounds, E effects, C achievements, B tuning table, T tips, then the modules L, M, H (shop), G, K (comics),
    // and P when a player exists.
    static String alive()
    {
        String text;
        const std::pair<char, bool> objects[] = {
            {'A', cApplication::getInstance() != nullptr},    {'S', cGameSounds::getInstance() != nullptr},
            {'E', cEffectsManager::getInstance() != nullptr}, {'C', cAchievementManager::getInstance() != nullptr},
            {'B', cBalance::getInstance() != nullptr},        {'T', cTutorials::getInstance() != nullptr},
            {'L', cLogoModule::getInstance() != nullptr},     {'M', cMenuModule::getInstance() != nullptr},
            {'H', cShopModule::getInstance() != nullptr},     {'G', cGameModule::getInstance() != nullptr},
            {'K', cComicsModule::getInstance() != nullptr},   {'P', cPlayer::getInstance() != nullptr}};
        for (const auto& [initial, exists] : objects)
            if (exists)
                text += initial;
        return text;
    }

    // Each step the start and the release trace, with what is alive right after it.
    class cLifeSteps : public Engine::iEventRecorder
    {
    public:
        cLifeSteps() : m_previous(Engine::setEventRecorder(this)) {}
        ~cLifeSteps() override { Engine::setEventRecorder(m_previous); }
        void record(const char* channel, const String& line) override
        {
            if (String(channel) == Engine::traceChannel::life)
            {
                String entry = line + " | " + alive();
                // A level save on disk at that moment is written "+save".
                if (saveToWatch != nullptr && fs::exists(*saveToWatch))
                    entry += " +save";
                steps.push_back(entry);
            }
            if (m_previous != nullptr)
                m_previous->record(channel, line);
        }

    private:
        Engine::iEventRecorder* m_previous = nullptr;
    };
    // Follows the steps from now on.
    void followSteps()
    {
        steps.clear();
        lifeSteps = std::make_unique<cLifeSteps>();
    }
    void TearDown() override { lifeSteps.reset(); }

    static inline std::vector<String> steps;
    static inline const fs::path* saveToWatch = nullptr;
    std::unique_ptr<cLifeSteps> lifeSteps;

    cTestWorld world;
    sContext context;
    // What a test's own sound device records: it outlives the engine, which deletes the sound output with it.
    sFakeAudit soundAudit;
    std::unique_ptr<cEngine> engine;
};

} // namespace

TEST_F(StartAndReleaseTest, TheGameStartsOnTheLogoReachesTheMenuAndReleasesEverything)
{
    ASSERT_TRUE(initializeAll(nullptr));
    ASSERT_NE(cApplication::getInstance(), nullptr);
    EXPECT_EQ(engine->postProcess, &cApplication::postProcess);
    EXPECT_EQ(engine->postProcessData, nullptr);
    EXPECT_NE(cBalance::getInstance(), nullptr);
    for (cModule* module : std::initializer_list<cModule*>{cMenuModule::getInstance(), cShopModule::getInstance(),
                                                           cGameModule::getInstance(), cComicsModule::getInstance()})
    {
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->getStatus(), eModuleStatus::Hibernating);
    }
    // The logo module is entered behind the black fade and loads its lists before it builds its two screens.
    ASSERT_NE(cLogoModule::getInstance(), nullptr);
    EXPECT_FALSE(cApplication::getInstance()->getFadeEffect()->finished);
    ASSERT_TRUE(runUntil([] { return cLogoModule::getInstance()->getStatus() == eModuleStatus::Loading; }));
    EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), cLogoModule::getInstance());
    ASSERT_TRUE(runUntil([] { return cLogoModule::getInstance()->getStatus() == eModuleStatus::Running; }));
    EXPECT_FALSE(cLogoModule::getInstance()->getLoadedResources().empty());
    auto* menu = cMenuModule::getInstance();
    ASSERT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
    EXPECT_EQ(cApplication::getInstance()->getCurrentModule(), menu);
    EXPECT_EQ(cShowLogo::getInstance(), nullptr);
    EXPECT_NE(cPreloader::getInstance(), nullptr);
    const cView* fade = cApplication::getInstance()->getFadeEffect();

    ASSERT_TRUE(releaseAll(nullptr));
    expectNothingLeft();
    // Nothing waits for a frame that will not come.
    EXPECT_FALSE(cView::isValid(fade));
    EXPECT_EQ(syslog().find("nknown"), String::npos) << syslog();
    EXPECT_EQ(syslog().find("not found"), String::npos) << syslog();
}

// The start does not wait for a sound output still opening: the sounds its screens take are read at once and get
// their buffers once the output is open, a few frames later.
TEST_F(StartAndReleaseTest, TheStartDoesNotWaitForTheSoundOutput)
{
    sFakeAudit& audit = soundAudit;
    auto device = std::make_unique<cGatedDevice>(audit);
    cGatedDevice* gated = device.get();
    auto* sound = new cSoundManager(std::move(device), cSoundManager::eOpening::inBackground);
    ASSERT_TRUE(initializeAll(nullptr));
    frame();
    EXPECT_FALSE(gated->passed) << "the start waited for the sound output";
    EXPECT_FALSE(sound->isReady());
    EXPECT_EQ(audit.buffersMade, 0);

    gated->release();
    auto* menu = cMenuModule::getInstance();
    EXPECT_TRUE(runUntil([&] { return menu->getStatus() == eModuleStatus::Running; }));
    // The frames took the output once it opened; the buttons' sound, first taken by the tips while the output
    // was still opening, holds its file's data.
    EXPECT_TRUE(sound->isReady());
    auto* click =
        dynamic_cast<cSoundSample*>(cResourceManager::getInstance()->getLoadedResource("Sounds/ButtonClick.wav"));
    auto* buffer = click != nullptr ? dynamic_cast<cFakeBuffer*>(click->getBuffer()) : nullptr;
    EXPECT_NE(buffer, nullptr);
    if (buffer != nullptr)
    {
        EXPECT_EQ(std::string(buffer->bytes.begin(), buffer->bytes.end()), wav::bytes(40));
    }
    ASSERT_TRUE(releaseAll(nullptr));
}

TEST_F(StartAndReleaseTest, TheExitQuestionAnsweredYesIsDeletedByTheRelease)
{
    // Yes fades the question out to its deletion and ends the program: no frame comes to end that fade, so the
    // release deletes the question while the pictures it holds still exist.
    ASSERT_TRUE(initializeAll(nullptr));
    ASSERT_TRUE(runUntil([] { return cMenuModule::getInstance()->getStatus() == eModuleStatus::Running; }));
    ASSERT_TRUE(cApplication::onAppFinish());
    Engine::cYesNo* question = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (cView* view : UI::getProcess())
            if (auto* found = dynamic_cast<Engine::cYesNo*>(view); found != nullptr && found->isEnabled())
                question = found;
        return question != nullptr;
    }));
    Engine::cYesNo::onYes(question->getYesButton());
    ASSERT_EQ(question->getFadeState(), 3) << "the question fades out to its deletion";
    ASSERT_TRUE(releaseAll(nullptr));
    EXPECT_FALSE(cView::isValid(question));
    expectNothingLeft();
}

TEST_F(StartAndReleaseTest, ClosingOnTheLogoReleasesWithoutAPlayer)
{
    ASSERT_TRUE(initializeAll(nullptr));
    ASSERT_TRUE(runUntil([] { return cShowLogo::getInstance() != nullptr && cShowLogo::getInstance()->isVisible(); }));
    ASSERT_TRUE(releaseAll(nullptr));
    expectNothingLeft();
    EXPECT_FALSE(fs::exists(world.appData / "ColourCascade" / "profiles"));
}

TEST_F(StartAndReleaseTest, TheStartMakesAndTheReleaseDeletesInTheirOrder)
{
    followSteps();
    ASSERT_TRUE(initializeAll(nullptr));
    const std::vector<String> start = {
        "made cApplication | A",
        "set the post-process | A",
        "made cGameSounds and started the music | AS",
        "made cEffectsManager | ASE",
        "made cAchievementManager | ASEC",
        "made cBalance | ASECB",
        "made cTutorials | ASECBT",
        "made cLogoModule | ASECBTL",
        "made cMenuModule | ASECBTLM",
        "made cShopModule | ASECBTLMH",
        "made cGameModule | ASECBTLMHG",
        "made cComicsModule | ASECBTLMHGK",
        "started cLogoModule | ASECBTLMHGK",
    };
    EXPECT_EQ(steps, start);

    // A player in a level: the release saves the level before the player, then deletes everything in order.
    ASSERT_TRUE(runUntil([] { return cMenuModule::getInstance()->getStatus() == eModuleStatus::Running; }));
    if (cPlayer::getInstance() == nullptr)
        new cPlayer(u"Tester");
    cApplication::getInstance()->startModule(cGameModule::getInstance());
    ASSERT_TRUE(runUntil([] { return cBoard::getInstance() != nullptr && cBoard::getInstance()->isPlaying(); }));
    const fs::path save = world.user() / cGame::getSaveFileName();
    fs::remove(save);
    saveToWatch = &save;
    steps.clear();
    ASSERT_TRUE(releaseAll(nullptr));
    saveToWatch = nullptr;
    const std::vector<String> release = {
        "saved the level | ASECBTLMHGKP +save",
        "saved the player | ASECBTLMHGKP +save",
        "deleted cPlayer | ASECBTLMHGK +save",
        // The first run's name dialog is still up: the player here was made without it.
        "deleted cNewProfile | ASECBTLMHGK +save",
        "deleted cLogoModule | ASECBTMHGK +save",
        "deleted cMenuModule | ASECBTHGK +save",
        "deleted cShopModule | ASECBTGK +save",
        "deleted cGameModule | ASECBTK +save",
        "deleted cComicsModule | ASECBT +save",
        "stopped the music | ASECBT +save",
        "deleted cGameSounds | AECBT +save",
        "deleted cEffectsManager | ACBT +save",
        "deleted cAchievementManager | ABT +save",
        "deleted cBalance | AT +save",
        "deleted cTutorials | A +save",
        "deleted cPreloader | A +save",
        "deleted cApplication |  +save",
    };
    EXPECT_EQ(steps, release);
    expectNothingLeft();
}

TEST_F(StartAndReleaseTest, AFailingStartReachesTheReportAndTheReleaseTakesWhatWasMade)
{
    // A tuning table without its acts: the start stops at the table, with the reason and the start in the trace.
    world.writeData("Balance.xml", "<Balance/>");
    followSteps();
    EXPECT_THROW(initializeAll(nullptr), Engine::cTrace);
    const String trace = Engine::getCallStack();
    EXPECT_NE(trace.find("not found!"), String::npos) << trace;
    EXPECT_NE(trace.find("bool initializeAll(void* _data)"), String::npos) << trace;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "made cAchievementManager | ASEC");

    // The release deletes what the start made and passes over the rest.
    steps.clear();
    ASSERT_TRUE(releaseAll(nullptr));
    const std::vector<String> release = {
        "stopped the music | ASEC",        "deleted cGameSounds | AEC", "deleted cEffectsManager | AC",
        "deleted cAchievementManager | A", "deleted cApplication | ",
    };
    EXPECT_EQ(steps, release);
    expectNothingLeft();
    // A release with nothing made at all does nothing and succeeds.
    steps.clear();
    EXPECT_TRUE(releaseAll(nullptr));
    EXPECT_TRUE(steps.empty());
}

// Every kind of file the game keeps in the user folder, damaged by a run before this one: the player's property
// file, the player list, the level save and the settings. The run starts in a folder that takes writes, in one that
// is read-only until the level is in play and is then made writable, or on a disk that is full until then and then
// has room again; the notices are answered, the player list left with the player it names, and the level entered
// (for the level save, by Play and continuing it). After the program's exit the damaged bytes lie on the disk
// exactly once: under their own name or in a copy set aside, never written over and never copied twice.
TEST_F(StartAndReleaseTest, ADamagedUserFileIsOnTheDiskOnceAfterTheExit)
{
    struct sKind
    {
        const char* name;
        String file; // below the user folder
        size_t kept; // the bytes left of it
    };
    const sKind kinds[] = {
        {"the player's property file", "profiles/00000002.xml", 300},
        {"the player list", "profiles/profiles.xml", 200},
        {"the level save", "profiles/00000002.save", 40},
        {"the settings", "sys/settings.xml", 100},
    };
    enum class eFolder
    {
        Writable,
        ReadOnlyThenWritable,
        FullThenFreed,
    };
    const std::pair<eFolder, const char*> folders[] = {
        {eFolder::Writable, "a folder that takes writes"},
        {eFolder::ReadOnlyThenWritable, "a read-only folder, then writable"},
        {eFolder::FullThenFreed, "a full disk, then room again"},
    };
    world.withFaultyFiles();
    cFaultyFiles& faults = world.faults();
    engine.reset();
    // The runs follow one another in this process, which keeps the first one's claim.
    context.singleInstance = false;
    // The window that takes the screen, when it takes input.
    auto top = []() -> cView* {
        cModalLayer* layer = cModalLayer::getInstance();
        cView* window = layer != nullptr ? layer->getTop() : nullptr;
        return window != nullptr && window->isEnabled() ? window : nullptr;
    };
    // Every notice answered with its OK (a question with Yes), and the player list left by its OK with the player
    // it names, until the condition holds.
    auto answerUntil = [&](auto condition) {
        return runUntil([&] {
            if (auto* notice = dynamic_cast<cYesNo*>(top()))
                cYesNo::onYes(notice->getYesButton());
            else if (auto* list = dynamic_cast<cScrollableSelectProfile*>(top()))
                cScrollableSelectProfile::onOk(list);
            return condition();
        });
    };
    auto levelInPlay = [] {
        return cGameModule::getInstance() != nullptr &&
               cGameModule::getInstance()->getStatus() == eModuleStatus::Running && cBoard::getInstance() != nullptr &&
               cBoard::getInstance()->isPlaying();
    };
    for (const sKind& kind : kinds)
        for (const auto& [folder, folderName] : folders)
        {
            SCOPED_TRACE(String(kind.name) + " in " + folderName);
            // A run before: Anna with her stars, then Bob, current, in a level; the exit saves the level, the players
            // and the settings.
            fs::remove_all(world.user());
            engine = std::make_unique<cEngine>(context);
            ASSERT_TRUE(initializeAll(nullptr));
            ASSERT_TRUE(runUntil([] { return cMenuModule::getInstance()->getStatus() == eModuleStatus::Running; }));
            for (const char16_t* name : {u"Anna", u"Bob"})
            {
                delete cPlayer::getInstance();
                new cPlayer(name);
                cPlayer::getInstance()->setStars(WString(name) == u"Anna" ? 900 : 40);
                cPlayer::save();
            }
            cApplication::getInstance()->startModule(cGameModule::getInstance());
            ASSERT_TRUE(runUntil(levelInPlay));
            ASSERT_TRUE(releaseAll(nullptr));
            engine.reset();
            const fs::path damaged = world.user() / kind.file;
            const String bytes = readBytes(damaged).substr(0, kind.kept);
            ASSERT_EQ(bytes.size(), kind.kept);
            writeBytes(damaged, bytes);

            faults.readOnly = folder == eFolder::ReadOnlyThenWritable;
            faults.diskFull = folder == eFolder::FullThenFreed;
            engine = std::make_unique<cEngine>(context);
            ASSERT_TRUE(initializeAll(nullptr));
            ASSERT_TRUE(answerUntil([&] {
                cMainMenu* menu = cMainMenu::getInstance();
                return menu != nullptr && menu->isEnabled() && top() == nullptr;
            }));
            if (String(kind.file).ends_with(".save"))
                cMainMenu::onClick(cMainMenu::getInstance()->getPlayButton());
            else
                cApplication::getInstance()->startModule(cGameModule::getInstance());
            ASSERT_TRUE(answerUntil(levelInPlay));
            faults.readOnly = false;
            faults.diskFull = false;
            ASSERT_TRUE(releaseAll(nullptr));
            engine.reset();

            std::vector<String> holding;
            for (const auto& [name, content] : snapshot(world.user()))
                if (content == bytes)
                    holding.push_back(name);
            EXPECT_EQ(holding.size(), 1u) << "the damaged bytes lie in " << holding.size() << " files";
        }
}
