#pragma once
// Test fixtures: small images of every decoded kind, written in memory at test time (PNG through libpng, JPEG
// through libjpeg, JNG as chunks around a JPEG stream and an alpha channel, RAW and PVR byte by byte).
#include "engine/core/Types.h"
#include "tools/support/encodePng.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace Fixtures
{

using Bytes = std::vector<Byte>;

inline void putU16(Bytes& out, UInt value)
{
    out.push_back(static_cast<Byte>(value));
    out.push_back(static_cast<Byte>(value >> 8));
}

inline void putU32(Bytes& out, UInt value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<Byte>(value >> (8 * i)));
}

inline void putU32BigEndian(Bytes& out, UInt value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<Byte>(value >> (8 * i)));
}

// Pixels in the given layout encoded as a PNG file (palette: RGBA entries for ePngPixels::rgbaPalette).
inline Bytes makePng(const Bytes& pixels, UInt width, UInt height, ePngPixels layout, const Bytes& palette = {})
{
    std::string error;
    Bytes out = encodePng({pixels.data(), width, height, layout, palette}, &error);
    if (out.empty())
        throw std::runtime_error(error);
    return out;
}

// Encodes rows of `components` bytes a pixel (1 grey, 3 RGB, 4 CMYK) at the given quality.
inline Bytes makeJpeg(const Bytes& pixels, UInt width, UInt height, int components, int quality = 95,
                      bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<Byte*>(pixels.data()) + info.next_scanline * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

inline void putChunk(Bytes& out, const char* type, const Bytes& body)
{
    putU32BigEndian(out, static_cast<UInt>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putU32BigEndian(out, static_cast<UInt>(crc32(0, &out[start], static_cast<uInt>(4 + body.size()))));
}

inline Bytes deflate(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

// PNG row filtering (the forward transform) of one row; previous is the unfiltered row above.
inline Bytes filterRow(Byte filter, const Bytes& row, const Bytes& previous, std::size_t pixelBytes)
{
    Bytes out{filter};
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int up = previous[i];
        const int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
        int predictor = 0;
        if (filter == 1)
            predictor = left;
        else if (filter == 2)
            predictor = up;
        else if (filter == 3)
            predictor = (left + up) / 2;
        else if (filter == 4)
        {
            const int estimate = left + up - upLeft;
            const int a = std::abs(estimate - left), b = std::abs(estimate - up), c = std::abs(estimate - upLeft);
            predictor = a <= b && a <= c ? left : b <= c ? up : upLeft;
        }
        out.push_back(static_cast<Byte>(row[i] - predictor));
    }
    return out;
}

struct sJngParts
{
    UInt width = 0;
    UInt height = 0;
    Byte colourType = 10;      // 8 grey, 10 colour, 12 grey + alpha, 14 colour + alpha
    Byte alphaDepth = 0;       // 1, 2, 4, 8 or 16 for deflated alpha
    Byte alphaCompression = 0; // 0 deflated rows, 8 JPEG
    Bytes jpeg;                // the colour stream
    Bytes alpha;               // the IDAT or JDAA payload
    Byte sampleDepth = 8;
};

inline Bytes makeJng(const sJngParts& parts, bool splitColour = true)
{
    Bytes out = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    putU32BigEndian(header, parts.width);
    putU32BigEndian(header, parts.height);
    header.insert(header.end(),
                  {parts.colourType, parts.sampleDepth, 8, 0, parts.alphaDepth, parts.alphaCompression, 0, 0});
    putChunk(out, "JHDR", header);
    putChunk(out, "tEXt", Bytes{'a', 0, 'b'});
    // The colour stream in two chunks, as writers split long streams.
    const std::size_t half = splitColour ? parts.jpeg.size() / 2 : parts.jpeg.size();
    putChunk(out, "JDAT", Bytes(parts.jpeg.begin(), parts.jpeg.begin() + half));
    if (half < parts.jpeg.size())
        putChunk(out, "JDAT", Bytes(parts.jpeg.begin() + half, parts.jpeg.end()));
    if (!parts.alpha.empty())
        putChunk(out, parts.alphaCompression == 0 ? "IDAT" : "JDAA", parts.alpha);
    putChunk(out, "IEND", {});
    return out;
}

// Deflated alpha rows of the given depth from 8-bit samples (packed, MSB first), each row with its own filter.
inline Bytes makeDeflatedAlpha(const Bytes& samples, UInt width, UInt height, int depth,
                               std::initializer_list<Byte> filters)
{
    const std::size_t rowBytes = (width * depth + 7) / 8;
    const std::size_t pixelBytes = depth == 16 ? 2 : 1;
    Bytes raw;
    Bytes previous(rowBytes, 0);
    std::vector<Byte> filterList(filters);
    for (UInt y = 0; y < height; ++y)
    {
        Bytes row(rowBytes, 0);
        for (UInt x = 0; x < width; ++x)
        {
            const Byte sample = samples[y * width + x];
            if (depth == 16)
            {
                row[2 * x] = sample;
                row[2 * x + 1] = 0x5A;
            }
            else
            {
                const std::size_t bit = x * depth;
                row[bit / 8] |= static_cast<Byte>(sample << (8 - depth - bit % 8));
            }
        }
        const Bytes filtered = filterRow(filterList[y % filterList.size()], row, previous, pixelBytes);
        raw.insert(raw.end(), filtered.begin(), filtered.end());
        previous = row;
    }
    return deflate(raw);
}

inline Bytes makeRaw(Byte type, UInt width, UInt height, const Bytes& pixels)
{
    Bytes out = {'R', 'A', 'W', type};
    putU16(out, width);
    putU16(out, height);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A legacy PVR header (52 bytes) followed by the blocks, each a modulation word then a colour word.
inline Bytes makePvr(Byte type, UInt width, UInt height, const std::vector<std::pair<UInt, UInt>>& blocks)
{
    Bytes out;
    putU32(out, 52);
    putU32(out, height);
    putU32(out, width);
    putU32(out, 0);
    putU32(out, 0x8000u | type);
    while (out.size() < 44)
        out.push_back(0);
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    putU32(out, 1);
    for (const auto& [modulation, colours] : blocks)
    {
        putU32(out, modulation);
        putU32(out, colours);
    }
    return out;
}

// A block list of `count` copies of one block.
inline std::vector<std::pair<UInt, UInt>> sameBlocks(std::size_t count, UInt modulation, UInt colours)
{
    return std::vector<std::pair<UInt, UInt>>(count, {modulation, colours});
}

} // namespace Fixtures
