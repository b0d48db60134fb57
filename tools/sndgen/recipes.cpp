/*
 * Turns recipe text into a book of sounds, each with the voices the synthesiser renders.
 * parseRecipes reads logical lines, joining backslash continuations, and splits each into words.
 * Unindented lines are instrument, sound or music headers; indented lines are voice lines of the
 * latest sound. A voice line lays its own key=value parameters over its instrument's, and
 * buildVoices turns the result into one sVoice per note and repeat, converting time units to
 * seconds through the current sContext. Every check throws through bad(); parseRecipes catches it
 * once, writes "line N: message" and leaves the book untouched.
 */
#include "tools/sndgen/recipes.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sndgen
{
namespace
{

using tParams = std::map<std::string, std::string>;

// An instrument keeps only its kind and raw parameters; they are built again for every voice line
// that names it.
struct sInstrument
{
    eVoiceKind kind = eVoiceKind::tone;
    tParams params;
};

// A recipe line that does not read; carries the message without the line number.
struct sBadLine
{
    std::string message;
};

// Throwing lets any helper abandon the whole parse at once; parseRecipes adds the line number, so
// messages given here carry none.
[[noreturn]] void bad(const std::string& message)
{
    throw sBadLine{message};
}

// The words of a line: whitespace apart, a value in double quotes kept whole, a '#' outside quotes ending the line.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : line)
    {
        if (c == '"')
        {
            // A quote toggles quoting and is itself dropped but marks a word as begun, so ""
            // yields an empty word and name="a b" yields the single word name=a b.
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (!quoted && c == '#')
            break;
        if (!quoted && std::isspace(static_cast<unsigned char>(c)))
        {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        word += c;
        inWord = true;
    }
    if (quoted)
        bad("a quoted value is not closed");
    if (inWord)
        words.push_back(word);
    return words;
}

// key=value words into the map; a later word replaces an earlier one of the same key.
void readParams(const std::vector<std::string>& words, std::size_t first, tParams& params)
{
    for (std::size_t i = first; i < words.size(); ++i)
    {
        const std::size_t equals = words[i].find('=');
        // A word with no '=' or starting with '=' is rejected; an empty value after '=' is kept.
        if (equals == std::string::npos || equals == 0)
            bad("\"" + words[i] + "\" is not key=value");
        params[words[i].substr(0, equals)] = words[i].substr(equals + 1);
    }
}

double number(const std::string& key, const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be read: "3x" stops strtod at 'x' and fails, as do empty text, inf and
    // nan.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        bad(key + "=" + text + " is not a number");
    return value;
}

double numberIn(const std::string& key, const std::string& text, double low, double high)
{
    const double value = number(key, text);
    // Both bounds are inclusive, so q=30 passes a 0.3 to 30 range.
    if (value < low || value > high)
    {
        std::ostringstream message;
        message << key << "=" << text << " is outside " << low << " to " << high;
        bad(message.str());
    }
    return value;
}

double frequencyOf(const std::string& key, const std::string& text)
{
    double frequency = 0;
    if (!noteFrequency(text, frequency))
        bad(key + "=" + text + " is neither a note nor a frequency");
    // Checked after a note name has become Hz, so C4 and 261.6 are held to the same limits of 10
    // Hz up to half the sample rate.
    if (frequency < 10 || frequency > sampleRate / 2.0)
        bad(key + "=" + text + " is outside the frequencies a sound of this rate carries");
    return frequency;
}

std::vector<std::string> splitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream stream(text);
    while (std::getline(stream, item, separator))
        items.push_back(item);
    // getline drops a trailing empty item, so it is added back: "1,2," gives "1", "2" and "", and
    // the empty item then fails as a number instead of being ignored. Empty text gives no items.
    if (!text.empty() && text.back() == separator)
        items.push_back("");
    return items;
}

// Harmonic amplitudes of the named waveform up to harmonic 40 (the synthesiser drops those the rate cannot carry).
std::vector<double> waveHarmonics(const std::string& wave)
{
    std::vector<double> harmonics;
    for (int k = 1; k <= 40; ++k)
    {
        // A sine returns on the first pass, and an unknown name fails on the first pass, before
        // any amplitude is kept.
        if (wave == "sine")
            return {1.0};
        // Odd harmonics over k squared with alternating sign: k=1 gives 1, k=3 gives -1/9, k=5
        // gives 1/25.
        if (wave == "triangle")
            harmonics.push_back(k % 2 == 1 ? ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (k * k) : 0.0);
        else if (wave == "square")
            harmonics.push_back(k % 2 == 1 ? 1.0 / k : 0.0);
        else if (wave == "saw")
            harmonics.push_back(1.0 / k);
        else
            bad("wave=" + wave + " is not sine, triangle, square or saw");
    }
    return harmonics;
}

// What a voice line means in its sound: times count beats in a tune and seconds elsewhere.
struct sContext
{
    bool music = false;
    bool loop = false;
    // 1 for a sound and 60/bpm for music, so at bpm=120 one beat is 0.5 seconds.
    double secondsPerUnit = 1.0;
    // Base seed of the voices built under this context; parseRecipes sets it per sound and per
    // voice line.
    std::uint32_t seed = 1;
};

std::uint32_t nameSeed(const std::string& name)
{
    // The 32-bit FNV-1a hash of the name, so a sound's seed depends on its name and not on where
    // it stands in the recipes.
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// One note of a sequence or a chord: its frequency (0 for the voice's own), start and length in time units and
// its loudness.
struct sNote
{
    double frequency;
    double at;
    double length;
    double velocity;
};

// Tokens are pitches:length with an optional *velocity, for example "C4:1 -:0.5 E4+G4:2*0.5" gives
// C4 at 0 for 1, then E4 and G4 both at 1.5 for 2 at velocity 0.5.
std::vector<sNote> readSequence(const std::string& text, double defaultFrequency)
{
    std::vector<sNote> notes;
    double position = 0;
    std::istringstream stream(text);
    std::string token;
    while (stream >> token)
    {
        // A "|" is skipped and does not move the position.
        if (token == "|")
            continue;
        const std::size_t colon = token.find(':');
        if (colon == std::string::npos)
            bad("the note \"" + token + "\" has no :length");
        const std::string pitches = token.substr(0, colon);
        std::string length = token.substr(colon + 1);
        double velocity = 1.0;
        const std::size_t star = length.find('*');
        if (star != std::string::npos)
        {
            velocity = numberIn("velocity", length.substr(star + 1), 0, 4);
            length = length.substr(0, star);
        }
        const double beats = numberIn("length", length, 0.001, 1000);
        // A "-" is a rest: no note, but the position still advances; "x" takes the voice's own
        // frequency.
        if (pitches != "-")
            for (const std::string& pitch : splitList(pitches, '+'))
                notes.push_back(
                    {pitch == "x" ? defaultFrequency : frequencyOf("note", pitch), position, beats, velocity});
        // Each token advances by its length, rests included, so the example ends at 3.5.
        position += beats;
    }
    return notes;
}

// The voices of one voice line: the instrument's parameters under the line's own.
std::vector<sVoice> buildVoices(eVoiceKind kind, const tParams& params, const sContext& context)
{
    sVoice voice;
    voice.kind = kind;
    voice.seed = context.seed;
    const double unit = context.secondsPerUnit;
    std::vector<double> chord;
    std::string sequence;
    double strum = 0, every = 0, rise = 0, fade = 1, legato = 1;
    int repeat = 1;

    // params is a std::map, so keys arrive sorted and "harm" comes before "wave"; the wave branch
    // therefore checks for harm instead of relying on order.
    for (const auto& [key, value] : params)
    {
        // Times are multiplied by unit, so inside music they are read in beats.
        if (key == "at")
            voice.at = numberIn(key, value, 0, 600) * unit;
        else if (key == "dur")
            voice.dur = numberIn(key, value, 0.0005, 600) * unit;
        else if (key == "gain")
            voice.gain = numberIn(key, value, 0, 10);
        else if (key == "freq")
        {
            chord.clear();
            for (const std::string& note : splitList(value, '+'))
                chord.push_back(frequencyOf(key, note));
            // The first note of a chord stands as the voice's own frequency; the rest are used
            // only when notes are made.
            voice.freq = chord.front();
        }
        else if (key == "to")
            voice.freqTo = frequencyOf(key, value);
        else if (key == "glide")
        {
            if (value != "exp" && value != "linear")
                bad("glide=" + value + " is not exp or linear");
            voice.linearGlide = value == "linear";
        }
        else if (key == "wave")
        {
            // Explicit amplitudes (harm=) win over a named waveform, whichever of the two an instrument gave.
            std::vector<double> named = waveHarmonics(value);
            if (params.count("harm") == 0)
                voice.harmonics = std::move(named);
        }
        else if (key == "harm")
        {
            voice.harmonics.clear();
            for (const std::string& amplitude : splitList(value, ','))
                voice.harmonics.push_back(numberIn("harm", amplitude, -10, 10));
            // Between 1 and 64 amplitudes; "1,,2" already fails earlier on its empty item.
            if (voice.harmonics.empty() || voice.harmonics.size() > 64)
                bad("harm= needs 1 to 64 amplitudes");
        }
        else if (key == "detune")
            voice.detune = numberIn(key, value, -1200, 1200);
        else if (key == "attack")
            voice.attack = numberIn(key, value, 0, 60);
        else if (key == "decay")
            voice.decay = numberIn(key, value, 0, 60);
        else if (key == "sustain")
            voice.sustain = numberIn(key, value, 0, 1);
        else if (key == "release")
            voice.release = numberIn(key, value, 0, 60);
        else if (key == "vibrato")
            voice.vibratoRate = numberIn(key, value, 0, 100);
        else if (key == "vibrato_depth")
            voice.vibratoDepth = numberIn(key, value, 0, 2400);
        else if (key == "tremolo")
            voice.tremoloRate = numberIn(key, value, 0, 100);
        else if (key == "tremolo_depth")
            voice.tremoloDepth = numberIn(key, value, 0, 1);
        else if (key == "noise")
        {
            if (value == "white")
                voice.noise = eNoiseColour::white;
            else if (value == "pink")
                voice.noise = eNoiseColour::pink;
            else if (value == "brown")
                voice.noise = eNoiseColour::brown;
            else
                bad("noise=" + value + " is not white, pink or brown");
        }
        else if (key == "filter")
        {
            if (value == "lowpass")
                voice.filter = eFilter::lowpass;
            else if (value == "highpass")
                voice.filter = eFilter::highpass;
            else if (value == "bandpass")
                voice.filter = eFilter::bandpass;
            else if (value == "none")
                voice.filter = eFilter::none;
            else
                bad("filter=" + value + " is not lowpass, highpass, bandpass or none");
        }
        else if (key == "cutoff")
            voice.cutoff = frequencyOf(key, value);
        else if (key == "cutoff_to")
            voice.cutoffTo = frequencyOf(key, value);
        else if (key == "q")
            voice.q = numberIn(key, value, 0.3, 30);
        else if (key == "drone")
        {
            if (value != "0" && value != "1")
                bad("drone=" + value + " is not 0 or 1");
            voice.drone = value == "1";
        }
        else if (key == "strum")
            strum = numberIn(key, value, 0, 10) * unit;
        else if (key == "repeat")
            repeat = static_cast<int>(numberIn(key, value, 1, 1000));
        else if (key == "every")
            every = numberIn(key, value, 0, 600) * unit;
        else if (key == "rise")
            rise = numberIn(key, value, -48, 48);
        else if (key == "fade")
            fade = numberIn(key, value, 0, 4);
        else if (key == "seq")
            sequence = value;
        else if (key == "legato")
            legato = numberIn(key, value, 0.05, 4);
        else
            bad("unknown key \"" + key + "\"");
    }
    // Checked after all keys are read, so these rules hold whatever order the keys came in.
    if (voice.drone && !context.loop)
        bad("drone=1 belongs in a looping sound");
    if (voice.drone && voice.freqTo > 0)
        bad("a drone cannot glide");
    if (!sequence.empty() && !context.music)
        bad("seq= belongs in a music block");
    if (!sequence.empty() && voice.drone)
        bad("a drone has no sequence");

    // The notes: a sequence, else the chord of freq (each strummed after the one before), else the voice's own.
    std::vector<sNote> notes;
    if (!sequence.empty())
        notes = readSequence(sequence, voice.freq);
    else if (chord.size() > 1)
        for (std::size_t i = 0; i < chord.size(); ++i)
            notes.push_back({chord[i], strum * static_cast<double>(i) / unit, voice.dur / unit, 1.0});
    else
        notes.push_back({voice.freq, 0, voice.dur / unit, 1.0});

    std::vector<sVoice> voices;
    for (int r = 0; r < repeat; ++r)
        for (const sNote& note : notes)
        {
            sVoice made = voice;
            // rise is semitones per repeat: rise=12 doubles the frequency at r=1 and quadruples it
            // at r=2.
            const double transpose = std::pow(2.0, rise * r / 12.0);
            made.freq = note.frequency * transpose;
            if (made.freqTo > 0)
                made.freqTo = voice.freqTo * (note.frequency / voice.freq) * transpose;
            // With every=0.5 at bpm=120, repeat r starts r times 0.25 s later, plus the note's own
            // offset.
            made.at = voice.at + every * r + note.at * unit;
            if (!sequence.empty() || chord.size() > 1)
                made.dur = note.length * unit * (sequence.empty() ? 1.0 : legato);
            // fade=0.5 gives the third repeat (r=2) a quarter of the gain, times the note's
            // velocity.
            made.gain = voice.gain * note.velocity * std::pow(fade, r);
            // Each voice of the line gets its own seed, spaced by its index among the voices made
            // so far.
            made.seed = context.seed + static_cast<std::uint32_t>(voices.size()) * 7919u;
            // Checked here because rise can lift a note past the limit frequencyOf applied only to
            // the untransposed value.
            if (made.freq > sampleRate / 2.0 || (made.freqTo > sampleRate / 2.0))
                bad("a repeat rises above the frequencies a sound of this rate carries");
            voices.push_back(made);
        }
    return voices;
}

// The bare words of a header line after its name, as key=value pairs.
void readSoundHeader(const std::vector<std::string>& words, sSound& sound, double& bpm, double& beats)
{
    tParams params;
    // Header words after the head and the name are key=value.
    readParams(words, 2, params);
    for (const auto& [key, value] : params)
    {
        if (key == "peak")
            sound.peakDb = numberIn(key, value, -40, 0);
        else if (key == "length")
            sound.length = numberIn(key, value, 0.001, 600);
        else if (key == "loop")
        {
            if (value != "0" && value != "1")
                bad("loop=" + value + " is not 0 or 1");
            sound.loop = value == "1";
        }
        else if (key == "echo")
            sound.echoDelay = numberIn(key, value, 0.005, 2);
        else if (key == "feedback")
            sound.echoFeedback = numberIn(key, value, 0, 0.9);
        else if (key == "bpm" && sound.music)
            bpm = numberIn(key, value, 20, 400);
        else if (key == "beats" && sound.music)
            beats = numberIn(key, value, 1, 4000);
        else
            bad("unknown key \"" + key + "\" for a " + (sound.music ? "music" : "sound"));
    }
}

bool validName(const std::string& name)
{
    // The name becomes a file name: 1 to 64 letters, digits or underscores.
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

} // namespace

bool noteFrequency(const std::string& text, double& frequency)
{
    // Semitones above C within one octave, indexed by letter from 'A'.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'G')
    {
        int semitone = semitones[text[0] - 'A'];
        std::size_t at = 1;
        // '#' raises and lowercase 'b' lowers; an uppercase B is always a note letter.
        if (at < text.size() && (text[at] == '#' || text[at] == 'b'))
            semitone += text[at++] == '#' ? 1 : -1;
        const std::string octave = text.substr(at);
        char* end = nullptr;
        const long value = std::strtol(octave.c_str(), &end, 10);
        if (octave.empty() || end != octave.c_str() + octave.size() || value < -1 || value > 9)
            return false;
        // A4 gives 12 x 5 + 9 = 69 and 440 Hz; C4 gives 60 and 440 x 2^(-9/12), about 261.63 Hz.
        const int midi = 12 * (static_cast<int>(value) + 1) + semitone;
        frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        return true;
    }
    // Anything not starting with A to G must be a positive finite number of Hz.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0)
        return false;
    frequency = value;
    return true;
}

bool parseRecipes(const std::string& text, sRecipeBook& book, std::string& error)
{
    std::map<std::string, sInstrument> instruments;
    std::map<std::string, int> soundLines;
    sRecipeBook result;
    sContext context;
    double beats = 0;
    std::istringstream stream(text);
    std::string line;
    // The first physical line of the current logical line, used in every error message.
    int number = 0;
    try
    {
        std::string next;
        int lines = 0;
        while (std::getline(stream, next))
        {
            ++lines;
            if (!next.empty() && next.back() == '\r')
                next.pop_back();
            // A line ending in a backslash goes on in the next one; errors name its first line.
            if (line.empty())
                number = lines;
            if (!next.empty() && next.back() == '\\')
            {
                next.pop_back();
                line += next + " ";
                continue;
            }
            line += next;
            const std::string whole = std::move(line);
            line.clear();
            if (whole.empty())
                continue;
            const std::vector<std::string> words = splitWords(whole);
            if (words.empty())
                continue;
            // Indentation is judged by the first character of the logical line's first physical
            // line.
            const bool indented = std::isspace(static_cast<unsigned char>(whole[0])) != 0;
            if (!indented)
            {
                const std::string& head = words[0];
                if (words.size() < 2)
                    bad("\"" + head + "\" needs a name");
                if (head == "instrument")
                {
                    if (words.size() < 3)
                        bad("an instrument needs a kind: tone, noise or another instrument");
                    // tone and noise cannot name instruments, since voice lines test for those two
                    // words first.
                    if (!validName(words[1]) || words[1] == "tone" || words[1] == "noise")
                        bad("\"" + words[1] + "\" cannot name an instrument");
                    sInstrument instrument;
                    if (words[2] == "tone" || words[2] == "noise")
                        instrument.kind = words[2] == "tone" ? eVoiceKind::tone : eVoiceKind::noise;
                    else if (instruments.count(words[2]) != 0)
                        instrument = instruments[words[2]];
                    else
                        bad("unknown instrument \"" + words[2] + "\"");
                    readParams(words, 3, instrument.params);
                    // Checked once here, so a faulty instrument is reported where it is written.
                    sContext check;
                    // music and loop are set so drone= passes here, and seq is removed, so a
                    // sequence in an instrument is neither read nor checked until a voice line
                    // uses it.
                    check.music = true;
                    check.loop = true;
                    tParams probe = instrument.params;
                    probe.erase("seq");
                    buildVoices(instrument.kind, probe, check);
                    // Redefining a name replaces it; instruments already derived from it keep
                    // their own copies.
                    instruments[words[1]] = instrument;
                    continue;
                }
                if (head != "sound" && head != "music")
                    bad("a line starts with instrument, sound or music, or is indented under one");
                if (!validName(words[1]))
                    bad("\"" + words[1] + "\" cannot name a sound file");
                if (soundLines.count(words[1]) != 0)
                    bad("the sound \"" + words[1] + "\" is already made on line " +
                        std::to_string(soundLines[words[1]]));
                soundLines[words[1]] = number;
                sSound sound;
                sound.name = words[1];
                sound.line = number;
                sound.music = head == "music";
                double bpm = 0;
                // beats and bpm start from zero for each header, so a music block must state both
                // itself.
                beats = 0;
                readSoundHeader(words, sound, bpm, beats);
                if (sound.music && (bpm <= 0 || beats <= 0))
                    bad("a music block needs bpm= and beats=");
                // Each sound starts from a fresh context; voice lines below it use its unit, loop
                // flag and seed.
                context = sContext{};
                context.music = sound.music;
                context.loop = sound.loop;
                context.secondsPerUnit = sound.music ? 60.0 / bpm : 1.0;
                context.seed = nameSeed(sound.name);
                if (sound.music)
                    sound.length = beats * context.secondsPerUnit;
                if (sound.loop && sound.length <= 0)
                    bad("a looping sound needs its length");
                result.sounds.push_back(sound);
                continue;
            }
            if (result.sounds.empty())
                bad("a voice line comes before any sound");
            // Voice lines always add to the most recent sound.
            sSound& sound = result.sounds.back();
            tParams params;
            eVoiceKind kind = eVoiceKind::tone;
            if (words[0] == "tone" || words[0] == "noise")
                kind = words[0] == "tone" ? eVoiceKind::tone : eVoiceKind::noise;
            else if (instruments.count(words[0]) != 0)
            {
                kind = instruments[words[0]].kind;
                params = instruments[words[0]].params;
            }
            else
                bad("unknown voice or instrument \"" + words[0] + "\"");
            tParams own;
            readParams(words, 1, own);
            // Both on one line would leave it unclear which replaces the instrument's waveform, so
            // the pair is rejected.
            if (own.count("wave") != 0 && own.count("harm") != 0)
                bad("give wave= or harm=, not both");
            // The line's own waveform replaces the instrument's, however the instrument gave it.
            if (own.count("wave") != 0)
                params.erase("harm");
            if (own.count("harm") != 0)
                params.erase("wave");
            for (const auto& [key, value] : own)
                params[key] = value;
            // The line number enters the seed, so two voice lines of one sound with the same
            // parameters still draw different noise.
            context.seed = nameSeed(sound.name) + static_cast<std::uint32_t>(number) * 104729u;
            for (sVoice& voice : buildVoices(kind, params, context))
            {
                // A drone is stretched to cover the whole sound, whatever at= or dur= said.
                if (voice.drone)
                {
                    voice.at = 0;
                    voice.dur = sound.length;
                }
                // In a loop, a voice's dur plus release may not exceed the loop's length.
                if (sound.loop && !voice.drone && voice.dur + voice.release > sound.length)
                    bad("a voice of a loop lasts longer than the loop");
                sound.voices.push_back(voice);
            }
        }
        // A backslash on the last line leaves text unread; number already names where that line
        // began.
        if (!line.empty())
            bad("the line goes on past the end of the recipes");
        for (const sSound& sound : result.sounds)
            if (sound.voices.empty())
            {
                // Points the error at the header line of the empty sound, not at the end of the
                // text.
                number = sound.line;
                bad("the sound \"" + sound.name + "\" has no voice");
            }
    }
    catch (const sBadLine& failure)
    {
        error = "line " + std::to_string(number) + ": " + failure.message;
        return false;
    }
    // The book is replaced only after every line and every sound has passed.
    book = std::move(result);
    return true;
}

} // namespace sndgen
