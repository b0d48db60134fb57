#pragma once
// The pictures effectgen draws for shape frames (soft disc, ring, spark, star, puff, bolt) and how it stores them in an
// effect file: 32-bit TGA, raw or run-length, or PNG. Deterministic: the same recipe gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace effectgen
{

struct sPixels
{
    int width = 0;
    int height = 0;
    // Rows top first, each pixel R, G, B, A.
    std::vector<std::uint8_t> rgba;
};

// The recipes drawFrame knows, in the order they are listed in messages.
const std::vector<std::string>& frameRecipes();

// Draws a square picture of `size` pixels in the colour (R, G, B, A as 0xRRGGBBAA) with the recipe's alpha. False
// for an unknown recipe or a size outside 1 to 1024.
bool drawFrame(const std::string& recipe, int size, std::uint32_t colour, sPixels& out);

// A top-left-first 32-bit TGA file (image type 2, or 10 with run-length packets).
std::vector<std::uint8_t> encodeTga(const sPixels& pixels, bool runLength);
// An 8-bit RGBA PNG file; throws std::runtime_error when libpng refuses.
std::vector<std::uint8_t> encodePng(const sPixels& pixels);

} // namespace effectgen
