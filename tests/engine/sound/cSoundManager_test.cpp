#include "engine/sound/cSoundManager.h"

#include "engine/core/SysUtils.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/core/cLogManager.h"
#include "engine/sound/cSoundSample.h"
#include "engine/sound/musicPlayer.h"
#include "engine/sound/soundDevice.h"
#include "engine/text/conversions.h"
#include "tests/engine/sound/SoundFakes.h"

#include <gtest/gtest.h>

namespace
{

constexpr int poolSize = 32;

class SoundManager : public testing::Test
{
protected:
    void SetUp() override
    {
        world.writeData("Sounds/click.wav", wav::file(1, 11025, 8, wav::bytes(40)));
        world.writeData("Sounds/loop.wav", wav::file(2, 22050, 16, wav::bytes(80, 2)));
        world.writeData("Music/one.wav", wav::file(2, 44100, 16, wav::bytes(400, 3)));
        world.writeData("Music/two.wav", wav::file(1, 22050, 8, wav::bytes(300, 4)));
        world.writeData("Music/bad.wav", "RIFF....WAVE");
    }
    void TearDown() override
    {
        releaseSamples();
        delete cSoundManager::getInstance();
        world.stop();
    }

    // Starts the stores with the given "Sound" settings element and a manager over a fake device.
    cSoundManager& start(const String& soundElement = R"(<Sound Sound="1" Music="1"/>)")
    {
        writeSoundSettings(world, soundElement);
        world.withSettings().start();
        auto fake = std::make_unique<cFakeDevice>(audit);
        configure(*fake);
        device = fake.get();
        return *new cSoundManager(std::move(fake));
    }

    // A manager whose output opens in the background over a gated device, once the world has started: gated is the
    // device, which opens or fails as asked once the test lets it through.
    cSoundManager* openingInBackground(cGatedDevice*& gated, Bool opens = true)
    {
        auto fake = std::make_unique<cGatedDevice>(audit);
        fake->openResult = opens;
        gated = fake.get();
        return new cSoundManager(std::move(fake), cSoundManager::eOpening::inBackground);
    }

    void finish()
    {
        releaseSamples();
        delete cSoundManager::getInstance();
        device = nullptr;
        world.stop();
    }

    cSoundSample* sample(const String& path)
    {
        samples.push_back(world.cache().getSound(path));
        return samples.back();
    }
    void releaseSamples()
    {
        for (cSoundSample* s : samples)
            s->release();
        samples.clear();
    }

    cSoundManager& manager() { return *cSoundManager::getInstance(); }
    // The device makes the music source first, then the pool in slot order.
    cFakeSource& music() { return *device->sources.at(0); }
    cFakeSource& slot(int index) { return *device->sources.at(index + 1); }
    cFakeBuffer& bufferOf(cSoundSample* s) { return *dynamic_cast<cFakeBuffer*>(s->getBuffer()); }

    std::function<void(cFakeDevice&)> configure = [](cFakeDevice&) {};
    cTestWorld world;
    sFakeAudit audit;
    cFakeDevice* device = nullptr;
    std::vector<cSoundSample*> samples;
};

Float readSetting(cSettings& settings, const String& name)
{
    Float value = -100.0f;
    settings.getPropertyT("Sound", name, value);
    return value;
}

} // namespace

TEST_F(SoundManager, StartUpMakesTheMusicSourceAndThePool)
{
    cSoundManager& sound = start();
    EXPECT_TRUE(sound.isInitialized());
    EXPECT_EQ(soundDevice, device);
    EXPECT_EQ(audit.opens, 1);
    ASSERT_EQ(device->sources.size(), static_cast<std::size_t>(poolSize + 1));
    EXPECT_EQ(musicSource, &music());
    EXPECT_TRUE(music().looping);
    EXPECT_NE(musicBuffer, nullptr);
}

TEST_F(SoundManager, VolumesComeFromTheSettings)
{
    struct Case
    {
        const char* element;
        Float sound, music;
    };
    const Case cases[] = {
        {R"(<Sound Sound="0.5"/>)", 0.5f, 0.5f}, // no music value: the music follows the sound volume
        {R"(<Sound Sound="2.0"/>)", 1.0f, 1.0f}, // cut to 1
        {R"(<Sound Sound="0.25" Music="0.75"/>)", 0.25f, 0.75f},
        {R"(<Sound Sound="-1" Music="-0.5"/>)", 0.0f, 0.0f}, // a negative gain is not a volume
        {R"(<Other/>)", 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        start(c.element);
        EXPECT_FLOAT_EQ(manager().getSoundVolume(), c.sound);
        EXPECT_FLOAT_EQ(music().gain, c.music);
        EXPECT_FLOAT_EQ(getMusicVolume(), c.music);
        finish();
    }
}

TEST_F(SoundManager, ShutDownSavesTheVolumesAndClosesEverything)
{
    cSoundManager& sound = start(R"(<Sound Sound="0.5" Music="0.25"/>)");
    sound.setSoundVolume(0.75f);
    setMusicVolume(0.5f);
    sound.playOnce(sample("Sounds/click.wav"));
    cSoundSample* click = samples.back();
    ASSERT_EQ(click->getRefCount(), 2);

    delete &sound;
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Sound"), 0.75f);
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Music"), 0.5f);
    EXPECT_EQ(audit.sourcesDeleted, audit.sourcesMade);
    EXPECT_EQ(audit.closes, 1);
    EXPECT_EQ(soundDevice, nullptr);
    EXPECT_EQ(musicSource, nullptr);
    EXPECT_EQ(musicBuffer, nullptr);
    EXPECT_EQ(click->getRefCount(), 1); // the one-shot was destroyed
}

// The engine is not taken down after a fatal report, so the report closes the device itself: the mixer stops and
// nothing is left open when the process ends. The manager's own shut-down later finds nothing to do.
TEST_F(SoundManager, AFatalReportClosesTheDevice)
{
    cSoundManager& sound = start();
    sound.playMusic("Music/one.wav");
    sound.playOnce(sample("Sounds/click.wav"));

    showFatalError("broken");
    EXPECT_EQ(world.windows().messageBoxes.size(), 1u);
    EXPECT_EQ(audit.closes, 1);
    EXPECT_EQ(audit.sourcesDeleted, audit.sourcesMade);
    EXPECT_EQ(soundDevice, nullptr);
    EXPECT_FALSE(sound.isInitialized());

    delete &sound;
    EXPECT_EQ(audit.closes, 1);
}

// Without a music source the layer goes on, and the music volume read at start-up is what is saved.
TEST_F(SoundManager, WithoutAMusicSourceTheMusicVolumeIsKept)
{
    configure = [](cFakeDevice& fake) { fake.failingSource = 0; };
    cSoundManager& sound = start(R"(<Sound Sound="0.5" Music="0.25"/>)");
    EXPECT_TRUE(sound.isInitialized());
    EXPECT_EQ(musicSource, nullptr);
    EXPECT_NO_THROW(sound.playMusic("Music/one.wav"));
    sound.pauseAllWithMusic(true);
    sound.pauseAllWithMusic(false);
    EXPECT_FLOAT_EQ(getMusicVolume(), 0.25f);
    delete &sound;
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Music"), 0.25f);
}

TEST_F(SoundManager, WithoutADeviceEverythingIsSilent)
{
    configure = [](cFakeDevice& fake) { fake.openResult = false; };
    // The log opens afresh in this test's folder.
    cLogManager::get().closeAll();
    cSoundManager& sound = start(R"(<Sound Sound="0.5" Music="0.25"/>)");
    EXPECT_FALSE(sound.isInitialized());
    EXPECT_EQ(soundDevice, nullptr);
    EXPECT_EQ(musicSource, nullptr);
    EXPECT_EQ(audit.sourcesMade, 0);

    cSoundSample* click = sample("Sounds/click.wav");
    EXPECT_EQ(click->getBuffer(), nullptr);
    EXPECT_EQ(sound.newSound(click, false, true), nullptr);
    EXPECT_EQ(createSound(click, false), nullptr);
    EXPECT_NO_THROW(sound.playOnce(click));
    EXPECT_NO_THROW(sound.playOnce("Sounds/missing.wav"));
    EXPECT_NO_THROW(sound.playMusic("Music/one.wav"));
    EXPECT_EQ(sound.getMusicPath(), "");
    sound.pauseAllWithMusic(true);
    sound.stopLoops();
    EXPECT_EQ(click->getRefCount(), 1);

    delete &sound;
    // One line tells why the game is silent.
    String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
    const String line = "]\tSound is off: no device in this test.\r\n";
    EXPECT_NE(log.find(line), String::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    // Nothing was read, so nothing is written back.
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Sound"), 0.5f);
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Music"), 0.25f);
}

// Samples made while the output opens in the background read their files at once and do not wait for it; their
// buffers are made once it is open (or never, when it does not open). A sample deleted meanwhile is forgotten.
TEST_F(SoundManager, SamplesMadeWhileTheOutputOpensGetTheirBuffersOnceItIsOpen)
{
    struct Case
    {
        Bool opens;
        // Whether the play path (the sample's buffer) or the frame's poll settles the open.
        Bool settledByTheSample;
    };
    for (Case c : {Case{true, true}, Case{true, false}, Case{false, false}})
    {
        SCOPED_TRACE(testing::Message() << "opens " << c.opens << ", settled by the sample " << c.settledByTheSample);
        audit = {};
        writeSoundSettings(world, R"(<Sound Sound="1" Music="1"/>)");
        world.withSettings().start();
        cGatedDevice* gated = nullptr;
        auto* sound = openingInBackground(gated, c.opens);

        cSoundSample* click = sample("Sounds/click.wav");
        cSoundSample* missing = sample("Sounds/missing.wav");
        cSoundSample* dropped = world.cache().getSound("Sounds/loop.wav");
        dropped->release();
        world.cache().freeReleasedResources();
        EXPECT_FALSE(gated->passed) << "a sample waited for the output";
        EXPECT_FALSE(sound->isReady());
        EXPECT_EQ(audit.buffersMade, 0);

        gated->release();
        if (c.settledByTheSample)
            EXPECT_NE(click->getBuffer(), nullptr);
        else
            sound->waitForDevice();
        EXPECT_EQ(sound->isInitialized(), c.opens);
        EXPECT_EQ(missing->getBuffer(), nullptr);
        if (c.opens)
        {
            // The sample deleted while the output opened never gets a buffer. (An output that does not open is
            // deleted with its fake, and makes no buffer at all.)
            for (cFakeBuffer* buffer : gated->buffers)
                EXPECT_NE(std::string(buffer->bytes.begin(), buffer->bytes.end()), wav::bytes(80, 2));
            cFakeBuffer& buffer = bufferOf(click);
            EXPECT_EQ(buffer.frequency, 11025u);
            EXPECT_EQ(buffer.bits, 8u);
            EXPECT_EQ(buffer.channels, 1u);
            EXPECT_EQ(std::string(buffer.bytes.begin(), buffer.bytes.end()), wav::bytes(40));
            // It plays.
            cSound* played = sound->newSound(click, false, true);
            ASSERT_NE(played, nullptr);
            EXPECT_TRUE(sound->isBound(played));
            sound->stop(played);
            releaseSound(played);
        }
        else
        {
            EXPECT_EQ(click->getBuffer(), nullptr);
            EXPECT_EQ(audit.buffersMade, 0);
        }
        finish();
    }
}

TEST_F(SoundManager, PlayBindsToTheFirstFreeSource)
{
    cSoundManager& sound = start(R"(<Sound Sound="0.5"/>)");
    cSoundSample* loop = sample("Sounds/loop.wav");
    cSound* first = sound.newSound(sample("Sounds/click.wav"), false, false);
    cSound* second = createSound(loop, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(loop->getRefCount(), 2);
    EXPECT_FALSE(isSoundPlaying(first));

    second->setVolume(0.5f);
    second->setPitch(1.5f);
    ASSERT_TRUE(sound.play(first));
    ASSERT_TRUE(sound.play(second));
    EXPECT_TRUE(isSoundPlaying(first));
    EXPECT_EQ(slot(0).buffer, first->getSample()->getBuffer());
    EXPECT_FALSE(slot(0).looping);
    EXPECT_FLOAT_EQ(slot(0).gain, 0.5f);
    EXPECT_EQ(slot(1).buffer, loop->getBuffer());
    EXPECT_TRUE(slot(1).looping);
    EXPECT_FLOAT_EQ(slot(1).gain, 0.25f);
    EXPECT_FLOAT_EQ(slot(1).pitch, 1.5f);
    EXPECT_EQ(slot(1).state, cFakeSource::PLAYING);

    // Playing a bound sound again plays its own source again and takes no second slot.
    ASSERT_TRUE(sound.play(second));
    EXPECT_EQ(slot(1).plays, 2);
    EXPECT_EQ(slot(2).plays, 0);

    // Releasing frees the slot for the next sound and gives back the sample reference.
    releaseSound(first);
    EXPECT_EQ(slot(0).buffer, nullptr);
    EXPECT_EQ(slot(0).state, cFakeSource::STOPPED);
    cSound* third = sound.newSound(loop, false, true);
    EXPECT_EQ(slot(0).buffer, loop->getBuffer());
    EXPECT_EQ(loop->getRefCount(), 3);
    releaseSound(second);
    releaseSound(third);
    EXPECT_EQ(loop->getRefCount(), 1);
}

TEST_F(SoundManager, AFullPoolRefusesTheNextSound)
{
    cSoundManager& sound = start();
    cSoundSample* click = sample("Sounds/click.wav");
    std::vector<cSound*> playing;
    for (int i = 0; i < poolSize; ++i)
    {
        playing.push_back(createSound(click, false));
        ASSERT_TRUE(sound.play(playing.back()));
    }
    cSound* extra = createSound(click, false);
    EXPECT_FALSE(sound.play(extra));
    EXPECT_FALSE(isSoundPlaying(extra));

    // A one-shot that finds no source is dropped at once.
    Int references = click->getRefCount();
    sound.playOnce(click);
    EXPECT_EQ(click->getRefCount(), references);

    releaseSound(extra);
    for (cSound* s : playing)
        releaseSound(s);
}

TEST_F(SoundManager, ASmallerPoolWhenSourcesRunOut)
{
    configure = [](cFakeDevice& fake) { fake.sourceLimit = 1 + 3; };
    cSoundManager& sound = start();
    ASSERT_TRUE(sound.isInitialized());
    cSoundSample* click = sample("Sounds/click.wav");
    std::vector<cSound*> made;
    int played = 0;
    for (int i = 0; i < 4; ++i)
    {
        made.push_back(createSound(click, false));
        played += sound.play(made.back()) ? 1 : 0;
    }
    EXPECT_EQ(played, 3);
    for (cSound* s : made)
        releaseSound(s);
}

TEST_F(SoundManager, UpdateFreesEndedSoundsAndAppliesTheVolume)
{
    cSoundManager& sound = start();
    cSound* a = sound.newSound(sample("Sounds/click.wav"), false, true);
    cSound* b = sound.newSound(sample("Sounds/loop.wav"), true, true);
    sound.pause(b);

    slot(0).finish();
    EXPECT_TRUE(isSoundPlaying(a));
    sound.setSoundVolume(0.5f);
    b->setVolume(0.5f);
    b->setPitch(0.75f);
    sound.update();
    EXPECT_FALSE(isSoundPlaying(a));
    EXPECT_EQ(slot(0).buffer, nullptr);
    // A paused sound keeps its source and follows the volumes within a frame.
    EXPECT_TRUE(isSoundPlaying(b));
    EXPECT_FLOAT_EQ(slot(1).gain, 0.25f);
    EXPECT_FLOAT_EQ(slot(1).pitch, 0.75f);

    // The ended sound plays again on the first free source.
    EXPECT_TRUE(sound.play(a));
    EXPECT_EQ(slot(0).state, cFakeSource::PLAYING);
    releaseSound(a);
    releaseSound(b);
}

TEST_F(SoundManager, OneShotsEndInTheFirstUpdateAfterTheirEnd)
{
    cSoundManager& sound = start();
    cSoundSample* click = sample("Sounds/click.wav");
    cSoundSample* loop = sample("Sounds/loop.wav");
    sound.playOnce(click);
    sound.playOnce(loop);
    sound.playOnce("sounds/CLICK.wav");
    EXPECT_EQ(click->getRefCount(), 3);
    EXPECT_EQ(loop->getRefCount(), 2);
    EXPECT_FALSE(slot(1).looping);

    sound.update();
    EXPECT_EQ(click->getRefCount(), 3);

    // The first one-shot ends; the last takes its place in the list and is looked at in the same walk.
    slot(0).finish();
    slot(2).finish();
    sound.update();
    EXPECT_EQ(click->getRefCount(), 1);
    EXPECT_EQ(loop->getRefCount(), 2);

    slot(1).finish();
    sound.update();
    EXPECT_EQ(loop->getRefCount(), 1);
}

TEST_F(SoundManager, PauseAllAndTheOwnersPause)
{
    cSoundManager& sound = start();
    cSound* a = sound.newSound(sample("Sounds/click.wav"), false, true);
    cSound* ownerPaused = sound.newSound(sample("Sounds/loop.wav"), true, true);
    cSound* pausedDuring = sound.newSound(sample("Sounds/loop.wav"), true, true);
    sound.playMusic("Music/one.wav");
    pauseSound(ownerPaused);
    EXPECT_TRUE(ownerPaused->isPaused());
    EXPECT_EQ(slot(1).state, cFakeSource::PAUSED);

    sound.pauseAllWithMusic(true);
    sound.pauseAllWithMusic(true);
    EXPECT_EQ(slot(0).state, cFakeSource::PAUSED);
    EXPECT_EQ(slot(2).state, cFakeSource::PAUSED);
    EXPECT_EQ(music().state, cFakeSource::PAUSED);
    pauseSound(pausedDuring);

    // While everything is paused, nothing is freed and no volume is applied.
    int gainSets = slot(0).gainSets;
    slot(0).finish();
    sound.update();
    EXPECT_TRUE(isSoundPlaying(a));
    EXPECT_EQ(slot(0).gainSets, gainSets);

    sound.pauseAllWithMusic(false);
    EXPECT_EQ(slot(0).state, cFakeSource::PLAYING);
    EXPECT_EQ(slot(1).state, cFakeSource::PAUSED);
    EXPECT_EQ(slot(2).state, cFakeSource::PAUSED);
    EXPECT_EQ(music().state, cFakeSource::PLAYING);

    resumeSound(ownerPaused);
    EXPECT_FALSE(ownerPaused->isPaused());
    EXPECT_EQ(slot(1).state, cFakeSource::PLAYING);
    EXPECT_EQ(slot(1).starts, 1); // resumed, not started over

    for (cSound* s : {a, ownerPaused, pausedDuring})
        releaseSound(s);
}

TEST_F(SoundManager, StopLoopsStopsOnlyLoopingSounds)
{
    cSoundManager& sound = start();
    cSound* once = sound.newSound(sample("Sounds/click.wav"), false, true);
    cSound* looping = sound.newSound(sample("Sounds/loop.wav"), true, true);
    sound.stopLoops();
    EXPECT_EQ(slot(0).state, cFakeSource::PLAYING);
    EXPECT_EQ(slot(1).state, cFakeSource::STOPPED);
    EXPECT_EQ(slot(1).buffer, nullptr);
    // The slot is freed by the next update, not by stopLoops.
    EXPECT_TRUE(isSoundPlaying(looping));
    sound.update();
    EXPECT_FALSE(isSoundPlaying(looping));
    EXPECT_TRUE(isSoundPlaying(once));
    releaseSound(once);
    releaseSound(looping);
}

TEST_F(SoundManager, MusicIsReplacedAndLooped)
{
    cSoundManager& sound = start(R"(<Sound Sound="1" Music="0.5"/>)");
    auto& buffer = *dynamic_cast<cFakeBuffer*>(musicBuffer);
    sound.playMusic("Music/one.wav");
    EXPECT_EQ(sound.getMusicPath(), "Music/one.wav");
    EXPECT_EQ(music().buffer, musicBuffer);
    EXPECT_EQ(music().state, cFakeSource::PLAYING);
    EXPECT_TRUE(music().looping);
    EXPECT_EQ(buffer.channels, 2u);
    EXPECT_EQ(buffer.bytes.size(), 400u);

    sound.playMusic("Music/two.wav");
    EXPECT_EQ(music().stops, 1);
    EXPECT_EQ(music().starts, 2); // from its start
    EXPECT_EQ(buffer.creates, 2);
    EXPECT_EQ(buffer.frequency, 22050u);
    EXPECT_EQ(buffer.bits, 8u);
    EXPECT_EQ(std::string(buffer.bytes.begin(), buffer.bytes.end()), wav::bytes(300, 4));
    EXPECT_FLOAT_EQ(music().gain, 0.5f);

    // A missing or unreadable file leaves the music stopped, silently.
    for (const char* path : {"Music/missing.wav", "Music/bad.wav"})
    {
        SCOPED_TRACE(path);
        sound.playMusic("Music/one.wav");
        EXPECT_NO_THROW(sound.playMusic(path));
        EXPECT_EQ(music().state, cFakeSource::STOPPED);
        EXPECT_EQ(music().buffer, nullptr);
    }

    // With the music switch off the path is kept and nothing plays.
    sound.setMusicOn(false);
    sound.playMusic("Music/two.wav");
    EXPECT_EQ(sound.getMusicPath(), "Music/two.wav");
    EXPECT_EQ(music().state, cFakeSource::STOPPED);

    sound.setMusicOn(true);
    sound.playMusic("Music/two.wav");
    stopMusic();
    EXPECT_EQ(music().state, cFakeSource::STOPPED);
    EXPECT_EQ(music().buffer, nullptr);
}

// The output opens beside the first frames: a frame polls it and never waits for it, so frames run while the open
// is held.
TEST_F(SoundManager, FramesRunWhileTheOutputOpens)
{
    writeSoundSettings(world, R"(<Sound Sound="1" Music="1"/>)");
    world.withSettings().withFrames().start();
    cGatedDevice* gated = nullptr;
    auto* sound = openingInBackground(gated);

    world.runFrames(3);
    EXPECT_FALSE(gated->passed) << "a frame waited for the output";
    EXPECT_TRUE(sound->isOpening());
    EXPECT_EQ(soundDevice, nullptr);

    gated->release();
    EXPECT_TRUE(sound->isInitialized());
    cSound* played = sound->newSound(sample("Sounds/click.wav"), false, true);
    ASSERT_NE(played, nullptr);
    // Once open, the frame runs the manager's update: an ended sound leaves its source.
    gated->sources.at(1)->finish();
    world.runFrames(1);
    EXPECT_FALSE(sound->isBound(played));
    releaseSound(played);
}

// A pause of everything and the music asked for while the output opens are not lost: they take effect once it is
// open. An output that does not open leaves the game silent and forgets them.
TEST_F(SoundManager, WhatIsAskedWhileTheOutputOpensIsKept)
{
    struct Case
    {
        const char* what;
        Bool opens;
        std::vector<Bool> pauses; // the window's activation changes while the output opens
        const char* music;        // asked for while it opens, or null
        cFakeSource::eState musicState;
    };
    const Case cases[] = {
        {"music, paused", true, {true}, "Music/one.wav", cFakeSource::PAUSED},
        {"music, paused and resumed", true, {true, false}, "Music/one.wav", cFakeSource::PLAYING},
        {"music alone", true, {}, "Music/two.wav", cFakeSource::PLAYING},
        {"no music, paused", true, {true}, nullptr, cFakeSource::INITIAL},
        {"an output that does not open", false, {true}, "Music/one.wav", cFakeSource::INITIAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        audit = {};
        // The log opens afresh in this case's folder.
        cLogManager::get().closeAll();
        writeSoundSettings(world, R"(<Sound Sound="0.5" Music="0.25"/>)");
        world.withSettings().start();
        cGatedDevice* gated = nullptr;
        auto* sound = openingInBackground(gated, c.opens);

        sound->setSoundVolume(0.75f);
        for (Bool pause : c.pauses)
            sound->pauseAllWithMusic(pause);
        if (c.music != nullptr)
            sound->playMusic(c.music);
        EXPECT_FALSE(gated->passed) << "a request waited for the output";
        EXPECT_EQ(sound->getMusicPath(), c.music != nullptr ? c.music : "");

        gated->release();
        sound->waitForDevice();
        EXPECT_EQ(sound->isInitialized(), c.opens);
        if (c.opens)
        {
            EXPECT_EQ(soundDevice, gated);
            cFakeSource& musicSource = *gated->sources.at(0);
            EXPECT_EQ(musicSource.state, c.musicState);
            EXPECT_EQ(musicSource.starts, c.music != nullptr ? 1 : 0);
            if (c.music != nullptr)
            {
                auto& buffer = *dynamic_cast<cFakeBuffer*>(musicBuffer);
                EXPECT_EQ(buffer.frequency, String(c.music) == "Music/one.wav" ? 44100u : 22050u);
            }
            // A sound started while everything is paused is not touched by the update until the resume.
            const Bool paused = !c.pauses.empty() && c.pauses.back();
            cSound* played = sound->newSound(sample("Sounds/click.wav"), false, true);
            ASSERT_NE(played, nullptr);
            gated->sources.at(1)->finish();
            sound->update();
            EXPECT_EQ(sound->isBound(played), paused);
            sound->stop(played);
            releaseSound(played);
        }
        else
        {
            // Silent: no device, no music source, the music forgotten, nothing made; the log says why.
            EXPECT_EQ(soundDevice, nullptr);
            EXPECT_EQ(musicSource, nullptr);
            EXPECT_EQ(sound->getMusicPath(), "");
            EXPECT_EQ(audit.sourcesMade, 0);
            EXPECT_EQ(sound->newSound(sample("Sounds/click.wav"), false, true), nullptr);
            EXPECT_NO_THROW(sound->pauseAllWithMusic(false));
            EXPECT_NO_THROW(sound->update());
            String log = cTestWorld::readFile(toString(cLogManager::get().getLog(u"syslog", false)->getPath()));
            EXPECT_NE(log.find("]\tSound is off: no device in this test.\r\n"), String::npos) << log;
        }
        finish();
        // Volumes are written back only by an output that opened.
        world.withSettings().start();
        EXPECT_FLOAT_EQ(readSetting(world.settings(), "Sound"), c.opens ? 0.75f : 0.5f);
        EXPECT_FLOAT_EQ(readSetting(world.settings(), "Music"), 0.25f);
        world.stop();
    }
}

// The theme asked for while the output opens starts the moment the output is open: it does not wait for the main
// thread to come back to the sound layer (the first frames may be long on a busy machine). A request for the music
// after that start takes the open output back at once, so it does not wait for a frame either; the switch, a mere
// flag, is set right once the output is taken back.
TEST_F(SoundManager, TheThemeAskedWhileTheOutputOpensStartsAsItOpens)
{
    struct Case
    {
        const char* what;
        std::function<void(cSoundManager&)> afterTheStart; // the output not yet taken back
        Bool atOnce;                                       // the request takes the output back
        cFakeSource::eState state;
        int starts;
        UInt frequency; // of the music buffer: Music/one.wav 44100, Music/two.wav 22050
    };
    const Case cases[] = {
        {"nothing more", [](cSoundManager&) {}, false, cFakeSource::PLAYING, 1, 44100u},
        {"another theme", [](cSoundManager& s) { s.playMusic("Music/two.wav"); }, true, cFakeSource::PLAYING, 2,
         22050u},
        {"everything paused", [](cSoundManager& s) { s.pauseAllWithMusic(true); }, true, cFakeSource::PAUSED, 1,
         44100u},
        {"the music switched off", [](cSoundManager& s) { s.setMusicOn(false); }, false, cFakeSource::STOPPED, 1,
         44100u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        audit = {};
        writeSoundSettings(world, R"(<Sound Sound="1" Music="0.25"/>)");
        world.withSettings().start();
        cGatedDevice* gated = nullptr;
        auto* sound = openingInBackground(gated);
        sound->playMusic("Music/one.wav");
        EXPECT_FALSE(gated->passed) << "the theme waited for the output";

        gated->release();
        ASSERT_TRUE(gated->waitForPlay()) << "the theme waited for the main thread";
        c.afterTheStart(*sound);
        if (!c.atOnce)
            sound->waitForDevice();
        ASSERT_EQ(soundDevice, gated) << "the output was not taken back";
        cFakeSource& theme = *gated->sources.at(0);
        EXPECT_EQ(musicSource, &theme);
        EXPECT_EQ(theme.state, c.state);
        EXPECT_EQ(theme.starts, c.starts);
        EXPECT_TRUE(theme.looping);
        EXPECT_FLOAT_EQ(theme.gain, 0.25f);
        EXPECT_EQ(dynamic_cast<cFakeBuffer&>(*musicBuffer).frequency, c.frequency);
        finish();
    }
}

// The program may end while the output is still opening: the release waits for the open, then saves the volumes
// set meanwhile and closes what was opened.
TEST_F(SoundManager, AReleaseWhileTheOutputOpensWaitsForItAndSavesTheVolumes)
{
    writeSoundSettings(world, R"(<Sound Sound="0.5" Music="0.25"/>)");
    world.withSettings().start();
    cGatedDevice* gated = nullptr;
    auto* sound = openingInBackground(gated);
    sound->setSoundVolume(0.75f);
    setMusicVolume(0.5f);
    sound->playMusic("Music/one.wav");
    EXPECT_FALSE(gated->passed);

    gated->release();
    delete sound;
    EXPECT_EQ(audit.opens, 1);
    EXPECT_EQ(audit.closes, 1);
    EXPECT_GT(audit.sourcesMade, 0);
    EXPECT_EQ(audit.sourcesDeleted, audit.sourcesMade);
    EXPECT_EQ(audit.buffersDeleted, audit.buffersMade);
    EXPECT_EQ(soundDevice, nullptr);
    EXPECT_EQ(musicSource, nullptr);
    EXPECT_EQ(musicBuffer, nullptr);
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Sound"), 0.75f);
    EXPECT_FLOAT_EQ(readSetting(world.settings(), "Music"), 0.5f);
}

// The window losing the focus pauses the sound and the music, except while a screen loads: the loading screen's
// music goes on.
TEST_F(SoundManager, ADeactivationWhileLoadingLeavesTheSoundPlaying)
{
    for (Bool loading : {false, true})
    {
        SCOPED_TRACE(loading ? "loading" : "not loading");
        writeSoundSettings(world, R"(<Sound Sound="1" Music="1"/>)");
        world.withSettings().withFrames().start();
        auto fake = std::make_unique<cFakeDevice>(audit);
        device = fake.get();
        auto* sound = new cSoundManager(std::move(fake));
        sound->playMusic("Music/one.wav");
        cSound* played = sound->newSound(sample("Sounds/loop.wav"), true, true);
        ASSERT_NE(played, nullptr);
        world.logic().loading = loading;

        Platform::sMessage deactivate;
        deactivate.type = Platform::eMessage::Activate;
        deactivate.value = 0;
        windowProcedure(deactivate);
        const auto expected = loading ? cFakeSource::PLAYING : cFakeSource::PAUSED;
        EXPECT_EQ(music().state, expected);
        EXPECT_EQ(slot(0).state, expected);
        EXPECT_TRUE(world.logic().isPaused());

        world.logic().loading = false;
        sound->stop(played);
        releaseSound(played);
        finish();
    }
}
