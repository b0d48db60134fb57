/*
 * Decodes particle textures into rows of R, G, B and A bytes, four bytes per pixel. DecodeImage
 * reads a whole stream into memory and tries the TGA header check first. It decodes TGA itself and
 * otherwise passes PNG or JNG to the engine's decoders, then reorders their channels. TGA decoding
 * walks a bounds-checked CTgaReader whose run-length state carries across rows, reading a palette
 * first when the image has one. Failures return false with the image record cleared; only a short
 * read of the stream throws.
 */
#include "engine/particles/NovaImage.h"

#include "engine/core/cString.h"
#include "engine/graphics/decode/decodeJng.h"
#include "engine/graphics/decode/decodePng.h"
#include "engine/graphics/decode/imageSignatures.h"
#include "engine/graphics/decode/sDecodedImage.h"
#include "engine/particles/CNovaGraphicsException.h"

#include <cstring>
#include <exception>
#include <span>
#include <vector>

namespace NovaParticles
{

namespace
{

constexpr int headerBytes = 18;

// The bytes of a TGA file being read, with the run-length state that lives across the whole image.
class CTgaReader
{
public:
    CTgaReader(const unsigned char* data, int size, int position) : m_data(data), m_size(size), m_position(position) {}

    bool Read(unsigned char* out, int count)
    {
        if (count < 0 || m_size - m_position < count)
            return false;
        std::memcpy(out, m_data + m_position, static_cast<std::size_t>(count));
        m_position += count;
        return true;
    }

    // Counts above what is left, including counts beyond the range of int, are refused before the
    // cast.
    bool Skip(long long count)
    {
        if (count < 0 || m_size - m_position < count)
            return false;
        m_position += static_cast<int>(count);
        return true;
    }

    int Left() const { return m_size - m_position; }

    // One pixel of `bytes` bytes, through the run-length packets when they are on.
    bool Pixel(unsigned char* out, int bytes, bool runLength)
    {
        if (!runLength)
            return Read(out, bytes);
        // A packet byte of 128 or more starts a run of packet − 127 copies of the next pixel, so
        // 0x83 gives 4; below 128 it starts packet + 1 stored pixels, so 0x02 gives 3.
        if (m_pending == 0)
        {
            unsigned char packet = 0;
            if (!Read(&packet, 1))
                return false;
            m_run = packet >= 128;
            m_pending = m_run ? packet - 127 : packet + 1;
            if (!Read(m_kept, bytes))
                return false;
            --m_pending;
            std::memcpy(out, m_kept, static_cast<std::size_t>(bytes));
            return true;
        }
        --m_pending;
        if (m_run)
        {
            std::memcpy(out, m_kept, static_cast<std::size_t>(bytes));
            return true;
        }
        return Read(out, bytes);
    }

private:
    const unsigned char* m_data;
    int m_size;
    int m_position;
    // The pixels still owed by the current packet; it is never reset between rows, so a packet may
    // span the end of a row.
    int m_pending = 0;
    bool m_run = false;
    // Four bytes suffice because the header check allows at most 32 bits per pixel.
    unsigned char m_kept[4] = {};
};

int Word(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

void From1555(int value, unsigned char* rgba)
{
    // Five bits each of red (bits 10–14), green (5–9) and blue (0–4) fill the top of a byte; the
    // top bit is ignored and alpha is 255, so 0x7FFF gives 248, 248, 248.
    rgba[0] = static_cast<unsigned char>((value >> 7) & 0xF8);
    rgba[1] = static_cast<unsigned char>((value >> 2) & 0xF8);
    rgba[2] = static_cast<unsigned char>((value << 3) & 0xF8);
    rgba[3] = 255;
}

bool IsColourMapped(const CTgaHeader& header)
{
    // Eight-bit images hold palette indices unless the type, with its run-length bit removed, is 3
    // (grey scale).
    return header.depth == 8 && (header.imageType & ~8) != 3;
}

bool ReadPalette(CTgaReader& reader, const CTgaHeader& header, unsigned char palette[256][4])
{
    const int count = header.colourMapLength;
    // Pixel indices are one byte, so more than 256 entries is refused; entries past the count stay
    // zeroed by the caller, so an index beyond them gives transparent black.
    if (count > 256)
        return false;
    unsigned char entry[4] = {};
    for (int i = 0; i < count; ++i)
        switch (header.colourMapEntrySize)
        {
        case 15:
        case 16:
            if (!reader.Read(entry, 2))
                return false;
            From1555(Word(entry), palette[i]);
            break;
        case 24:
            if (!reader.Read(entry, 3))
                return false;
            palette[i][0] = entry[2];
            palette[i][1] = entry[1];
            palette[i][2] = entry[0];
            palette[i][3] = 255;
            break;
        case 32:
            if (!reader.Read(entry, 4))
                return false;
            palette[i][0] = entry[2];
            palette[i][1] = entry[1];
            palette[i][2] = entry[0];
            palette[i][3] = entry[3];
            break;
        default:
            return false;
        }
    return true;
}

// The pixels of a decoded PNG or JNG (A8R8G8B8 rows: B, G, R, A bytes) as R, G, B, A.
void FromDecoded(const sDecodedImage& decoded, CImageRecord& image)
{
    // converted stays empty when the decoded rows are already A8R8G8B8, so no conversion runs.
    const sDecodedImage converted = decoded.format == ePixelFormat::A8R8G8B8 ? sDecodedImage() : toA8R8G8B8(decoded);
    const sDecodedImage& rows = decoded.format == ePixelFormat::A8R8G8B8 ? decoded : converted;
    const std::size_t width = rows.width, height = rows.height;
    image.pixels = std::make_unique<unsigned char[]>(width * height * 4);
    for (std::size_t y = 0; y < height; ++y)
    {
        const Byte* source = rows.row(static_cast<UInt>(y));
        unsigned char* target = image.pixels.get() + y * width * 4;
        for (std::size_t x = 0; x < width; ++x)
        {
            target[x * 4 + 0] = source[x * 4 + 2];
            target[x * 4 + 1] = source[x * 4 + 1];
            target[x * 4 + 2] = source[x * 4 + 0];
            target[x * 4 + 3] = source[x * 4 + 3];
        }
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
}

} // namespace

bool ProbeTga(const unsigned char* data, int size, CTgaHeader* header)
{
    // TGA has no signature, so only the depth and positive sizes decide whether a block is
    // accepted.
    if (data == nullptr || size < headerBytes)
        return false;
    CTgaHeader read;
    read.idLength = data[0];
    read.colourMapType = data[1];
    read.imageType = data[2];
    read.colourMapLength = Word(data + 5);
    read.colourMapEntrySize = data[7];
    // Read as signed 16-bit values, widths or heights of 32768 or more become negative and are
    // refused below.
    read.width = static_cast<std::int16_t>(Word(data + 12));
    read.height = static_cast<std::int16_t>(Word(data + 14));
    read.depth = data[16];
    read.descriptor = data[17];
    if (read.depth != 8 && read.depth != 16 && read.depth != 24 && read.depth != 32)
        return false;
    if (read.width <= 0 || read.height <= 0)
        return false;
    if (header != nullptr)
        *header = read;
    return true;
}

bool HasOversizedTgaPalette(const unsigned char* data, int size)
{
    CTgaHeader header;
    // True only for colour-mapped images that DecodeTga refuses in ReadPalette for having more
    // than 256 entries.
    return ProbeTga(data, size, &header) && IsColourMapped(header) && header.colourMapLength > 256;
}

bool DecodeTga(const unsigned char* data, int size, CImageRecord& image)
{
    image.Clear();
    CTgaHeader header;
    if (!ProbeTga(data, size, &header))
        return false;
    const int bytesPerPixel = header.depth / 8;
    // Bit 8 of the type marks run-length packets; bit 0x10 of the descriptor mirrors the columns,
    // and a clear bit 0x20 means rows are stored bottom first.
    const bool runLength = (header.imageType & 8) != 0;
    const bool rightToLeft = (header.descriptor & 0x10) != 0;
    const bool bottomUp = (header.descriptor & 0x20) == 0;
    const long long pixelCount = static_cast<long long>(header.width) * header.height;
    if (!isAcceptableImageSize(static_cast<std::size_t>(header.width), static_cast<std::size_t>(header.height)))
        return false;

    CTgaReader reader(data, size, headerBytes);
    if (!reader.Skip(header.idLength))
        return false;
    unsigned char palette[256][4] = {};
    if (IsColourMapped(header))
    {
        if (!ReadPalette(reader, header, palette))
            return false;
    }
    else if (header.colourMapType == 1)
    {
        // A colour map stored with a direct-colour image: the pixels start after it.
        if (!reader.Skip(static_cast<long long>(header.colourMapLength) * ((header.colourMapEntrySize + 7) / 8)))
            return false;
    }
    // The fewest bytes the pixels can take: every pixel stored, or runs of 128 with their packet bytes.
    const long long fewest = runLength ? (pixelCount + 127) / 128 * (1 + bytesPerPixel) : pixelCount * bytesPerPixel;
    // For example, 100 × 100 pixels at 24 bits need 30,000 bytes raw, or with runs (10000 + 127) /
    // 128 = 79 packets of 4 bytes, which is 316.
    if (fewest > reader.Left())
        return false;

    const int width = header.width, height = header.height;
    auto pixels = std::make_unique<unsigned char[]>(static_cast<std::size_t>(pixelCount) * 4);
    unsigned char stored[4] = {};
    for (int row = 0; row < height; ++row)
    {
        // Bottom-up files fill the last output row first, so the output always begins with the top
        // row.
        const int outputRow = bottomUp ? height - 1 - row : row;
        for (int column = 0; column < width; ++column)
        {
            // Running out of bytes partway through returns false; pixels is dropped and image
            // stays cleared.
            if (!reader.Pixel(stored, bytesPerPixel, runLength))
                return false;
            const int outputColumn = rightToLeft ? width - 1 - column : column;
            unsigned char* rgba =
                pixels.get() +
                (static_cast<std::size_t>(outputRow) * static_cast<std::size_t>(width) + outputColumn) * 4;
            switch (header.depth)
            {
            case 8:
                if (IsColourMapped(header))
                    std::memcpy(rgba, palette[stored[0]], 4);
                else
                {
                    // Eight bits without a palette is grey: the same byte goes into all three
                    // channels.
                    rgba[0] = rgba[1] = rgba[2] = stored[0];
                    rgba[3] = 255;
                }
                break;
            case 16:
                From1555(Word(stored), rgba);
                break;
            case 24:
                rgba[0] = stored[2];
                rgba[1] = stored[1];
                rgba[2] = stored[0];
                rgba[3] = 255;
                break;
            default:
                rgba[0] = stored[2];
                rgba[1] = stored[1];
                rgba[2] = stored[0];
                rgba[3] = stored[3];
                break;
            }
        }
    }
    image.pixels = std::move(pixels);
    image.width = width;
    image.height = height;
    return true;
}

bool DecodeImage(CDataStream& stream, CImageRecord& image)
{
    image.Clear();
    const int size = stream.GetSize();
    // The whole stream is read at once; a size that is not positive gives an empty block, which
    // the TGA check refuses.
    std::vector<unsigned char> block(static_cast<std::size_t>(size > 0 ? size : 0));
    const int read = size > 0 ? stream.Read(block.data(), size) : 0;
    // A short read is the only failure that throws instead of returning false.
    if (read != (size > 0 ? size : 0))
        throw NovaGraphics::CNovaGraphicsException(-1, "Error to read nova image file");
    // The TGA check runs first; a block that passes it is decoded as TGA only and is never tried
    // as PNG or JNG.
    if (ProbeTga(block.data(), static_cast<int>(block.size()), nullptr))
        return DecodeTga(block.data(), static_cast<int>(block.size()), image);
    const std::span<const Byte> bytes(block.data(), block.size());
    try
    {
        if (isPngSignature(bytes))
            FromDecoded(decodePng(bytes), image);
        else if (isJngSignature(bytes))
            FromDecoded(decodeJng(bytes), image);
        else
            return false;
    }
    catch (const Engine::cTrace&)
    {
        // Any decoder failure clears a partly filled record and reports false instead of throwing.
        image.Clear();
        return false;
    }
    catch (const std::exception&)
    {
        image.Clear();
        return false;
    }
    return true;
}

} // namespace NovaParticles
