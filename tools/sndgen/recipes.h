#pragma once
// The sound recipes of sndgen: a readable text of instruments, sounds and tunes, parsed into voices that the
// synthesiser renders (synth.h). The format is described at the top of data-src/sounds/recipes.txt; a line that
// does not read gives an error naming its line, so a recipe is never half applied.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sndgen
{

constexpr int sampleRate = 22050;

enum class eVoiceKind
{
    tone,
    noise
};

enum class eNoiseColour
{
    white,
    pink,
    brown
};

enum class eFilter
{
    none,
    lowpass,
    highpass,
    bandpass
};

// One sounding element: a tone (a sum of harmonics) or a noise, shaped by its envelope and an optional filter.
// Times are seconds from the start of the sound; the voice sounds for dur and then fades over release.
struct sVoice
{
    eVoiceKind kind = eVoiceKind::tone;
    double at = 0;
    double dur = 0.1;
    double gain = 0.5;
    // The tone's frequency in Hz, gliding to freqTo over dur when freqTo is above 0.
    double freq = 440;
    double freqTo = 0;
    bool linearGlide = false;
    // The amplitude of harmonic 1, 2, 3 ...; harmonics above the highest frequency the rate carries are left out.
    std::vector<double> harmonics{1.0};
    // A second oscillator this many cents above the first, for a wider sound.
    double detune = 0;
    // Envelope: a smooth rise over attack, an exponential fall with the time constant decay towards sustain (no
    // fall when decay is 0), and a smooth fade to silence over release after dur.
    double attack = 0.005;
    double decay = 0;
    double sustain = 0;
    double release = 0.02;
    // Pitch wobble (Hz, cents) and loudness wobble (Hz, 0..1).
    double vibratoRate = 0;
    double vibratoDepth = 0;
    double tremoloRate = 0;
    double tremoloDepth = 0;
    eNoiseColour noise = eNoiseColour::white;
    eFilter filter = eFilter::none;
    double cutoff = 1000;
    // The cutoff glides to this over dur when above 0.
    double cutoffTo = 0;
    double q = 0.7;
    // In a looping sound: the voice fills the whole loop without an envelope, its rates fitted to the loop.
    bool drone = false;
    std::uint32_t seed = 1;
};

// One output file: Sounds/<name>.wav.
struct sSound
{
    std::string name;
    int line = 0;
    bool music = false;
    // A loop is rendered around a circle of its length, so its end runs into its start without a step.
    bool loop = false;
    // Seconds; 0 means up to the end of the last voice (and its echo).
    double length = 0;
    // The loudest sample, in dB of full scale.
    double peakDb = -3;
    // A feedback echo over the whole sound: delay in seconds and the share fed back (0 = none).
    double echoDelay = 0;
    double echoFeedback = 0;
    std::vector<sVoice> voices;
};

struct sRecipeBook
{
    std::vector<sSound> sounds;
};

// Reads the recipe text; false with "line N: what is wrong" for the first line that does not read.
bool parseRecipes(const std::string& text, sRecipeBook& book, std::string& error);

// The frequency of a note name ("A4" = 440 Hz, "C#5", "Bb3", "C-1") or of a number of Hz; false when it is neither.
bool noteFrequency(const std::string& text, double& frequency);

} // namespace sndgen
