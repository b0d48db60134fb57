#include "src/Common/cGameSounds.h"

#include "engine/core/Random.h"
#include "engine/core/cTimer.h"
#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"
#include "engine/sound/cSoundSample.h"
#include "engine/sound/musicPlayer.h"
#include "engine/sound/readWav.h"
#include "engine/xml/cXML.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/engine/stores/storeFiles.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace
{

// A frame clock whose frames last what the test says.
class cSteppedTimer : public cTimer
{
public:
    Float getFrameTime() const override { return step; }
    Float getScaledFrameTime() const override { return step; }
    Float step = 1.0f / 60;
};

// The cues of the test table, each its own small file.
const char* const cueNames[] = {
    "Click",        "Matching2",        "Matching3",          "ElementMove1",     "ElementMove2",
    "ElementMove3", "ElementFalldown1", "ElementFalldown2",   "ElementFalldown3", "BonusBrownExp",
    "Comics1",      "Waterfall",        "AchievementGet",     "ItemCantMove",     "InformalMoving",
    "LianaDamage",  "LianaDestroy",     "LevelFinishSunGet2", "PiramDown",        "PiramDownFinal",
    "UpgradeOn",    "MatchComboX4",     "MatchComboX2",
};

String testTable(const String& attributes = R"(MainTheme="Sounds/theme.wav" matching_deley="0.1")")
{
    String table = "<GameSounds " + attributes + ">";
    for (const char* name : cueNames)
        table += "<" + String(name) + ">Sounds/" + name + ".wav</" + name + ">";
    // A cue whose file is missing.
    table += "<Missing>Sounds/none.wav</Missing></GameSounds>";
    return table;
}

std::unique_ptr<cXML> parse(const String& text)
{
    auto document = std::make_unique<cXML>();
    String error;
    EXPECT_TRUE(cXML::readFromMemory(error, document.get(), text.data(), static_cast<UInt>(text.size()))) << error;
    return document;
}

class GameSounds : public testing::Test
{
protected:
    void SetUp() override
    {
        unsigned seed = 1;
        for (const char* name : cueNames)
            world.writeData(String("Sounds/") + name + ".wav", wav::file(1, 22050, 16, wav::bytes(64, seed++)));
        world.writeData("Sounds/theme.wav", wav::file(1, 22050, 16, wav::bytes(400, 99)));
    }

    void TearDown() override { finish(); }

    // The stores, the sound layer over a fake device (opening or not), the frame clock and the named sounds of
    // the table.
    cGameSounds& start(const String& table = testTable(), Bool deviceOpens = true, Bool soundLayer = true)
    {
        world.writeData("Sounds/GameSounds.xml", table);
        writeSoundSettings(world, R"(<Sound Sound="1" Music="1"/>)");
        world.withSettings().start();
        if (soundLayer)
        {
            auto fake = std::make_unique<cFakeDevice>(audit);
            fake->openResult = deviceOpens;
            // A device that does not open is deleted by the layer at once.
            device = deviceOpens ? fake.get() : nullptr;
            new cSoundManager(std::move(fake));
        }
        timer = std::make_unique<cSteppedTimer>();
        return *new cGameSounds();
    }

    void finish()
    {
        delete cGameSounds::getInstance();
        delete cSoundManager::getInstance();
        device = nullptr;
        timer.reset();
        world.stop();
    }

    cGameSounds& game() { return *cGameSounds::getInstance(); }
    cSoundManager& manager() { return *cSoundManager::getInstance(); }

    // The cues playing now, one entry per source that plays one.
    std::multiset<String> playing()
    {
        std::map<const iSoundBuffer*, String> cues;
        for (const auto& [name, path] : game().getSounds())
            if (auto* sample = dynamic_cast<cSoundSample*>(world.cache().getLoadedResource(path)))
                cues[sample->getBuffer()] = name;
        std::multiset<String> names;
        if (device == nullptr)
            return names;
        // The first source is the music's.
        for (std::size_t i = 1; i < device->sources.size(); ++i)
            if (cFakeSource* source = device->sources[i];
                source != nullptr && source->state == cFakeSource::PLAYING && cues.count(source->buffer) != 0)
                names.insert(cues[source->buffer]);
        return names;
    }

    // How many times sources were started from the beginning with the cue.
    int startsOf(const String& name)
    {
        int starts = 0;
        for (std::size_t i = 1; i < device->sources.size(); ++i)
            if (cFakeSource* source = device->sources[i]; source != nullptr && source->buffer != nullptr)
                if (auto* sample =
                        dynamic_cast<cSoundSample*>(world.cache().getLoadedResource(*game().findSound(name)));
                    sample != nullptr && sample->getBuffer() == source->buffer)
                    starts += source->starts;
        return starts;
    }

    // Every sound reaches its end; the layer frees the sources.
    void endAll()
    {
        for (std::size_t i = 1; i < device->sources.size(); ++i)
            if (device->sources[i] != nullptr)
                device->sources[i]->finish();
        manager().update();
    }

    // One post-process pass after a frame of the given length.
    void pass(Float seconds)
    {
        timer->step = seconds;
        game().process();
    }

    cTestWorld world;
    sFakeAudit audit;
    cFakeDevice* device = nullptr;
    std::unique_ptr<cSteppedTimer> timer;
};

} // namespace

TEST_F(GameSounds, TheTableGivesTheThemeTheDelayTheCycleAndOneFilePerCue)
{
    start(testTable(R"(MainTheme="Sounds/theme.wav extra" matching_deley="0.25" ComboSoundsCycle="4")"));
    EXPECT_EQ(game().getMainTheme(), "Sounds/theme.wav");
    EXPECT_FLOAT_EQ(game().getMatchingDelay(), 0.25f);
    EXPECT_EQ(game().getComboCycle(), 4u);
    EXPECT_EQ(game().getSounds().size(), std::size(cueNames) + 1);
    ASSERT_NE(game().findSound("Click"), nullptr);
    EXPECT_EQ(*game().findSound("Click"), "Sounds/Click.wav");
    // Names are case-sensitive.
    EXPECT_EQ(game().findSound("click"), nullptr);
    finish();

    // Absent attributes keep their defaults; a repeated name keeps its first file.
    std::unique_ptr<cXML> table =
        parse("<GameSounds><A>Sounds/a.wav</A><B>Sounds/b1.wav</B><B>Sounds/b2.wav</B></GameSounds>");
    cGameSounds bare(table.get());
    EXPECT_EQ(bare.getMainTheme(), "");
    EXPECT_EQ(bare.getMatchingDelay(), 0.0f);
    EXPECT_EQ(bare.getComboCycle(), 0u);
    EXPECT_EQ(*bare.findSound("A"), "Sounds/a.wav");
    EXPECT_EQ(*bare.findSound("B"), "Sounds/b1.wav");
}

TEST_F(GameSounds, ADelayedCuePlaysInThePassItsDelayRunsOutIn)
{
    struct sCase
    {
        Float delay;
        Float frame;
        int pass; // the pass, counted from 1, in which it plays
    };
    const sCase cases[] = {
        {0.0f, 1.0f / 60, 1}, // no delay: the pass of the frame that queued it
        {0.3f, 0.15f, 2},     // the frame of the call counts
        {0.3f, 0.25f, 2},     {0.25f, 0.1f, 3}, {0.3f, 0.5f, 1},
    };
    start();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " frames of " << c.frame);
        endAll();
        game().playDelayed("Click", c.delay, cGameSounds::PLAY_ONE_SHOT);
        int played = 0;
        for (int n = 1; n <= 5 && played == 0; ++n)
        {
            pass(c.frame);
            if (playing().count("Click") != 0)
                played = n;
        }
        EXPECT_EQ(played, c.pass);
        EXPECT_TRUE(game().getDelayedSounds().empty());
    }
}

TEST_F(GameSounds, MatchesOfOneColourInOnePassAreHeardOnce)
{
    start();
    for (int i = 0; i < 5; ++i)
        game().playMatching(2);
    game().playMatching(3);
    ASSERT_EQ(game().getDelayedSounds().size(), 6u);
    EXPECT_FLOAT_EQ(game().getDelayedSounds()[0].delay, 0.1f);
    EXPECT_EQ(game().getDelayedSounds()[0].mode, cGameSounds::PLAY_ONCE_A_PASS);
    pass(0.05f);
    EXPECT_TRUE(playing().empty());
    pass(0.05f);
    EXPECT_EQ(playing(), (std::multiset<String>{"Matching2", "Matching3"}));
    EXPECT_TRUE(game().getDelayedSounds().empty());

    // The next pass may play it again, over the one still sounding.
    game().playMatching(2);
    pass(0.1f);
    EXPECT_EQ(playing().count("Matching2"), 2u);
}

TEST_F(GameSounds, TheOnceAPassListIsClearedOnlyByAPassThatFoundCuesQueued)
{
    start();
    EXPECT_TRUE(game().playSoundVariant("Matching2", 0, cGameSounds::PLAY_ONCE_A_PASS));
    EXPECT_FALSE(game().playSoundVariant("Matching2", 0, cGameSounds::PLAY_ONCE_A_PASS));
    // An empty queue leaves the list alone.
    pass(0.1f);
    EXPECT_FALSE(game().playSoundVariant("Matching2", 0, cGameSounds::PLAY_ONCE_A_PASS));
    // A pass with a queued cue (still waiting) clears it.
    game().playDelayed("Click", 10.0f, cGameSounds::PLAY_ONE_SHOT);
    pass(0.1f);
    EXPECT_TRUE(game().playSoundVariant("Matching2", 0, cGameSounds::PLAY_ONCE_A_PASS));
    EXPECT_EQ(playing().count("Matching2"), 2u);
}

TEST_F(GameSounds, AKeptCueIsNotRestartedWhileItPlays)
{
    start();
    EXPECT_TRUE(game().playSoundVariant("BonusBrownExp", 0, cGameSounds::PLAY_KEPT));
    EXPECT_EQ(startsOf("BonusBrownExp"), 1);
    EXPECT_FALSE(game().playSoundVariant("BonusBrownExp", 0, cGameSounds::PLAY_KEPT));
    EXPECT_EQ(startsOf("BonusBrownExp"), 1);
    EXPECT_EQ(playing().count("BonusBrownExp"), 1u);

    // Once it has ended it starts again from its beginning, the same instance on a free source.
    endAll();
    EXPECT_TRUE(playing().empty());
    EXPECT_TRUE(game().playSoundVariant("BonusBrownExp", 0, cGameSounds::PLAY_KEPT));
    EXPECT_EQ(playing().count("BonusBrownExp"), 1u);
    EXPECT_EQ(startsOf("BonusBrownExp"), 2);

    // A delayed kept cue goes the same way.
    game().playDelayed("BonusBrownExp", 0.0f, cGameSounds::PLAY_KEPT);
    pass(0.1f);
    EXPECT_EQ(startsOf("BonusBrownExp"), 2);
}

TEST_F(GameSounds, VariantsComeFromASequenceOfTheirOwnThatTheBoardsDrawsNeverFollow)
{
    start();
    std::set<String> heard;
    for (Int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE(round);
        // Whether the cue draws (it ended) or is refused (it still sounds), the shared sequence is where it was:
        // the sound device's pace must not change what the board draws next.
        Engine::srand(777);
        const Int next = Engine::rand();
        Engine::srand(777);
        game().playElementMove();
        const std::multiset<String> now = playing();
        ASSERT_EQ(now.size(), 1u);
        heard.insert(*now.begin());
        game().playElementMove();
        EXPECT_EQ(playing(), now);
        EXPECT_EQ(Engine::rand(), next);
        endAll();
    }
    EXPECT_EQ(heard, (std::set<String>{"ElementMove1", "ElementMove2", "ElementMove3"}));
}

TEST_F(GameSounds, ComboCuesAreSplitByTheCycle)
{
    struct sCase
    {
        UInt cycle;
        UInt combo;
        std::vector<String> queued;
    };
    const sCase cases[] = {
        {4, 10, {"MatchComboX4", "MatchComboX4", "MatchComboX2"}},
        {4, 8, {"MatchComboX4", "MatchComboX4"}},
        {4, 3, {"MatchComboX3"}},
        {4, 0, {}},
        {0, 7, {"MatchComboX7"}}, // no cycle: every combo number its own cue
        {5, 12, {"MatchComboX5", "MatchComboX5", "MatchComboX2"}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cycle " << c.cycle << " combo " << c.combo);
        std::unique_ptr<cXML> table =
            parse(R"(<GameSounds matching_deley="0.2" ComboSoundsCycle=")" + std::to_string(c.cycle) + R"("/>)");
        cGameSounds sounds(table.get());
        sounds.playComboMatch(c.combo);
        std::vector<String> queued;
        for (const cGameSounds::sDelayedSound& entry : sounds.getDelayedSounds())
        {
            queued.push_back(entry.name);
            EXPECT_FLOAT_EQ(entry.delay, 0.2f);
            EXPECT_EQ(entry.mode, cGameSounds::PLAY_ONE_SHOT);
        }
        EXPECT_EQ(queued, c.queued);
    }

    // All of a combo's cues come due in one pass.
    start(testTable(R"(matching_deley="0.1" ComboSoundsCycle="4")"));
    game().playComboMatch(10);
    pass(0.1f);
    EXPECT_EQ(playing(), (std::multiset<String>{"MatchComboX4", "MatchComboX4", "MatchComboX2"}));
}

TEST_F(GameSounds, TheMainThemeLoopsOnTheMusicSourceUntilStopped)
{
    start();
    game().playMusic();
    cFakeSource& music = *device->sources.at(0);
    EXPECT_EQ(manager().getMusicPath(), "Sounds/theme.wav");
    EXPECT_EQ(music.state, cFakeSource::PLAYING);
    EXPECT_TRUE(music.looping);
    EXPECT_NE(music.buffer, nullptr);
    game().stopMusic();
    EXPECT_EQ(music.state, cFakeSource::STOPPED);
    EXPECT_EQ(music.buffer, nullptr);
    finish();

    // Without "MainTheme" the layer is asked for an empty path: nothing plays.
    start(testTable(R"(matching_deley="0.1")"));
    game().playMusic();
    EXPECT_EQ(manager().getMusicPath(), "");
    EXPECT_NE(device->sources.at(0)->state, cFakeSource::PLAYING);
}

TEST_F(GameSounds, InstancesBelongToTheCaller)
{
    start();
    cSound* loop = game().createSound("Waterfall", true, false);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isLooping());
    EXPECT_FALSE(isSoundPlaying(loop));
    loop->setPaused(true);
    manager().play(loop);
    EXPECT_EQ(playing(), std::multiset<String>{"Waterfall"});

    cSound* comics = game().playComicsMusic(0);
    ASSERT_NE(comics, nullptr);
    EXPECT_FALSE(comics->isLooping());
    EXPECT_EQ(playing(), (std::multiset<String>{"Comics1", "Waterfall"}));

    // Looping sounds stop; the others play on.
    game().stopLoopedSounds();
    manager().update();
    EXPECT_EQ(playing(), std::multiset<String>{"Comics1"});

    // A cue whose file is missing gives no instance; neither does a scene without music.
    EXPECT_EQ(game().createSound("Missing", false, true), nullptr);
    EXPECT_EQ(game().playComicsMusic(4), nullptr);
    releaseSound(loop);
    releaseSound(comics);
}

TEST_F(GameSounds, TheThinCuesPlayTheirNames)
{
    struct sCase
    {
        const char* name;
        std::function<void(cGameSounds&)> call;
        const char* heard;
    };
    const sCase cases[] = {
        {"playItemCantMove", [](cGameSounds& g) { g.playItemCantMove(); }, "ItemCantMove"},
        {"playInformalMoving", [](cGameSounds& g) { g.playInformalMoving(); }, "InformalMoving"},
        {"playLianaDamage", [](cGameSounds& g) { g.playLianaDamage(); }, "LianaDamage"},
        {"playLianaDestroy", [](cGameSounds& g) { g.playLianaDestroy(); }, "LianaDestroy"},
        {"playLevelFinishSunGet", [](cGameSounds& g) { g.playLevelFinishSunGet(2); }, "LevelFinishSunGet2"},
        {"playPiramDown", [](cGameSounds& g) { g.playPiramDown(); }, "PiramDown"},
        {"playPiramDownFinal", [](cGameSounds& g) { g.playPiramDownFinal(); }, "PiramDownFinal"},
        {"playUpgradeOn", [](cGameSounds& g) { g.playUpgradeOn(); }, "UpgradeOn"},
        {"playAchievementGet", [](cGameSounds& g) { g.playAchievementGet(); }, "AchievementGet"},
        {"playElementFalldown", [](cGameSounds& g) { g.playElementFalldown(); }, "ElementFalldown"},
    };
    start();
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        endAll();
        c.call(game());
        const std::multiset<String> heard = playing();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.begin()->rfind(c.heard, 0), 0u) << *heard.begin();
    }
}

TEST_F(GameSounds, UnknownCuesAndAMissingDeviceAreSilent)
{
    struct sCase
    {
        const char* name;
        Bool deviceOpens;
        Bool soundLayer;
        std::vector<String> cues; // asked for by name
    };
    const sCase cases[] = {
        {"unknown names", true, true, {"Nope", "click", "Missing"}},
        {"a device that did not open", false, true, {"Click", "BonusBrownExp", "Comics1"}},
        {"no sound layer", false, false, {"Click", "BonusBrownExp", "Comics1"}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        start(testTable(), c.deviceOpens, c.soundLayer);
        for (const String& cue : c.cues)
        {
            game().playSound(cue);
            EXPECT_FALSE(game().playSoundVariant(cue, 0, cGameSounds::PLAY_KEPT));
            EXPECT_FALSE(game().playSoundVariant(cue, 3, cGameSounds::PLAY_KEPT));
            EXPECT_EQ(game().createSound(cue, false, true), nullptr);
            game().playDelayed(cue, 0.0f, cGameSounds::PLAY_ONE_SHOT);
        }
        pass(0.1f);
        EXPECT_TRUE(playing().empty());
        if (!c.deviceOpens)
        {
            // Not even the music.
            game().playMusic();
            EXPECT_EQ(musicSource, nullptr);
        }
        finish();
    }
}

TEST_F(GameSounds, TheTraceHearsWhatTheGameAskedForWithOrWithoutADevice)
{
    for (const Bool soundLayer : {true, false})
    {
        SCOPED_TRACE(soundLayer);
        start(testTable(), soundLayer, soundLayer);
        world.trace().clear();
        game().playSound("Click");
        game().playMatching(2);
        game().playMatching(2); // once a pass
        game().playDelayed("LianaDamage", 0.2f, cGameSounds::PLAY_ONE_SHOT);
        pass(0.1f);
        pass(0.1f);
        // A started instance is heard; one made paused is not.
        if (cSound* sound = game().createSound("PiramDown", false, true))
            releaseSound(sound);
        if (cSound* sound = game().createSound("UpgradeOn", false, false))
            releaseSound(sound);
        EXPECT_EQ(world.trace().lines(Engine::traceChannel::sound),
                  (std::vector<String>{"Click", "Matching2", "LianaDamage", "PiramDown"}));
        finish();
    }
}

TEST_F(GameSounds, AMissingOrBrokenTableEndsTheStart)
{
    writeSoundSettings(world, R"(<Sound Sound="1"/>)");
    std::filesystem::remove(world.data() / "Sounds" / "GameSounds.xml");
    world.withSettings().start();
    const String failure = failureOf([] { new cGameSounds(); });
    EXPECT_NE(failure.find("gamesounds.xml"), String::npos) << failure;
    EXPECT_EQ(cGameSounds::getInstance(), nullptr);
    world.stop();

    world.writeData("Sounds/GameSounds.xml", "<GameSounds><Click>Sounds/Click.wav</GameSounds>");
    world.start();
    EXPECT_NE(failureOf([] { new cGameSounds(); }), "no failure");
    EXPECT_EQ(cGameSounds::getInstance(), nullptr);
}

namespace
{

// Every cue the game asks for by name.
std::vector<String> gameCues()
{
    std::vector<String> cues;
    const auto numbered = [&](const String& base, int first, int last) {
        for (int n = first; n <= last; ++n)
            cues.push_back(base + std::to_string(n));
    };
    numbered("Matching", 0, 5);
    numbered("MatchComboX", 1, 5);
    cues.push_back("AchievementGet");
    numbered("Comics", 1, 2);
    numbered("ElementMove", 1, 3);
    numbered("ElementFalldown", 1, 3);
    numbered("EnemyAnimanionClick", 1, 3);
    for (const char* name :
         {"BonusBrownExp", "BonusBlueExpReady", "LightningBolt",  "LightningExplode", "BonusRedDragonExplode",
          "BonusGreenMix", "BonusGoldExpReady", "BonusRedDragon", "LevelFinishTheme", "BonusBlueExp",
          "BonusGoldExp",  "UseTimeBonus",      "ItemCantMove",   "LianaDestroy",     "LianaDamage",
          "BreakInformal", "CageUnlock",        "InformalMoving", "MatchingKey",      "BobmExplosion",
          "BreakCrystal",  "StartLevel",        "EndLevel",       "BuildHouse",       "UpgradeEnd",
          "UpgradeError",  "UpgradeClick",      "StarsSpend",     "CoinsSpend",       "ShopElementAppears",
          "PiramDown",     "PiramDownFinal",    "UpgradeOn"})
        cues.push_back(name);
    numbered("LevelFinishSunGet", 1, 3);
    for (const char* name : {"BonusGoldPull1", "BonusGoldPull2", "LightningDraging", "LevelFinishTimeSpend",
                             "Waterfall", "LevelFinishStarsGet", "LevelFinishScoresGet", "StarsGet"})
        cues.push_back(name);
    // The enemy speaks only in its reaction to a finished building (animation 1): a voice it holds keeps it on its
    // plain idle, so its idle, idle variants and touch stay silent.
    cues.push_back("EnemyAnimation2");
    return cues;
}

// The samples of a 16-bit mono file, -1..1.
std::vector<double> samplesOf(const sWavData& wav)
{
    std::vector<double> samples;
    for (UInt i = 0; i + 1 < wav.size; i += 2)
        samples.push_back(static_cast<std::int16_t>(wav.data[i] | (wav.data[i + 1] << 8)) / 32768.0);
    return samples;
}

// How far the step from the last sample to the first stands out: beyond twice the larger of the steps on either
// side of it, and beyond all but the largest thousandth of the steps inside the sound. A click stands out from both;
// a seamless seam from neither (a steep wave edge is steep on both sides, noise steps anywhere).
double seamExcess(const std::vector<double>& samples)
{
    const std::size_t n = samples.size();
    std::vector<double> steps;
    for (std::size_t i = 1; i < n; ++i)
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const double common = steps[steps.size() * 999 / 1000];
    const double seam = std::abs(samples[0] - samples[n - 1]);
    const double neighbours = std::max(std::abs(samples[n - 1] - samples[n - 2]), std::abs(samples[1] - samples[0]));
    return seam - std::max(2 * neighbours, common);
}

} // namespace

// The shipped table over the sounds the build synthesised.
TEST(ShippedSounds, EveryCueOfTheGameIsASynthesisedWav)
{
    cTestWorld world;
    std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Sounds", world.data() / "Sounds",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    world.withFiles().start();
    {
        cGameSounds sounds;
        const std::vector<String> cues = gameCues();
        ASSERT_EQ(cues.size(), 68u);
        EXPECT_EQ(sounds.getSounds().size(), cues.size());
        EXPECT_FLOAT_EQ(sounds.getMatchingDelay(), 0.1f);
        EXPECT_EQ(sounds.getComboCycle(), 5u);
        const std::set<String> loops = {"BonusGoldPull1",       "BonusGoldPull2", "LightningDraging",
                                        "LevelFinishTimeSpend", "Waterfall",      "MainTheme"};
        // The cues heard on every move stay short.
        const std::set<String> quick = {"Matching0",    "Matching5",        "ElementMove1", "ElementMove2",
                                        "ElementMove3", "ElementFalldown1", "ItemCantMove", "UpgradeClick"};
        std::vector<String> named = cues;
        named.push_back("MainTheme");
        std::map<String, String> bytes;
        for (const String& cue : named)
        {
            SCOPED_TRACE(cue);
            const String* path = cue == "MainTheme" ? &sounds.getMainTheme() : sounds.findSound(cue);
            ASSERT_NE(path, nullptr);
            sWavData wav;
            ASSERT_TRUE(loadWav(*path, wav));
            EXPECT_EQ(wav.channels, 1u);
            EXPECT_EQ(wav.bits, 16u);
            EXPECT_EQ(wav.frequency, 22050u);
            const std::vector<double> samples = samplesOf(wav);
            ASSERT_GT(samples.size(), 100u);
            bytes[cue] = String(reinterpret_cast<const char*>(wav.data.get()), wav.size);
            double loudest = 0;
            for (double sample : samples)
                loudest = std::max(loudest, std::abs(sample));
            // Peaks at least 3 dB under full scale, and something to hear.
            EXPECT_LE(loudest, 0.7080);
            EXPECT_GE(loudest, 0.1);
            const double seconds = static_cast<double>(samples.size()) / wav.frequency;
            if (quick.count(cue) != 0)
            {
                EXPECT_LT(seconds, 0.4);
            }
            if (loops.count(cue) != 0)
            {
                // The last sample runs into the first as any neighbour into the next.
                EXPECT_LE(seamExcess(samples), 1e-3);
            }
            else
            {
                // Starts and ends in silence: no click.
                EXPECT_LE(std::abs(samples.front()), 0.001);
                EXPECT_LE(std::abs(samples.back()), 0.001);
            }
            if (cue == "MainTheme")
            {
                EXPECT_NEAR(seconds, 19.2, 0.01);
            }
        }
        // Variants are different sounds.
        for (const char* base : {"ElementMove", "ElementFalldown", "EnemyAnimanionClick"})
            for (int k = 1; k <= 3; ++k)
                EXPECT_NE(bytes[base + std::to_string(k)], bytes[base + std::to_string(k % 3 + 1)]) << base << k;
    }
}
