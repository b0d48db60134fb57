/*
 * Decodes a JNG block into an A8R8G8B8 image. readChunks walks the chunks after the signature and
 * checks each length and CRC. It requires JHDR first, and it joins the JDAT colour data and the
 * IDAT or JDAA alpha data until IEND. decodeJng decompresses the colour stream through cJpegReader
 * straight into the image rows. When the colour type carries alpha, it then overwrites each
 * pixel's fourth byte, either from inflated and unfiltered PNG-style rows or from a greyscale JPEG
 * of the same size. Every refusal goes through fail.
 */
#include "engine/graphics/decode/decodeJng.h"

#include "engine/core/Guard.h"
#include "engine/graphics/decode/cJpegReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace
{

// These 8 bytes must open the block, and readChunks compares them before reading any chunk.
constexpr std::array<Byte, 8> jngSignature = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// JHDR body: width and height as 4 big-endian bytes each, then eight single-byte fields. A first
// chunk of any other length is refused.
constexpr std::size_t jhdrSize = 16;

// Marked noreturn, so the default case of unfilterRow's switch never falls through to the
// assignment.
[[noreturn]] void fail(const String& reason)
{
    throwImageError("JNG", reason);
}

// Reads the most significant byte first, as chunk lengths, CRCs and header sizes are stored. For
// example, 00 00 01 02 gives 258.
UInt readU32BigEndian(const Byte* bytes)
{
    return static_cast<UInt>(bytes[0]) << 24 | static_cast<UInt>(bytes[1]) << 16 | static_cast<UInt>(bytes[2]) << 8 |
           static_cast<UInt>(bytes[3]);
}

struct sHeader
{
    UInt width = 0;
    UInt height = 0;
    Byte colourType = 0;
    Byte sampleDepth = 0;
    Byte compression = 0;
    Byte interlace = 0;
    Byte alphaDepth = 0;
    Byte alphaCompression = 0;
    Byte alphaFilter = 0;
    Byte alphaInterlace = 0;

    // Colour types 12 and 14 carry alpha and 8 and 10 do not. readHeader refuses any other value.
    Bool hasAlpha() const { return colourType == 12 || colourType == 14; }
};

// The chunks that make the image; every other ancillary chunk is skipped.
struct sChunks
{
    sHeader header;
    std::vector<Byte> colour; // the JDAT chunks joined: one JPEG stream
    std::vector<Byte> alpha;  // the IDAT chunks (a zlib stream) or the JDAA chunks (a JPEG stream) joined
};

// bytes holds jhdrSize bytes, which readChunks has already checked.
sHeader readHeader(const Byte* bytes)
{
    sHeader header;
    header.width = readU32BigEndian(bytes);
    header.height = readU32BigEndian(bytes + 4);
    header.colourType = bytes[8];
    header.sampleDepth = bytes[9];
    header.compression = bytes[10];
    header.interlace = bytes[11];
    header.alphaDepth = bytes[12];
    header.alphaCompression = bytes[13];
    header.alphaFilter = bytes[14];
    header.alphaInterlace = bytes[15];

    checkImageSize("JNG", header.width, header.height);
    if (header.colourType != 8 && header.colourType != 10 && !header.hasAlpha())
        fail("unknown colour type " + std::to_string(header.colourType));
    if (header.sampleDepth != 8)
        fail("only 8-bit samples are supported");
    if (header.compression != 8 || (header.interlace != 0 && header.interlace != 8))
        fail("unknown image compression or interlace method");
    if (header.hasAlpha())
    {
        // Compression 0 means deflated samples laid out like a PNG greyscale image, with depth 1,
        // 2, 4, 8 or 16. Compression 8 means a JPEG, which must be 8-bit.
        if (header.alphaCompression == 0)
        {
            const Byte depth = header.alphaDepth;
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
                fail("unknown alpha sample depth");
            if (header.alphaFilter != 0 || header.alphaInterlace != 0)
                fail("only unfiltered-method, non-interlaced alpha is supported");
        }
        else if (header.alphaCompression != 8 || header.alphaDepth != 8)
            fail("unknown alpha compression");
    }
    return header;
}

sChunks readChunks(std::span<const Byte> data)
{
    if (data.size() < jngSignature.size() || !std::equal(jngSignature.begin(), jngSignature.end(), data.begin()))
        fail("no JNG signature");
    sChunks chunks;
    Bool headerSeen = false;
    std::size_t offset = jngSignature.size();
    while (true)
    {
        // Length, type, data, CRC: every field is checked against what is left before it is read.
        if (data.size() - offset < 12)
            fail("the data is cut short");
        const UInt length = readU32BigEndian(&data[offset]);
        // Compared against what is left instead of adding to offset, so a length near 2^32 cannot
        // wrap the sum.
        if (length > data.size() - offset - 12)
            fail("a chunk runs past the end of the data");
        const Byte* type = &data[offset + 4];
        const Byte* body = type + 4;
        const UInt crc = readU32BigEndian(body + length);
        // The CRC covers the type and body (length + 4 bytes) but not the length field. crc32(0,
        // nullptr, 0) gives zlib's starting value.
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != crc)
            fail("a chunk's CRC is wrong");
        // offset moves past the whole chunk before its name is handled. The loop ends only on IEND
        // or a throw, so a block without IEND fails as cut short.
        offset += 12 + static_cast<std::size_t>(length);

        // A chunk is critical when bit 0x20 of its first type byte is clear. An unknown critical
        // chunk is refused, an unknown ancillary one is skipped, and JSEP is refused with the
        // 8-bit message.
        const String name(reinterpret_cast<const char*>(type), 4);
        if (!headerSeen)
        {
            // JHDR must come first, and it is read only once.
            if (name != "JHDR" || length != jhdrSize)
                fail("the header chunk is missing");
            chunks.header = readHeader(body);
            headerSeen = true;
        }
        else if (name == "JDAT")
            chunks.colour.insert(chunks.colour.end(), body, body + length);
        else if (name == "IDAT" || name == "JDAA")
        {
            // IDAT belongs to deflated alpha (compression 0) and JDAA to JPEG alpha. A chunk of
            // the other kind is refused.
            if ((name == "IDAT") != (chunks.header.alphaCompression == 0))
                fail("alpha chunk does not match the header");
            chunks.alpha.insert(chunks.alpha.end(), body, body + length);
        }
        else if (name == "JSEP")
            fail("only 8-bit samples are supported");
        else if (name == "IEND")
            return chunks;
        else if (!(type[0] & 0x20))
            fail("unknown critical chunk " + name);
    }
}

// Undoes a PNG row filter in place; previous is the row above after its own filter was undone (zeros for the
// first row).
void unfilterRow(Byte filter, Byte* row, const Byte* previous, std::size_t length, std::size_t pixelBytes)
{
    // Bytes are undone from left to right, so left already holds its unfiltered value. pixelBytes
    // is how far back the matching byte of the left pixel lies.
    for (std::size_t i = 0; i < length; ++i)
    {
        const Int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const Int up = previous[i];
        const Int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
        Int predictor = 0;
        switch (filter)
        {
        case 0:
            break;
        case 1:
            predictor = left;
            break;
        case 2:
            predictor = up;
            break;
        case 3:
            // Int arithmetic prevents byte overflow. For example, 200 and 100 give 150.
            predictor = (left + up) / 2;
            break;
        case 4:
        {
            // Picks whichever of left, up or upLeft lies closest to left + up − upLeft, with ties
            // going to left and then up. For example, left 10, up 20 and upLeft 15 give an
            // estimate of 15 and distances 5, 5 and 0, so upLeft wins.
            const Int estimate = left + up - upLeft;
            const Int toLeft = std::abs(estimate - left);
            const Int toUp = std::abs(estimate - up);
            const Int toUpLeft = std::abs(estimate - upLeft);
            predictor = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
            break;
        }
        // Only filter bytes above 4 reach this case.
        default:
            fail("unknown alpha row filter");
        }
        // The cast wraps modulo 256, as the filters require.
        row[i] = static_cast<Byte>(row[i] + predictor);
    }
}

// The deflated greyscale alpha rows: inflated into exactly height × (1 + row bytes) bytes, unfiltered, and each
// sample widened to 8 bits into the alpha byte of its pixel.
void applyDeflatedAlpha(const sHeader& header, std::span<const Byte> compressed, sDecodedImage& image)
{
    const std::size_t depth = header.alphaDepth;
    // Sample bytes per row, rounded up. For example, width 5 at depth 2 is 10 bits, so 2 bytes.
    // The stride adds each row's leading filter byte.
    const std::size_t rowBytes = (static_cast<std::size_t>(header.width) * depth + 7) / 8;
    const std::size_t stride = rowBytes + 1;
    std::vector<Byte> rows(stride * header.height);

    // zlib counts input in uInt, so larger data cannot be handed over in one call.
    if (compressed.size() > UINT_MAX)
        fail("the alpha data is too large");
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        fail("cannot start inflating the alpha data");
    stream.next_in = const_cast<Byte*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = rows.data();
    stream.avail_out = static_cast<uInt>(rows.size());
    int status = Z_OK;
    // Stops when the buffer is full or zlib returns anything but Z_OK. Input left after the buffer
    // fills is ignored.
    while (status == Z_OK && stream.avail_out > 0)
        status = inflate(&stream, Z_NO_FLUSH);
    const Bool complete = stream.avail_out == 0;
    inflateEnd(&stream);
    // Z_DATA_ERROR is reported as corrupt. Any other stop before the buffer is full, such as the
    // stream ending, is reported as cut short.
    if (!complete)
        fail(status == Z_DATA_ERROR ? "the alpha data is corrupt" : "the alpha data is cut short");

    const std::vector<Byte> zeros(rowBytes, 0);
    // The left neighbour is one pixel back: one byte for depths up to 8, and two bytes for depth
    // 16.
    const std::size_t pixelBytes = std::max<std::size_t>(1, depth / 8);
    // The largest sample value, capped at 8 bits. Depth 2 gives 3. At depth 16 this value goes
    // unused.
    const UInt maxSample = (1u << std::min<std::size_t>(depth, 8)) - 1;
    for (UInt y = 0; y < header.height; ++y)
    {
        Byte* row = &rows[y * stride];
        // Points past the filter byte of the row above, which the previous pass has already
        // unfiltered. The first row uses zeros instead.
        const Byte* previous = y > 0 ? &rows[(y - 1) * stride + 1] : zeros.data();
        unfilterRow(row[0], row + 1, previous, rowBytes, pixelBytes);
        // +3 reaches the alpha byte of the first blue, green, red, alpha pixel, and out then steps
        // 4 bytes per pixel.
        Byte* out = image.writableRow(y) + 3;
        for (UInt x = 0; x < header.width; ++x, out += 4)
        {
            // 16-bit samples are big-endian, so their high byte serves as the 8-bit value.
            if (depth == 16)
                *out = row[1 + 2 * static_cast<std::size_t>(x)];
            else
            {
                const std::size_t bit = static_cast<std::size_t>(x) * depth;
                // Samples are packed from the most significant bit. For example, depth 2 at x 5 is
                // bit 10, so byte 1 with a shift of 8 − 2 − 2 = 4. Sample 2 with a maximum of 3
                // then scales to 170.
                const UInt sample = (row[1 + bit / 8] >> (8 - depth - bit % 8)) & maxSample;
                *out = static_cast<Byte>(sample * 255 / maxSample);
            }
        }
    }
}

// Decodes the alpha JPEG as greyscale into a tight buffer, then copies each byte into its pixel's
// alpha byte. Its size must equal the header's.
void applyJpegAlpha(const sHeader& header, std::span<const Byte> stream, sDecodedImage& image)
{
    cJpegReader reader;
    if (!reader.readHeader(stream))
        fail(String("alpha: ") + reader.message());
    if (reader.width() != header.width || reader.height() != header.height)
        fail("the alpha image's size differs from the header's");
    std::vector<Byte> grey(static_cast<std::size_t>(header.width) * header.height);
    // The pitch is header.width because each grey row is exactly width bytes.
    if (!reader.readRows(cJpegReader::eOutput::Grey, grey.data(), header.width))
        fail(String("alpha: ") + reader.message());
    for (UInt y = 0; y < header.height; ++y)
    {
        Byte* out = image.writableRow(y) + 3;
        const Byte* in = &grey[static_cast<std::size_t>(y) * header.width];
        for (UInt x = 0; x < header.width; ++x, out += 4)
            *out = in[x];
    }
}

} // namespace

sDecodedImage decodeJng(std::span<const Byte> data)
{
    return Engine::guard("sDecodedImage decodeJng(std::span<const Byte> data)", [&] {
        const sChunks chunks = readChunks(data);
        const sHeader& header = chunks.header;
        // The colour stream is required even for images without alpha.
        if (chunks.colour.empty())
            fail("the colour data is missing");
        if (header.hasAlpha() && chunks.alpha.empty())
            fail("the alpha data is missing");

        // The reader reads from chunks.colour, which lives until the lambda returns, as readHeader
        // requires.
        cJpegReader reader;
        if (!reader.readHeader(chunks.colour))
            fail(reader.message());
        if (reader.width() != header.width || reader.height() != header.height)
            fail("the colour image's size differs from the header's");
        sDecodedImage image = sDecodedImage::allocate(header.width, header.height, ePixelFormat::A8R8G8B8);
        // Bgra output sets every alpha byte to 255, so images without alpha stay opaque. The alpha
        // pass only overwrites the fourth byte.
        if (!reader.readRows(cJpegReader::eOutput::Bgra, image.writableRow(0), image.pitch))
            fail(reader.message());

        if (header.hasAlpha())
        {
            // The header has already tied compression 0 to IDAT data and compression 8 to JDAA
            // data.
            if (header.alphaCompression == 0)
                applyDeflatedAlpha(header, chunks.alpha, image);
            else
                applyJpegAlpha(header, chunks.alpha, image);
        }
        return image;
    });
}
