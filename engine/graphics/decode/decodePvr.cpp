#include "engine/graphics/decode/decodePvr.h"

#include "engine/core/Guard.h"
#include "engine/graphics/decode/imageSignatures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// PVRTC keeps two low-resolution colour images, A and B, one colour of each per block, and a modulation weight
// per pixel. A pixel's A and B are bilinear mixes of the four block colours around it (each block's colour
// stands at its centre; the image wraps around at its edges), and its colour is A and B mixed by its weight
// (0 to 8 eighths of B). Blocks are 4 × 4 pixels at 4 bits a pixel, 8 × 4 at 2 bits, stored in Morton order.
namespace
{

constexpr std::size_t headerSize = 52;
constexpr UInt blockHeight = 4;

UInt readU32(std::span<const Byte> data, std::size_t offset)
{
    return static_cast<UInt>(data[offset]) | static_cast<UInt>(data[offset + 1]) << 8 |
           static_cast<UInt>(data[offset + 2]) << 16 | static_cast<UInt>(data[offset + 3]) << 24;
}

Bool isPowerOfTwo(UInt value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Red, green and blue in 5 bits, alpha in 4.
struct sColour
{
    Int r = 0, g = 0, b = 0, a = 0;
};

// Colour A: bits 1 to 15 of the colour word; bit 15 set = opaque 5-5-4, else translucent 3-4-4-3.
sColour colourA(UInt word)
{
    if (word & 0x8000u)
        return {Int((word >> 10) & 0x1F), Int((word >> 5) & 0x1F), Int((word & 0x1E) | ((word & 0x1E) >> 4)), 0xF};
    return {Int(((word >> 7) & 0x1E) | ((word >> 11) & 0x1)), Int(((word >> 3) & 0x1E) | ((word >> 7) & 0x1)),
            Int(((word << 1) & 0x1C) | ((word >> 2) & 0x3)), Int((word >> 11) & 0xE)};
}

// Colour B: bits 16 to 31; bit 31 set = opaque 5-5-5, else translucent 3-4-4-4.
sColour colourB(UInt word)
{
    if (word & 0x80000000u)
        return {Int((word >> 26) & 0x1F), Int((word >> 21) & 0x1F), Int((word >> 16) & 0x1F), 0xF};
    return {Int(((word >> 23) & 0x1E) | ((word >> 27) & 0x1)), Int(((word >> 19) & 0x1E) | ((word >> 23) & 0x1)),
            Int(((word >> 15) & 0x1E) | ((word >> 19) & 0x1)), Int((word >> 27) & 0xE)};
}

// The block's index in the data: the bits of y and x interleaved (y lowest) up to the smaller side, then the
// remaining high bits of the longer side.
UInt twiddle(UInt blocksX, UInt blocksY, UInt x, UInt y)
{
    const UInt smaller = std::min(blocksX, blocksY);
    UInt result = 0;
    UInt shift = 0;
    for (UInt bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (y & bit)
            result |= 1u << (2 * shift);
        if (x & bit)
            result |= 1u << (2 * shift + 1);
    }
    const UInt rest = (blocksY < blocksX ? x : y) >> shift;
    return result | rest << (2 * shift);
}

constexpr std::int8_t standardWeights[4] = {0, 3, 5, 8};
constexpr std::int8_t punchThroughWeights[4] = {0, 4, 4, 8};

// How a 2-bit block's unstored pixels are filled in.
enum class eFill : Byte
{
    FourNeighbours,
    Horizontal,
    Vertical,
};

struct sBlock
{
    sColour a;
    sColour b;
    eFill fill = eFill::FourNeighbours;
};

class cPvrtcDecoder
{
public:
    cPvrtcDecoder(std::span<const Byte> blocks, Bool twoBit, UInt blocksX, UInt blocksY)
        : m_twoBit(twoBit), m_blockWidth(twoBit ? 8 : 4), m_blocksX(blocksX), m_blocksY(blocksY),
          m_width(blocksX * m_blockWidth), m_height(blocksY * blockHeight), m_blocks(blocksX * blocksY),
          m_weights(static_cast<std::size_t>(m_width) * m_height), m_punch(m_weights.size())
    {
        for (UInt by = 0; by < blocksY; ++by)
            for (UInt bx = 0; bx < blocksX; ++bx)
            {
                const std::size_t offset = static_cast<std::size_t>(twiddle(blocksX, blocksY, bx, by)) * 8;
                unpackBlock(bx, by, readU32(blocks, offset), readU32(blocks, offset + 4));
            }
        if (m_twoBit)
            fillUnstoredWeights();
    }

    // Writes the top-left width × height pixels as blue, green, red, alpha.
    void write(sDecodedImage& image) const
    {
        for (UInt y = 0; y < image.height; ++y)
        {
            Byte* out = image.writableRow(y);
            for (UInt x = 0; x < image.width; ++x, out += 4)
                pixel(x, y, out);
        }
    }

private:
    std::size_t at(UInt x, UInt y) const { return static_cast<std::size_t>(y) * m_width + x; }
    const sBlock& block(UInt bx, UInt by) const { return m_blocks[static_cast<std::size_t>(by) * m_blocksX + bx]; }

    void unpackBlock(UInt bx, UInt by, UInt modulation, UInt colours)
    {
        sBlock& current = m_blocks[static_cast<std::size_t>(by) * m_blocksX + bx];
        current.a = colourA(colours);
        current.b = colourB(colours);
        const Bool modeBit = colours & 1;
        const UInt left = bx * m_blockWidth;
        const UInt top = by * blockHeight;
        if (!m_twoBit)
        {
            // 2 bits a pixel; the mode bit selects the punch-through table, whose value 2 is transparent.
            for (UInt y = 0; y < blockHeight; ++y)
                for (UInt x = 0; x < 4; ++x)
                {
                    const UInt value = (modulation >> (2 * (y * 4 + x))) & 3;
                    m_weights[at(left + x, top + y)] = modeBit ? punchThroughWeights[value] : standardWeights[value];
                    m_punch[at(left + x, top + y)] = modeBit && value == 2;
                }
            return;
        }
        if (!modeBit)
        {
            // 1 bit a pixel: all A or all B.
            for (UInt y = 0; y < blockHeight; ++y)
                for (UInt x = 0; x < 8; ++x)
                    m_weights[at(left + x, top + y)] = (modulation >> (y * 8 + x)) & 1 ? 8 : 0;
            return;
        }
        // 2 bits for each pixel of a checkerboard; the low bits of the first and the eleventh value choose how
        // the others are filled in, and are replaced by the bit above them.
        if (modulation & 1)
        {
            current.fill = modulation & (1u << 20) ? eFill::Vertical : eFill::Horizontal;
            modulation = modulation & (1u << 21) ? modulation | (1u << 20) : modulation & ~(1u << 20);
        }
        modulation = modulation & 2 ? modulation | 1 : modulation & ~1u;
        for (UInt y = 0; y < blockHeight; ++y)
            for (UInt x = 0; x < 8; ++x)
            {
                if (((x ^ y) & 1) == 0)
                {
                    m_weights[at(left + x, top + y)] = standardWeights[modulation & 3];
                    modulation >>= 2;
                }
                else
                    m_weights[at(left + x, top + y)] = unstored;
            }
    }

    // Unstored pixels take the mean of their stored neighbours, which may lie in the next block or, across the
    // image's edge, on its other side. Every neighbour of an unstored pixel is a stored one (the sides are even).
    void fillUnstoredWeights()
    {
        for (UInt y = 0; y < m_height; ++y)
            for (UInt x = 0; x < m_width; ++x)
            {
                std::int8_t& weight = m_weights[at(x, y)];
                if (weight != unstored)
                    continue;
                const Int left = m_weights[at((x + m_width - 1) % m_width, y)];
                const Int right = m_weights[at((x + 1) % m_width, y)];
                const Int up = m_weights[at(x, (y + m_height - 1) % m_height)];
                const Int down = m_weights[at(x, (y + 1) % m_height)];
                switch (block(x / m_blockWidth, y / blockHeight).fill)
                {
                case eFill::FourNeighbours:
                    weight = static_cast<std::int8_t>((left + right + up + down + 2) / 4);
                    break;
                case eFill::Horizontal:
                    weight = static_cast<std::int8_t>((left + right + 1) / 2);
                    break;
                case eFill::Vertical:
                    weight = static_cast<std::int8_t>((up + down + 1) / 2);
                    break;
                }
            }
    }

    void pixel(UInt x, UInt y, Byte* out) const
    {
        // The four blocks whose centres surround the pixel, and its place between them.
        const UInt shiftedX = x + m_width - m_blockWidth / 2;
        const UInt shiftedY = y + m_height - blockHeight / 2;
        const UInt bx0 = (shiftedX / m_blockWidth) % m_blocksX;
        const UInt by0 = (shiftedY / blockHeight) % m_blocksY;
        const UInt bx1 = (bx0 + 1) % m_blocksX;
        const UInt by1 = (by0 + 1) % m_blocksY;
        const Int fx = static_cast<Int>(shiftedX % m_blockWidth);
        const Int fy = static_cast<Int>(shiftedY % blockHeight);
        const Int w = static_cast<Int>(m_blockWidth);
        const Int h = static_cast<Int>(blockHeight);
        const Int wp = (w - fx) * (h - fy), wq = fx * (h - fy), wr = (w - fx) * fy, ws = fx * fy;
        const sBlock& p = block(bx0, by0);
        const sBlock& q = block(bx1, by0);
        const sBlock& r = block(bx0, by1);
        const sBlock& s = block(bx1, by1);
        auto mix = [&](Int sColour::*channel, const sColour sBlock::*which) {
            return (p.*which).*channel * wp + (q.*which).*channel * wq + (r.*which).*channel * wr +
                   (s.*which).*channel * ws;
        };
        // The mixes carry 4 (4-bit mode) or 5 (2-bit mode) more bits; widen 5-bit and 4-bit values to 8 bits.
        auto colour8 = [&](Int v) { return m_twoBit ? (v >> 2) + (v >> 7) : (v >> 1) + (v >> 6); };
        auto alpha8 = [&](Int v) { return m_twoBit ? (v >> 1) + (v >> 5) : v + (v >> 4); };
        const Int weight = m_weights[at(x, y)];
        auto blend = [&](Int a, Int b) { return static_cast<Byte>((a * (8 - weight) + b * weight) / 8); };
        out[0] = blend(colour8(mix(&sColour::b, &sBlock::a)), colour8(mix(&sColour::b, &sBlock::b)));
        out[1] = blend(colour8(mix(&sColour::g, &sBlock::a)), colour8(mix(&sColour::g, &sBlock::b)));
        out[2] = blend(colour8(mix(&sColour::r, &sBlock::a)), colour8(mix(&sColour::r, &sBlock::b)));
        const Byte alpha = blend(alpha8(mix(&sColour::a, &sBlock::a)), alpha8(mix(&sColour::a, &sBlock::b)));
        out[3] = m_punch[at(x, y)] ? 0 : alpha;
    }

    static constexpr std::int8_t unstored = -1;

    Bool m_twoBit;
    UInt m_blockWidth;
    UInt m_blocksX;
    UInt m_blocksY;
    UInt m_width;
    UInt m_height;
    std::vector<sBlock> m_blocks;
    std::vector<std::int8_t> m_weights;
    std::vector<Bool> m_punch;
};

} // namespace

std::optional<sDecodedImage> decodePvr(std::span<const Byte> data)
{
    return Engine::guard("std::optional<sDecodedImage> decodePvr(std::span<const Byte> data)",
                         [&]() -> std::optional<sDecodedImage> {
                             if (!isPvrData(data))
                                 throwImageError("PVR", "no PVR mark");
                             const Byte type = data[16];
                             if (type != PvrPixelType::pvrtc2 && type != PvrPixelType::pvrtc4)
                                 return std::nullopt;
                             const Bool twoBit = type == PvrPixelType::pvrtc2;
                             const UInt height = readU32(data, 4);
                             const UInt width = readU32(data, 8);
                             checkImageSize("PVR", width, height);
                             if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
                                 throwImageError("PVR", "a side is not a power of two");
                             // Images smaller than the block grid are decoded on the smallest grid (2 × 2 blocks)
                             // and cut to their size.
                             const UInt blocksX = std::max(width / (twoBit ? 8 : 4), 2u);
                             const UInt blocksY = std::max(height / blockHeight, 2u);
                             const std::size_t dataSize = static_cast<std::size_t>(blocksX) * blocksY * 8;
                             if (data.size() < headerSize || data.size() - headerSize < dataSize)
                                 throwImageError("PVR", "the compressed data is cut short");
                             const cPvrtcDecoder decoder(data.subspan(headerSize, dataSize), twoBit, blocksX, blocksY);
                             sDecodedImage image = sDecodedImage::allocate(width, height, ePixelFormat::A8R8G8B8);
                             decoder.write(image);
                             return image;
                         });
}
