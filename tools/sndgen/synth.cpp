#include "tools/sndgen/synth.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sndgen
{
namespace
{

constexpr double pi = 3.14159265358979323846;
// Harmonics and cutoffs stay below this share of the sample rate, so nothing folds back as a false tone.
constexpr double highestFrequency = 0.45 * sampleRate;
// The shortest rise and fade of a voice: a sound never starts or stops with a step.
constexpr double shortestRamp = 0.001;
constexpr double shortestRelease = 0.003;

// A deterministic noise source: sample i of a seed is always the same white value, so a drone's second pass around
// its loop hears the same noise; the colouring filters keep their state from pass to pass.
class cNoise
{
public:
    cNoise(std::uint32_t seed, eNoiseColour colour) : m_seed(seed), m_colour(colour) {}

    double at(std::size_t index)
    {
        std::uint32_t h = m_seed ^ static_cast<std::uint32_t>(index * 2654435761u);
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        const double white = static_cast<double>(h >> 8) / 8388608.0 - 1.0;
        switch (m_colour)
        {
        case eNoiseColour::white:
            return white;
        case eNoiseColour::pink:
            m_b0 = 0.99765 * m_b0 + white * 0.0990460;
            m_b1 = 0.96300 * m_b1 + white * 0.2965164;
            m_b2 = 0.57000 * m_b2 + white * 1.0526913;
            return (m_b0 + m_b1 + m_b2 + white * 0.1848) * 0.25;
        case eNoiseColour::brown:
            m_b0 = (m_b0 + 0.02 * white) / 1.02;
            return m_b0 * 3.5;
        }
        return white;
    }

private:
    std::uint32_t m_seed;
    eNoiseColour m_colour;
    double m_b0 = 0, m_b1 = 0, m_b2 = 0;
};

// A state-variable filter in its trapezoidal form: stable at every cutoff below half the rate.
class cFilter
{
public:
    cFilter(eFilter kind, double q) : m_kind(kind), m_damping(1.0 / q) {}

    double next(double input, double cutoff)
    {
        if (m_kind == eFilter::none)
            return input;
        const double g = std::tan(pi * std::clamp(cutoff, 10.0, highestFrequency) / sampleRate);
        const double a1 = 1.0 / (1.0 + g * (g + m_damping));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = input - m_ic2;
        const double v1 = a1 * m_ic1 + a2 * v3;
        const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
        m_ic1 = 2 * v1 - m_ic1;
        m_ic2 = 2 * v2 - m_ic2;
        switch (m_kind)
        {
        case eFilter::lowpass:
            return v2;
        case eFilter::bandpass:
            return v1 * m_damping;
        case eFilter::highpass:
            return input - m_damping * v1 - v2;
        case eFilter::none:
            break;
        }
        return input;
    }

private:
    eFilter m_kind;
    double m_damping;
    double m_ic1 = 0, m_ic2 = 0;
};

// A rate fitted to a whole number of cycles in the loop, so a drone's wave and wobbles meet themselves.
double fitted(double rate, double loopSeconds)
{
    if (rate <= 0)
        return 0;
    return std::max(1.0, std::round(rate * loopSeconds)) / loopSeconds;
}

// The envelope of a voice at t seconds from its start.
double envelope(const sVoice& voice, double t)
{
    if (voice.drone)
        return 1.0;
    const double attack = std::max(voice.attack, shortestRamp);
    const double release = std::max(voice.release, shortestRelease);
    double amplitude = 1.0;
    if (t < attack)
    {
        const double rise = std::sin(0.5 * pi * t / attack);
        amplitude = rise * rise;
    }
    if (voice.decay > 0 && t > attack)
        amplitude *= voice.sustain + (1.0 - voice.sustain) * std::exp(-(t - attack) / voice.decay);
    if (t > voice.dur)
    {
        const double r = (t - voice.dur) / release;
        if (r >= 1.0)
            return 0.0;
        const double fall = std::cos(0.5 * pi * r);
        amplitude *= fall * fall;
    }
    return amplitude;
}

// The frequency of a glide at t seconds.
double glide(double from, double to, bool linear, double t, double dur)
{
    if (to <= 0)
        return from;
    const double u = std::clamp(t / dur, 0.0, 1.0);
    return linear ? from + (to - from) * u : from * std::pow(to / from, u);
}

// Adds one voice into the buffer; in a loop every sample index wraps around the loop's length.
void addVoice(const sVoice& source, std::vector<double>& out, bool loop)
{
    const std::size_t size = out.size();
    const double loopSeconds = static_cast<double>(size) / sampleRate;
    sVoice voice = source;
    if (voice.drone)
    {
        voice.freq = fitted(voice.freq, loopSeconds);
        voice.vibratoRate = fitted(voice.vibratoRate, loopSeconds);
        voice.tremoloRate = fitted(voice.tremoloRate, loopSeconds);
    }
    const std::size_t start = static_cast<std::size_t>(std::llround(voice.at * sampleRate));
    const std::size_t length =
        voice.drone
            ? size
            : static_cast<std::size_t>(std::ceil((voice.dur + std::max(voice.release, shortestRelease)) * sampleRate)) +
                  1;

    // The harmonics in use, scaled so that their sum never passes 1.
    double total = 0;
    for (double amplitude : voice.harmonics)
        total += std::abs(amplitude);
    if (total <= 0)
        return;
    const double detuneFactor = std::pow(2.0, voice.detune / 1200.0);
    const auto frequencyAt = [&](double t) {
        double frequency = glide(voice.freq, voice.freqTo, voice.linearGlide, t, voice.dur);
        if (voice.vibratoRate > 0)
            frequency *= std::pow(2.0, voice.vibratoDepth / 1200.0 * std::sin(2 * pi * voice.vibratoRate * t));
        return frequency;
    };

    // A drone's oscillators turn a whole number of times around the loop: the frequencies are stretched a little
    // so the summed phase (vibrato included) comes out whole.
    double stretch = 1.0, stretch2 = detuneFactor;
    if (voice.drone && voice.kind == eVoiceKind::tone)
    {
        double turns = 0;
        for (std::size_t i = 0; i < length; ++i)
            turns += frequencyAt(static_cast<double>(i) / sampleRate) / sampleRate;
        stretch = std::max(1.0, std::round(turns)) / turns;
        stretch2 = std::max(1.0, std::round(turns * detuneFactor)) / turns;
    }

    // A drone's noise and filter run one whole loop first, so the loop starts in the state it ends in.
    const int passes = voice.drone && (voice.kind == eVoiceKind::noise || voice.filter != eFilter::none) ? 2 : 1;
    cNoise noise(voice.seed, voice.noise);
    cFilter filter(voice.filter, voice.q);
    double phase = 0, phase2 = 0;
    for (int pass = 0; pass < passes; ++pass)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            const double t = static_cast<double>(i) / sampleRate;
            const double frequency = frequencyAt(t);
            double value = 0;
            if (voice.kind == eVoiceKind::noise)
                value = noise.at(i);
            else
            {
                phase += 2 * pi * frequency * stretch / sampleRate;
                phase2 += 2 * pi * frequency * stretch2 / sampleRate;
                if (phase > 2 * pi * 1024)
                    phase -= 2 * pi * 1024;
                if (phase2 > 2 * pi * 1024)
                    phase2 -= 2 * pi * 1024;
                for (std::size_t k = 0; k < voice.harmonics.size(); ++k)
                {
                    const double harmonic = static_cast<double>(k + 1);
                    if (harmonic * frequency * std::max(1.0, detuneFactor) > highestFrequency)
                        break;
                    const double wave = voice.detune != 0
                                            ? 0.5 * (std::sin(harmonic * phase) + std::sin(harmonic * phase2))
                                            : std::sin(harmonic * phase);
                    value += voice.harmonics[k] * wave;
                }
                value /= total;
            }
            const double cutoff = glide(voice.cutoff, voice.cutoffTo, false, t, voice.dur);
            value = filter.next(value, cutoff);
            if (pass + 1 < passes)
                continue;
            double amplitude = voice.gain * envelope(voice, t);
            if (voice.tremoloRate > 0)
                amplitude *= 1.0 - voice.tremoloDepth * (0.5 - 0.5 * std::cos(2 * pi * voice.tremoloRate * t));
            const std::size_t at = start + i;
            if (loop)
                out[at % size] += amplitude * value;
            else if (at < size)
                out[at] += amplitude * value;
        }
    }
}

// A feedback echo; in a loop it runs three times around so the echoes of the end reach the start.
void addEcho(std::vector<double>& samples, double delay, double feedback, bool loop)
{
    const std::size_t size = samples.size();
    const std::size_t d = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(delay * sampleRate)));
    if (!loop)
    {
        for (std::size_t i = d; i < size; ++i)
            samples[i] += feedback * samples[i - d];
        return;
    }
    const std::vector<double> dry = samples;
    std::vector<double> wet(size, 0.0);
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < size; ++i)
            wet[i] = dry[i] + feedback * wet[(i + size - d % size) % size];
    samples = wet;
}

} // namespace

std::vector<double> render(const sSound& sound)
{
    // A one-shot lasts until its last voice has faded and its echo has fallen to a hundredth.
    double seconds = sound.length;
    if (!sound.loop)
    {
        for (const sVoice& voice : sound.voices)
            seconds = std::max(seconds, voice.at + voice.dur + std::max(voice.release, shortestRelease));
        if (sound.echoFeedback > 0)
            seconds += std::min(4.0, sound.echoDelay * std::ceil(std::log(0.01) / std::log(sound.echoFeedback)));
        seconds += 0.005;
    }
    std::vector<double> samples(static_cast<std::size_t>(std::ceil(seconds * sampleRate)), 0.0);
    if (samples.empty())
        return samples;
    for (const sVoice& voice : sound.voices)
        addVoice(voice, samples, sound.loop);
    if (sound.echoFeedback > 0)
        addEcho(samples, sound.echoDelay, sound.echoFeedback, sound.loop);

    if (sound.loop)
    {
        // A loop carries no constant offset: it would stand as a step at every start and stop of the loop.
        const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
        for (double& sample : samples)
            sample -= mean;
    }
    else
    {
        // The echo's last whisper fades out over the final 5 ms.
        const std::size_t fade = std::min<std::size_t>(samples.size(), sampleRate / 200);
        for (std::size_t i = 0; i < fade; ++i)
            samples[samples.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }

    double loudest = 0;
    for (double sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    if (loudest > 0)
    {
        const double scale = std::pow(10.0, sound.peakDb / 20.0) / loudest;
        for (double& sample : samples)
            sample *= scale;
    }
    return samples;
}

std::vector<std::int16_t> toPcm(const std::vector<double>& samples)
{
    std::vector<std::int16_t> pcm;
    pcm.reserve(samples.size());
    for (double sample : samples)
        pcm.push_back(static_cast<std::int16_t>(std::clamp(std::lround(sample * 32767.0), -32768L, 32767L)));
    return pcm;
}

std::string wavFile(const std::vector<std::int16_t>& pcm)
{
    std::string bytes;
    const auto u16 = [&](unsigned value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    const auto u32 = [&](unsigned value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    };
    const unsigned dataSize = static_cast<unsigned>(pcm.size() * 2);
    bytes += "RIFF";
    u32(36 + dataSize);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);              // PCM
    u16(1);              // mono
    u32(sampleRate);     // samples per second
    u32(sampleRate * 2); // bytes per second
    u16(2);              // bytes per sample frame
    u16(16);             // bits per sample
    bytes += "data";
    u32(dataSize);
    for (std::int16_t sample : pcm)
        u16(static_cast<unsigned>(static_cast<std::uint16_t>(sample)));
    return bytes;
}

} // namespace sndgen
