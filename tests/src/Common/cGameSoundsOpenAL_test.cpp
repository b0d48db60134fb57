// The named sounds through OpenAL Soft's wave-file output (the harness is tests/engine/sound/WaveOutput.h): the
// synthesised main theme and a cue over it leave sound in the mixed file, and after stopMusic the mix is silent.
#include "src/Common/cGameSounds.h"

#include "tests/engine/sound/WaveOutput.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace
{

using namespace waveOutput;

constexpr double musicSeconds = 1.0;
constexpr double cueSeconds = 1.0;
constexpr double silenceSeconds = 0.6;

// The build's synthesised sounds beside the shipped cue table.
void copySounds(cTestWorld& world)
{
    std::filesystem::copy(std::filesystem::path(BuildPaths::bakedData()) / "Sounds", world.data() / "Sounds",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// The theme alone, then a blast over it, then the music stopped while the mixer runs on. The theme's mark is taken
// once the output is open, the first moment it can sound: a busy machine may take long to open the output, and the
// mixer writes silence meanwhile. While the theme plays alone the sound layer is not called, as while a long first
// frame is made: the theme must sound without the main thread.
int playThemeAndCue(cSoundManager& manager)
{
    auto* sounds = new cGameSounds();
    sounds->playMusic();
    waitForOutput();
    markCall("theme");
    mixFor(musicSeconds);
    sounds->playSound("BobmExplosion");
    markCall("cue");
    playFor(manager, cueSeconds);
    sounds->stopMusic();
    playFor(manager, silenceSeconds);
    delete sounds;
    return 0;
}

using GameSoundsOutput = cWaveOutputTest;

} // namespace

// The output opens beside the first frame: a theme and a cue asked before it is open sound as they do after, the
// theme from the moment the output is open.
class GameSoundsOutputByStart : public GameSoundsOutput, public testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(, GameSoundsOutputByStart, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "AskedWhileTheOutputOpens" : "AskedOnceTheOutputIsOpen";
                         });

TEST_P(GameSoundsOutputByStart, TheThemeAndACueSoundAndStopMusicLeavesSilence)
{
    const bool whileOpening = GetParam();
    EXPECT_EXIT(std::exit(playThroughOpenAL(output, R"(<Sound Sound="1" Music="0.3"/>)", copySounds, playThemeAndCue,
                                            whileOpening)),
                testing::ExitedWithCode(0), "");

    const sMix mix = readMix(output);
    ASSERT_GT(mix.rate, 0u);
    ASSERT_GE(mix.samples.size(), static_cast<std::size_t>(mix.rate * (musicSeconds + cueSeconds + silenceSeconds)));
    // Windows from where the calls were made, clear of the starts and stops by 0.1 s either side (the mixer runs a
    // little ahead of the calls).
    const std::map<std::string, double> marks = readMarks(output);
    ASSERT_EQ(marks.count("theme"), 1u);
    ASSERT_EQ(marks.count("cue"), 1u);
    const double cueAt = marks.at("cue");
    ASSERT_GE(cueAt - marks.at("theme"), musicSeconds);
    const double theme = mix.rms(marks.at("theme") + 0.1, cueAt - 0.1);
    const double cue = mix.rms(cueAt + 0.1, cueAt + 0.5);
    const double tail = mix.peak(-0.3, 0);
    std::printf("wave output: theme rms %.4f, cue over theme rms %.4f, peak of the last 0.3 s %.6f\n", theme, cue,
                tail);
    RecordProperty("theme_rms", std::to_string(theme));
    RecordProperty("cue_rms", std::to_string(cue));
    RecordProperty("tail_peak", std::to_string(tail));
    EXPECT_GT(theme, 0.005);
    EXPECT_GT(cue, 2 * theme);
    EXPECT_LT(tail, 1e-4);
}
