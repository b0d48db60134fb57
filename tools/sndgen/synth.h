#pragma once
// The synthesiser of sndgen: renders a parsed sound (recipes.h) to mono samples at sampleRate and writes them as a
// 16-bit PCM WAV file. Deterministic: the same recipe gives the same bytes on every run.
#include "tools/sndgen/recipes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sndgen
{

// The sound's samples, -1..1, its loudest at the recipe's peak. A one-shot starts and ends in silence; a loop's
// last sample runs into its first as any two neighbouring samples do.
std::vector<double> render(const sSound& sound);

// Rounded to 16-bit integers.
std::vector<std::int16_t> toPcm(const std::vector<double>& samples);

// The bytes of a RIFF/WAVE file: a 16-byte PCM "fmt " chunk (mono, sampleRate, 16 bits), then "data".
std::string wavFile(const std::vector<std::int16_t>& pcm);

} // namespace sndgen
