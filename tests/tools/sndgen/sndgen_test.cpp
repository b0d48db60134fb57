// The sound tool's recipe reader and synthesiser: what a recipe line means, the errors that name their line, and
// the properties every rendered sound keeps (silent ends, peaks, seamless loops, the same bytes every run).
#include "tools/sndgen/recipes.h"
#include "tools/sndgen/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

sndgen::sRecipeBook readBook(const std::string& text)
{
    sndgen::sRecipeBook book;
    std::string error;
    EXPECT_TRUE(sndgen::parseRecipes(text, book, error)) << error;
    return book;
}

double loudest(const std::vector<double>& samples)
{
    double peak = 0;
    for (double sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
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

TEST(SoundRecipes, NotesAndFrequencies)
{
    struct sCase
    {
        const char* text;
        bool valid;
        double frequency;
    };
    const sCase cases[] = {
        {"A4", true, 440.0},  {"C4", true, 261.626}, {"C#5", true, 554.365}, {"Bb3", true, 233.082},
        {"C-1", true, 8.176}, {"1000", true, 1000},  {"61.5", true, 61.5},   {"H4", false, 0},
        {"C10", false, 0},    {"A", false, 0},       {"-5", false, 0},       {"", false, 0},
        {"440Hz", false, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        double frequency = 0;
        EXPECT_EQ(sndgen::noteFrequency(c.text, frequency), c.valid);
        if (c.valid)
        {
            EXPECT_NEAR(frequency, c.frequency, 0.01);
        }
    }
}

TEST(SoundRecipes, ABadLineIsReportedWithItsNumber)
{
    struct sCase
    {
        const char* text;
        const char* error; // the start of the message
    };
    const sCase cases[] = {
        {"sound\n", "line 1: \"sound\" needs a name"},
        {"# a comment\n\nsound A\n    tone frq=440\n", "line 4: unknown key \"frq\""},
        {"    tone freq=440\n", "line 1: a voice line comes before any sound"},
        {"sound A\n    tone freq=H4\n", "line 2: freq=H4 is neither a note nor a frequency"},
        {"sound A\n    tone freq=20000\n", "line 2: freq=20000 is outside"},
        {"sound A\n    tone dur=-1\n", "line 2: dur=-1 is outside"},
        {"sound A\n    tone\nsound A\n    tone\n", "line 3: the sound \"A\" is already made on line 1"},
        {"sound A loop=1\n    tone\n", "line 1: a looping sound needs its length"},
        {"sound A\n    tone drone=1\n", "line 2: drone=1 belongs in a looping sound"},
        {"sound A\n    tone seq=\"C4:1\"\n", "line 2: seq= belongs in a music block"},
        {"music M bpm=100 beats=4\n    tone seq=\"C4\"\n", "line 2: the note \"C4\" has no :length"},
        {"music M bpm=100\n    tone\n", "line 1: a music block needs bpm= and beats="},
        {"sound A\n    tone seq=\"C4:1\n", "line 2: a quoted value is not closed"},
        {"sound A\nsound B\n    tone\n", "line 1: the sound \"A\" has no voice"},
        {"sound A\n    tone \\\n", "line 2: the line goes on past the end"},
        {"sound A\n    bell freq=C5\n", "line 2: unknown voice or instrument \"bell\""},
        {"instrument bell tone harm=x\n", "line 1: harm=x is not a number"},
        {"sound A\n    tone wave=sine harm=1,2\n", "line 2: give wave= or harm=, not both"},
        {"sound A length=1 loop=1\n    tone dur=1 release=0.5\n", "line 2: a voice of a loop lasts longer"},
        {"sound A/B\n", "line 1: \"A/B\" cannot name a sound file"},
        {"noise A\n", "line 1: a line starts with instrument, sound or music"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        sndgen::sRecipeBook book;
        std::string error;
        EXPECT_FALSE(sndgen::parseRecipes(c.text, book, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(book.sounds.empty());
    }
}

TEST(SoundRecipes, InstrumentsChordsRepeatsAndSequences)
{
    const sndgen::sRecipeBook book = readBook(R"(
instrument bell tone harm=1,0,0.5 decay=0.3 gain=0.4
sound Chord
    bell freq=C5+E5+G5 strum=0.05 dur=0.1    # three notes, each 50 ms after the one before
sound Steps
    bell freq=A4 wave=sine repeat=3 every=0.2 rise=12 fade=0.5
music Tune bpm=120 beats=4
    tone seq="C4:1 -:1 \
              E4+G4:2*0.5" legato=0.5
)");
    ASSERT_EQ(book.sounds.size(), 3u);
    const auto& chord = book.sounds[0].voices;
    ASSERT_EQ(chord.size(), 3u);
    EXPECT_NEAR(chord[1].freq, 659.26, 0.01);
    EXPECT_DOUBLE_EQ(chord[2].at, 0.1);
    EXPECT_EQ(chord[2].harmonics, (std::vector<double>{1, 0, 0.5}));
    EXPECT_DOUBLE_EQ(chord[0].gain, 0.4);

    // The line's own wave replaces the instrument's harmonics.
    const auto& steps = book.sounds[1].voices;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].harmonics, std::vector<double>{1.0});
    EXPECT_NEAR(steps[2].freq, 1760.0, 0.01);
    EXPECT_DOUBLE_EQ(steps[2].at, 0.4);
    EXPECT_DOUBLE_EQ(steps[2].gain, 0.1);

    // In a tune times count beats (0.5 s each at 120 a minute); the sound lasts its beats.
    const sndgen::sSound& tune = book.sounds[2];
    EXPECT_TRUE(tune.music);
    EXPECT_DOUBLE_EQ(tune.length, 2.0);
    ASSERT_EQ(tune.voices.size(), 3u);
    EXPECT_DOUBLE_EQ(tune.voices[1].at, 1.0);
    EXPECT_DOUBLE_EQ(tune.voices[1].dur, 0.5);
    EXPECT_DOUBLE_EQ(tune.voices[2].gain, 0.25);
}

TEST(SoundSynthesis, AOneShotStartsAndEndsInSilenceAtItsPeak)
{
    const sndgen::sRecipeBook book = readBook(R"(
sound Plain peak=-6
    tone wave=square freq=300 dur=0.1 attack=0 release=0
    noise filter=bandpass cutoff=2000 cutoff_to=500 dur=0.08
sound Echoed echo=0.1 feedback=0.5
    tone freq=A5 dur=0.05 decay=0.05
)");
    for (const sndgen::sSound& sound : book.sounds)
    {
        SCOPED_TRACE(sound.name);
        const std::vector<double> samples = sndgen::render(sound);
        ASSERT_GT(samples.size(), 1000u);
        EXPECT_NEAR(loudest(samples), std::pow(10.0, sound.peakDb / 20), 1e-9);
        EXPECT_LT(std::abs(samples.front()), 1e-3);
        EXPECT_LT(std::abs(samples.back()), 1e-3);
        // The same recipe, the same samples.
        EXPECT_EQ(sndgen::render(sound), samples);
    }
    // The echo repeats until it has fallen to a hundredth: seven repeats of a half.
    EXPECT_GT(sndgen::render(book.sounds[1]).size(), static_cast<std::size_t>(0.75 * sndgen::sampleRate));
}

TEST(SoundSynthesis, ALoopMeetsItselfWithoutAStep)
{
    // Frequencies and rates that do not fit the loop a whole number of times until the tool fits them.
    const sndgen::sRecipeBook book = readBook(R"(
sound Hum loop=1 length=0.73
    tone wave=triangle freq=111.3 detune=13 drone=1 vibrato=4.1 vibrato_depth=30 tremolo=2.9 tremolo_depth=0.5
    noise noise=brown filter=lowpass cutoff=300 drone=1 gain=0.3
    tone freq=C6 at=0.7 dur=0.02 release=0.02 gain=0.3
sound Edge loop=1 length=0.51
    tone wave=saw freq=97.7 drone=1
music Round bpm=100 beats=4 loop=1 echo=0.3 feedback=0.4
    tone seq="C4:1 E4:1 G4:1 C5:1" decay=0.5 release=0.4
)");
    for (const sndgen::sSound& sound : book.sounds)
    {
        SCOPED_TRACE(sound.name);
        const std::vector<double> samples = sndgen::render(sound);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::ceil(sound.length * sndgen::sampleRate)));
        EXPECT_LE(seamExcess(samples), 1e-3);
    }
}

TEST(SoundSynthesis, TheFileIsMono16BitPcm)
{
    const std::string file = sndgen::wavFile(sndgen::toPcm({0.0, 0.5, -0.5, 1.5}));
    ASSERT_EQ(file.size(), 44u + 8u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(file.substr(36, 4), "data");
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1])
                                                                                << 8);
    };
    EXPECT_EQ(u16(20), 1u);     // PCM
    EXPECT_EQ(u16(22), 1u);     // one channel
    EXPECT_EQ(u16(24), 22050u); // rate, low half
    EXPECT_EQ(u16(34), 16u);    // bits
    EXPECT_EQ(u16(40), 8u);     // data bytes
    EXPECT_EQ(u16(46), 16384u); // 0.5, rounded
    EXPECT_EQ(u16(50), 32767u); // beyond full scale, clamped
}
