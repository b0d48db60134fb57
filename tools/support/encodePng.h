#pragma once
// The one PNG writer of the tools, tests, probes and benchmarks: rows of 8-bit pixels encoded with libpng, in
// memory or into a file. The game itself never writes PNG files; this library stays out of the engine.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// How the handed rows hold a pixel: 1 to 4 bytes, or for a palette image one index byte into RGBA entries.
enum class ePngPixels
{
    gray,
    grayAlpha,
    rgb,
    rgba,
    bgra, // the order frames are read back in
    rgbaPalette,
};

struct sPngImage
{
    sPngImage(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, ePngPixels layout,
              std::span<const std::uint8_t> palette = {})
        : pixels(pixels), width(width), height(height), layout(layout), palette(palette)
    {
    }

    const std::uint8_t* pixels; // rows top to bottom, packed without padding
    std::uint32_t width;
    std::uint32_t height;
    ePngPixels layout;
    std::span<const std::uint8_t> palette; // rgbaPalette: 4 bytes an entry, 1 to 256 entries
};

// The bytes of the PNG file; empty, with libpng's reason in error when given, if the image cannot be encoded.
std::vector<std::uint8_t> encodePng(const sPngImage& image, std::string* error = nullptr);

// Writes the PNG file whole or leaves none: the image is encoded before the file is made, and a short write
// removes it. False, with the reason in error when given, on any failure.
bool writePng(const std::filesystem::path& path, const sPngImage& image, std::string* error = nullptr);
