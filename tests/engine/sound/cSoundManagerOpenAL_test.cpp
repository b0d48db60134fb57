// Playback through OpenAL Soft itself, its mixed output written to a WAV file by the library's "wave" driver (the
// harness is in WaveOutput.h).
#include "engine/sound/cSoundManager.h"

#include "engine/sound/cSoundSample.h"
#include "engine/sound/musicPlayer.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/engine/sound/WaveOutput.h"

#include <AL/alc.h>
#include <AL/efx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

using namespace waveOutput;

constexpr double pi = 3.14159265358979323846;
constexpr double toneSeconds = 0.3;

std::string toneWav(double frequency)
{
    constexpr unsigned rate = 22050;
    std::string data;
    for (unsigned i = 0; i < static_cast<unsigned>(rate * toneSeconds); ++i)
        data +=
            wav::u16(static_cast<unsigned>(static_cast<int>(12000 * std::sin(2 * pi * frequency * i / rate))) & 0xFFFF);
    return wav::file(1, rate, 16, data);
}

void writeTone(cTestWorld& world)
{
    world.writeData("Sounds/tone.wav", toneWav(440));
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
    playFor(manager, toneSeconds);
    return musicSource->isPlaying() ? 0 : 4;
}

// The context the manager opened: asked for no effect sends and for at least its own sources (the pool and the
// music source), and the pool is full.
int checkContext(cSoundManager& manager)
{
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    if (device == nullptr || musicSource == nullptr)
        return 3;
    ALCint sends = -1, mono = 0, stereo = 0;
    alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
    if (sends != 0)
        return 4;
    if (mono + stereo < 33)
        return 5;
    cSoundSample* tone = cResourceManager::getInstance()->getSound("Sounds/tone.wav");
    std::vector<cSound*> sounds;
    for (int i = 0; i < 32; ++i)
        sounds.push_back(manager.newSound(tone, false, true));
    tone->release();
    const bool allPlay =
        std::ranges::all_of(sounds, [](cSound* sound) { return sound != nullptr && isSoundPlaying(sound); });
    for (cSound* sound : sounds)
        if (sound != nullptr)
            releaseSound(sound);
    return allPlay ? 0 : 6;
}

using SoundOutput = cWaveOutputTest;

} // namespace

TEST_F(SoundOutput, ASoundOf440HzPeaksAt440Hz)
{
    EXPECT_EXIT(std::exit(playThroughOpenAL(output, R"(<Sound Sound="1" Music="1"/>)", writeTone, playTone)),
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
    EXPECT_EXIT(std::exit(playThroughOpenAL(output, R"(<Sound Sound="1" Music="0"/>)", writeTone, playMusicFor)),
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

TEST_F(SoundOutput, TheContextHoldsThePoolAndNoEffectSends)
{
    EXPECT_EXIT(std::exit(playThroughOpenAL(output, R"(<Sound Sound="1" Music="1"/>)", writeTone, checkContext)),
                testing::ExitedWithCode(0), "");
}
