#pragma once
// Playback through OpenAL Soft itself, its mixed output written to a WAV file by the library's "wave" driver.
// OpenAL Soft reads its configuration once per process, so each playback runs in a fresh copy of the test program
// (a "threadsafe" death test re-executes it) and the parent examines the file that copy left. A test derives its
// fixture from cWaveOutputTest and runs playThroughOpenAL inside EXPECT_EXIT.
#include "engine/sound/cSoundManager.h"
#include "tests/engine/sound/SoundFakes.h"
#include "tests/support/TestWorld.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace waveOutput
{

// The mixer runs on its own thread in real time, and the tests wait on what it has written, never on the wall clock:
// how long a machine takes to open the output or to wake a thread is no part of what they check. The wall clock
// only bounds a wait, so that a mixer that stopped cannot hang a test.
constexpr auto hangLimit = std::chrono::seconds(60);
// The seconds of mixed output after which a sound that should have ended by itself has failed to.
constexpr double playbackLimit = 3.0;
// The environment variable that hands the output file to the re-executed copy.
constexpr const char* outputVariable = "KAV_TEST_SOUND_OUTPUT";

// The output file of this playback: chosen by the parent and handed to the re-executed copy through the
// environment.
inline std::filesystem::path outputPath(const char* variable)
{
    if (const char* chosen = std::getenv(variable))
        return chosen;
    std::random_device seed;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kav-wave-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / "mix.wav";
    setenv(variable, path.c_str(), 1);
    return path;
}

// The seconds of sound the mixer has written to this playback's output so far: the bytes after the header of the
// file the wave driver is writing, at the rate and frame size its header gives (0 before the header is there).
inline double mixedSeconds(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    char header[512] = {};
    file.read(header, sizeof header);
    const auto got = static_cast<std::size_t>(file.gcount());
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<Byte>(header[at]) | (static_cast<Byte>(header[at + 1]) << 8));
    };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (got < 12 || std::memcmp(header, "RIFF", 4) != 0)
        return 0;
    unsigned rate = 0, frameSize = 0;
    for (std::size_t at = 12; at + 8 <= got; at += 8 + u32(at + 4) + (u32(at + 4) & 1))
    {
        if (std::memcmp(header + at, "fmt ", 4) == 0 && at + 24 <= got)
        {
            rate = u32(at + 12);
            frameSize = u16(at + 20);
        }
        else if (std::memcmp(header + at, "data", 4) == 0 && rate > 0 && frameSize > 0)
        {
            std::error_code error;
            const auto size = std::filesystem::file_size(path, error);
            if (error || size < at + 8)
                return 0;
            return static_cast<double>((size - at - 8) / frameSize) / rate;
        }
    }
    return 0;
}

// Runs the step every 10 ms until done, or until the mixer has written the seconds given past the start of the
// wait (or the hang limit has passed).
inline void waitOnMixer(const std::function<bool()>& done, double mixLimit, const std::function<void()>& step)
{
    const std::filesystem::path path = outputPath(outputVariable);
    const double until = mixedSeconds(path) + mixLimit;
    const auto hangAt = std::chrono::steady_clock::now() + hangLimit;
    while (!done() && mixedSeconds(path) < until && std::chrono::steady_clock::now() < hangAt)
    {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Updates the manager every 10 ms until done, or until the mixer has written playbackLimit seconds more.
inline void waitFor(cSoundManager& manager, const std::function<bool()>& done)
{
    waitOnMixer(done, playbackLimit, [&] { manager.update(); });
}

// Lets the mixer run until it has written the time given to the output, updating the manager. Waiting on what
// the mixer wrote, not on the wall clock, keeps the calls where the test expects them in the mix however busy the
// machine is.
inline void playFor(cSoundManager& manager, double seconds)
{
    waitOnMixer([] { return false; }, seconds, [&] { manager.update(); });
}

// Lets the mixer run for the time given without calling the sound layer at all, as while the main thread is busy
// elsewhere (a long frame): whatever sounds meanwhile was started without the main thread.
inline void mixFor(double seconds)
{
    waitOnMixer([] { return false; }, seconds, [] {});
}

// Waits until the library has an output to play on: its context is made and current. From here on a source can
// sound. Seen on the library itself, so the sound layer is not called meanwhile; on a busy machine this may come a
// long while after the mixer began to write the output (the library starts its mixer while it makes the context).
inline void waitForOutput()
{
    const auto hangAt = std::chrono::steady_clock::now() + hangLimit;
    while (alcGetCurrentContext() == nullptr && std::chrono::steady_clock::now() < hangAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Notes, in a file beside the output, how much the mixer had written when the playback made a call: a busy machine
// may let the mixer run on for a while before the playback sees that its wait is over, so the parent measures from
// the calls' marks, not from the times the playback asked for.
inline void markCall(const char* name)
{
    const std::filesystem::path path = outputPath(outputVariable);
    std::ofstream(path.string() + ".marks", std::ios::app) << name << ' ' << mixedSeconds(path) << '\n';
}

// The marks of markCall, by name.
inline std::map<std::string, double> readMarks(const std::filesystem::path& output)
{
    std::map<std::string, double> marks;
    std::ifstream file(output.string() + ".marks");
    std::string name;
    double seconds = 0;
    while (file >> name >> seconds)
        marks[name] = seconds;
    return marks;
}

// Runs in the re-executed copy: the whole engine side, from the settings and the data folder to the device.
// prepare writes the world's files before its stores start. Returns the exit status: 0 when the playback ran.
// The playback starts once the output is open, or, with whileOpening, at once while the manager is still opening it.
inline int playThroughOpenAL(const std::filesystem::path& output, const String& soundSettings,
                             const std::function<void(cTestWorld&)>& prepare,
                             const std::function<int(cSoundManager&)>& play, bool whileOpening = false)
{
    std::filesystem::path config = output.parent_path() / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << output.string() << "\n";
    setenv("ALSOFT_CONF", config.c_str(), 1);

    cTestWorld world;
    // Unit tests run without an audio device; these tests alone open the wave-file output.
    unsetenv("ALSOFT_DRIVERS");
    prepare(world);
    writeSoundSettings(world, soundSettings);
    world.withSettings().start();
    auto* manager = new cSoundManager();
    int status = whileOpening || manager->isInitialized() ? play(*manager) : 2;
    delete manager;
    world.stop();
    return status;
}

struct sMix
{
    unsigned rate = 0;
    std::vector<double> samples; // the channels summed

    // The loudest sample and the root mean square of the samples from one time to another (seconds; negative
    // times count from the end).
    double peak(double from, double to) const { return measure(from, to, true); }
    double rms(double from, double to) const { return measure(from, to, false); }

private:
    double measure(double from, double to, bool loudest) const
    {
        const auto index = [&](double t) {
            const double seconds = t < 0 ? static_cast<double>(samples.size()) / rate + t : t;
            return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, seconds) * rate));
        };
        const std::size_t first = index(from), last = index(to);
        double result = 0;
        for (std::size_t i = first; i < last; ++i)
            result = loudest ? std::max(result, std::abs(samples[i])) : result + samples[i] * samples[i];
        if (!loudest && last > first)
            result = std::sqrt(result / static_cast<double>(last - first));
        return result;
    }
};

inline sMix readMix(const std::filesystem::path& path)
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

// The magnitude of the mix's spectrum at one frequency.
inline double magnitudeAt(const sMix& mix, double frequency)
{
    constexpr double pi = 3.14159265358979323846;
    double re = 0, im = 0;
    for (std::size_t n = 0; n < mix.samples.size(); ++n)
    {
        double angle = 2 * pi * frequency * static_cast<double>(n) / mix.rate;
        re += mix.samples[n] * std::cos(angle);
        im -= mix.samples[n] * std::sin(angle);
    }
    return std::hypot(re, im);
}

// Runs the death tests thread-safe and removes the output folder afterwards.
class cWaveOutputTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override
    {
        unsetenv(variable);
        std::error_code error;
        std::filesystem::remove_all(output.parent_path(), error);
    }
    const char* variable = outputVariable;
    std::filesystem::path output = outputPath(variable);
};

} // namespace waveOutput
