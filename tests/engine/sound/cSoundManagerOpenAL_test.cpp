// Playback through OpenAL Soft itself, its mixed output written to a WAV file by the library's "wave" driver.
// OpenAL Soft reads its configuration once per process, so each playback runs in a fresh copy of this
// program (a "threadsafe" death test re-executes it) and the parent examines the file that copy left.
#include "engine/sound/cSoundManager.h"

#include "engine/sound/cSoundSample.h"
#include "engine/sound/musicPlayer.h"
#include "tests/engine/sound/SoundFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr double toneSeconds = 0.3;
// The mixer runs on its own thread in real time: the one place a test waits on the wall clock.
constexpr auto playbackLimit = std::chrono::seconds(3);

// The output file of this playback: chosen by the parent and handed to the re-executed copy through the
// environment.
fs::path outputPath(const char* variable)
{
    if (const char* chosen = std::getenv(variable))
        return chosen;
    std::random_device seed;
    fs::path folder = fs::temp_directory_path() / ("kav-wave-" + std::to_string(seed()) + std::to_string(seed()));
    fs::create_directories(folder);
    fs::path path = folder / "mix.wav";
    setenv(variable, path.c_str(), 1);
    return path;
}

std::string toneWav(double frequency)
{
    constexpr unsigned rate = 22050;
    std::string data;
    for (unsigned i = 0; i < static_cast<unsigned>(rate * toneSeconds); ++i)
        data +=
            wav::u16(static_cast<unsigned>(static_cast<int>(12000 * std::sin(2 * pi * frequency * i / rate))) & 0xFFFF);
    return wav::file(1, rate, 16, data);
}

void waitFor(cSoundManager& manager, const std::function<bool()>& done)
{
    auto limit = std::chrono::steady_clock::now() + playbackLimit;
    while (!done() && std::chrono::steady_clock::now() < limit)
    {
        manager.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs in the re-executed copy: the whole engine side, from the settings and the data folder to the device.
// Returns the exit status: 0 when the playback ran.
int playThroughOpenAL(const fs::path& output, const String& soundSettings,
                      const std::function<int(cSoundManager&)>& play)
{
    fs::path config = output.parent_path() / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << output.string() << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);

    cTestWorld world;
    // Unit tests run without an audio device; this test alone opens the wave-file output.
    unsetenv("ALSOFT_DRIVERS");
    world.writeData("Sounds/tone.wav", toneWav(440));
    writeSoundSettings(world, soundSettings);
    world.withSettings().start();
    auto* manager = new cSoundManager();
    int status = manager->isInitialized() ? play(*manager) : 2;
    delete manager;
    world.stop();
    return status;
}

// Plays the tone once and waits for its end.
int playTone(cSoundManager& manager)
{
    cSoundSample* tone = cResourceManager::getInstance()->getSound("Sounds/tone.wav");
    cSound* sound = manager.newSound(tone, false, true);
    tone->release();
    if (sound == nullptr || !isSoundPlaying(sound))
        return 3;
    waitFor(manager, [&] { return !isSoundPlaying(sound); });
    Bool ended = !isSoundPlaying(sound);
    releaseSound(sound);
    return ended ? 0 : 4;
}

// Plays the tone as music for the tone's length.
int playMusicFor(cSoundManager& manager)
{
    manager.playMusic("Sounds/tone.wav");
    if (musicSource == nullptr || !musicSource->isPlaying())
        return 3;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(toneSeconds);
    waitFor(manager, [&] { return std::chrono::steady_clock::now() > until; });
    return musicSource->isPlaying() ? 0 : 4;
}

struct sMix
{
    unsigned rate = 0;
    std::vector<double> samples; // the channels summed
};

sMix readMix(const fs::path& path)
{
    std::string bytes = cTestWorld::readFile(path);
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<Byte>(bytes[at]) | (static_cast<Byte>(bytes[at + 1]) << 8));
    };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    sMix mix;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return mix;
    unsigned channels = 0, bits = 0, subformat = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        std::string id = bytes.substr(at, 4);
        std::size_t length = std::min<std::size_t>(u32(at + 4), bytes.size() - at - 8);
        std::size_t body = at + 8;
        if (id == "fmt " && length >= 16)
        {
            subformat = u16(body);
            channels = u16(body + 2);
            mix.rate = u32(body + 4);
            bits = u16(body + 14);
            // The extensible header names the sample type in its sub-format.
            if (subformat == 0xFFFE && length >= 26)
                subformat = u16(body + 24);
        }
        else if (id == "data" && channels > 0)
        {
            std::size_t frameSize = channels * bits / 8;
            for (std::size_t frame = body; frame + frameSize <= body + length; frame += frameSize)
            {
                double sum = 0;
                for (unsigned c = 0; c < channels; ++c)
                {
                    std::size_t sample = frame + c * bits / 8;
                    if (subformat == 3 && bits == 32)
                    {
                        UInt raw = u32(sample);
                        float value;
                        std::memcpy(&value, &raw, 4);
                        sum += value;
                    }
                    else if (subformat == 1 && bits == 16)
                        sum += static_cast<std::int16_t>(u16(sample)) / 32768.0;
                }
                mix.samples.push_back(sum);
            }
        }
        at = body + length + (length & 1);
    }
    return mix;
}

double magnitudeAt(const sMix& mix, double frequency)
{
    double re = 0, im = 0;
    for (std::size_t n = 0; n < mix.samples.size(); ++n)
    {
        double angle = 2 * pi * frequency * static_cast<double>(n) / mix.rate;
        re += mix.samples[n] * std::cos(angle);
        im -= mix.samples[n] * std::sin(angle);
    }
    return std::hypot(re, im);
}

class SoundOutput : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override
    {
        unsetenv(variable);
        std::error_code error;
        fs::remove_all(output.parent_path(), error);
    }
    const char* variable = "KAV_TEST_SOUND_OUTPUT";
    fs::path output = outputPath(variable);
};

} // namespace

TEST_F(SoundOutput, ASoundOf440HzPeaksAt440Hz)
{
    EXPECT_EXIT(std::exit(playThroughOpenAL(output, R"(<Sound Sound="1" Music="1"/>)", playTone)),
                testing::ExitedWithCode(0), "");

    sMix mix = readMix(output);
    ASSERT_GT(mix.rate, 0u);
    ASSERT_GE(mix.samples.size(), static_cast<std::size_t>(mix.rate * toneSeconds));
    double peakFrequency = 0, peak = 0, total = 0;
    int bins = 0;
    for (double frequency = 200; frequency <= 1000; frequency += 20, ++bins)
    {
        double magnitude = magnitudeAt(mix, frequency);
        total += magnitude;
        if (magnitude > peak)
        {
            peak = magnitude;
            peakFrequency = frequency;
        }
    }
    EXPECT_EQ(peakFrequency, 440);
    EXPECT_GT(peak, 5 * total / bins);
}

TEST_F(SoundOutput, MusicAtVolumeZeroIsSilent)
{
    EXPECT_EXIT(std::exit(playThroughOpenAL(output, R"(<Sound Sound="1" Music="0"/>)", playMusicFor)),
                testing::ExitedWithCode(0), "");

    sMix mix = readMix(output);
    ASSERT_GT(mix.rate, 0u);
    // The mixer ran for the music's time, and wrote nothing but silence.
    ASSERT_GE(mix.samples.size(), static_cast<std::size_t>(mix.rate * toneSeconds / 2));
    double loudest = 0;
    for (double sample : mix.samples)
        loudest = std::max(loudest, std::abs(sample));
    EXPECT_LT(loudest, 1e-6);
}
