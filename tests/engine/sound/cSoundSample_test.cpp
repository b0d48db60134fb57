/*
 * Checks sound samples loaded through the world's resource cache, and the buffer format helper
 * beside them. The fixture writes the sample files, starts the world with settings and points the
 * global soundDevice at a fake device. A sample asks that device for a buffer and uploads its file
 * into it. The fake records every buffer made and deleted in the shared audit. The tests cover
 * one-buffer loads, failures that leave a cached sample silent, loading without a device, deletion
 * through freeReleasedResources, refusing a path that holds another kind of resource, and the
 * mapping of channels and bits to OpenAL formats.
 */
#include "engine/sound/cSoundSample.h"

#include "engine/core/cString.h"
#include "engine/sound/cALBuffer.h"
#include "engine/sound/soundDevice.h"
#include "tests/engine/sound/SoundFakes.h"

#include <AL/al.h>
#include <gtest/gtest.h>

namespace
{

class SoundSample : public testing::Test
{
protected:
    void SetUp() override
    {
        world.writeData("Sounds/Mono8.wav", wav::file(1, 11025, 8, wav::bytes(50)));
        world.writeData("Sounds/stereo16.wav", wav::file(2, 44100, 16, wav::bytes(64, 5)));
        // A wav with a LIST chunk between its fmt and data chunks; FailuresLeaveNoBuffer expects
        // it to load no buffer.
        world.writeData("Sounds/list.wav", wav::riff({wav::chunk("fmt ", wav::format(1, 8000, 8)),
                                                      wav::chunk("LIST", "INFO"), wav::chunk("data", "abcd")}));
        // The Ogg signature followed by zeros, which the failure test also expects to give no
        // buffer.
        world.writeData("Sounds/music.ogg", "OggS" + std::string(60, '\0'));
        world.withSettings().start();
        // Samples made from here on take their buffers from the fake device.
        soundDevice = &device;
    }
    void TearDown() override
    {
        // Cleared before the fixture's device member is destroyed, so the global never points at a
        // dead object.
        soundDevice = nullptr;
        world.stop();
    }

    cTestWorld world;
    sFakeAudit audit;
    cFakeDevice device{audit};
};

} // namespace

TEST_F(SoundSample, LoadsItsFileIntoOneBuffer)
{
    struct Case
    {
        const char* path;
        UInt frequency, bits, channels;
        std::string data;
    };
    // The second path differs in case from the file written in SetUp, so it shows that lookup
    // ignores case.
    const Case cases[] = {
        {"Sounds/Mono8.wav", 11025, 8, 1, wav::bytes(50)},
        {"sounds/STEREO16.WAV", 44100, 16, 2, wav::bytes(64, 5)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        cSoundSample* sample = world.cache().getSound(c.path);
        auto* buffer = dynamic_cast<cFakeBuffer*>(sample->getBuffer());
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(sample->getType(), RESOURCE_SOUND);
        EXPECT_EQ(buffer->frequency, c.frequency);
        EXPECT_EQ(buffer->bits, c.bits);
        EXPECT_EQ(buffer->channels, c.channels);
        EXPECT_EQ(std::string(buffer->bytes.begin(), buffer->bytes.end()), c.data);
        sample->release();
    }
}

// Every failure leaves a cached sample without a buffer, silently; the buffer taken for it is deleted.
TEST_F(SoundSample, FailuresLeaveNoBuffer)
{
    const char* paths[] = {"Sounds/music.ogg", "Sounds/list.wav", "Sounds/missing.wav", "Sounds/nothing.ogg"};
    for (const char* path : paths)
    {
        SCOPED_TRACE(path);
        int deletedBefore = audit.buffersDeleted;
        cSoundSample* sample = nullptr;
        ASSERT_NO_THROW(sample = world.cache().getSound(path));
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->getBuffer(), nullptr);
        // Each failed load deletes exactly the one buffer it took, so the count rises by one per
        // path.
        EXPECT_EQ(audit.buffersDeleted, deletedBefore + 1);
        // Cached all the same: the next request shares it and does not load again.
        int madeBefore = audit.buffersMade;
        EXPECT_EQ(world.cache().getSound(path), sample);
        EXPECT_EQ(sample->getRefCount(), 2);
        EXPECT_EQ(audit.buffersMade, madeBefore);
        sample->release();
        // Two releases, one for each getSound that shared the cached sample.
        sample->release();
    }

    device.buffers.clear();
    struct Failure
    {
        Bool create, upload;
    };
    for (Failure failure : {Failure{true, false}, Failure{false, true}})
    {
        // The next buffer the device makes fails as asked.
        soundDevice = nullptr;
        // A device whose buffers fail either at creation or at upload, chosen by failure.
        struct cFailingDevice : cFakeDevice
        {
            using cFakeDevice::cFakeDevice;
            Failure failure{};
            iSoundBuffer* createBuffer() override
            {
                // The static_cast holds only because the base fake always returns a cFakeBuffer.
                auto* buffer = static_cast<cFakeBuffer*>(cFakeDevice::createBuffer());
                buffer->failCreate = failure.create;
                buffer->failUpload = failure.upload;
                return buffer;
            }
        } failing(audit);
        failing.failure = failure;
        soundDevice = &failing;
        cSoundSample* sample = world.cache().getSound(failure.create ? "Sounds/Mono8.wav" : "Sounds/stereo16.wav");
        EXPECT_EQ(sample->getBuffer(), nullptr);
        sample->release();
        // The released sample is freed while failing is still alive, before soundDevice goes back
        // to the fixture's device.
        world.cache().freeReleasedResources();
        soundDevice = &device;
    }
}

TEST_F(SoundSample, WithoutDeviceNothingLoads)
{
    soundDevice = nullptr;
    cSoundSample* sample = world.cache().getSound("Sounds/Mono8.wav");
    EXPECT_EQ(sample->getBuffer(), nullptr);
    EXPECT_EQ(audit.buffersMade, 0);
    sample->release();
}

TEST_F(SoundSample, DeletingTheSampleDeletesItsBuffer)
{
    cSoundSample* sample = world.cache().getSound("Sounds/Mono8.wav");
    ASSERT_NE(sample->getBuffer(), nullptr);
    sample->release();
    // A release alone deletes nothing; the buffer goes only when the cache frees released
    // resources.
    EXPECT_EQ(audit.buffersDeleted, 0);
    world.cache().freeReleasedResources();
    EXPECT_EQ(audit.buffersDeleted, 1);

    // A fresh request loads the file again.
    sample = world.cache().getSound("Sounds/Mono8.wav");
    EXPECT_NE(sample->getBuffer(), nullptr);
    // One buffer for the first load and one for the reload after the free.
    EXPECT_EQ(audit.buffersMade, 2);
    sample->release();
}

TEST_F(SoundSample, AnotherKindUnderThePathIsRefused)
{
    // The XML is cached first, so the differently cased sound request finds an entry of the wrong
    // kind.
    world.cache().getXML("sys/constants.xml");
    try
    {
        world.cache().getSound("SYS/constants.xml");
        FAIL() << "no error";
    }
    catch (const Engine::cTrace& trace)
    {
        // rfind with position 0 checks that the trace starts with the message.
        EXPECT_EQ(trace.rfind("Wrong resource type.\n", 0), 0u) << trace;
    }
}

TEST(ALBuffer, FormatFollowsChannelsAndBits)
{
    struct Case
    {
        UInt channels, bits;
        Int format;
    };
    const Case cases[] = {
        {1, 8, AL_FORMAT_MONO8},
        {1, 16, AL_FORMAT_MONO16},
        {2, 8, AL_FORMAT_STEREO8},
        {2, 16, AL_FORMAT_STEREO16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cALBuffer::formatOf(c.channels, c.bits), c.format) << c.channels << " " << c.bits;
}
