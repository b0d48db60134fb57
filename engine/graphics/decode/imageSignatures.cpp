/*
 * Each check compares fixed leading bytes through startsWith, which first makes sure the block is
 * long enough, so a short block gives false instead of a read past its end. isImageData joins all
 * five checks.
 */
#include "engine/graphics/decode/imageSignatures.h"

#include <algorithm>
#include <array>

namespace
{

template <std::size_t N> Bool startsWith(std::span<const Byte> data, const std::array<Byte, N>& signature)
{
    return data.size() >= N && std::equal(signature.begin(), signature.end(), data.begin());
}

constexpr std::size_t pvrMarkOffset = 44;
constexpr std::size_t pvrMinimumSize = 49;

} // namespace

Bool isJpegSignature(std::span<const Byte> data)
{
    return startsWith(data, std::array<Byte, 2>{0xFF, 0xD8});
}

Bool isPngSignature(std::span<const Byte> data)
{
    return startsWith(data, std::array<Byte, 4>{0x89, 'P', 'N', 'G'});
}

Bool isJngSignature(std::span<const Byte> data)
{
    return startsWith(data, std::array<Byte, 4>{0x8B, 'J', 'N', 'G'});
}

Bool isRawSignature(std::span<const Byte> data)
{
    return startsWith(data, std::array<Byte, 3>{'R', 'A', 'W'});
}

Bool isPvrData(std::span<const Byte> data)
{
    // The size test comes first, so subspan(44) is never taken past the end of the block.
    return data.size() >= pvrMinimumSize &&
           startsWith(data.subspan(pvrMarkOffset), std::array<Byte, 4>{'P', 'V', 'R', '!'});
}

Bool isImageData(const void* data, std::size_t size)
{
    // A null pointer gives false before any span is built from it.
    if (data == nullptr || size < 4)
        return false;
    const std::span<const Byte> block(static_cast<const Byte*>(data), size);
    return isPngSignature(block) || isJngSignature(block) || isJpegSignature(block) || isRawSignature(block) ||
           isPvrData(block);
}
