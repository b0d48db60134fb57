#include "engine/graphics/decode/decodeOtherImage.h"

#include "engine/core/Guard.h"

#include <cctype>
#include <climits>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <memory>

namespace
{

// None of these formats packs more than 256 pixels into a byte (run-length TGA packs at most 64): a header that
// claims more is a cut or forged file, refused before the loader fills the missing rows with zeros.
constexpr std::size_t maxPixelsPerByte = 256;

// PNM headers hold the width, height and largest sample as decimal text, which the loader reads into an int
// without a bound. A number longer than 5 digits is beyond every limit here (the largest sample is 65,535), so
// such headers are refused before the loader reads them.
Bool hasOverlongPnmNumber(std::span<const Byte> data)
{
    if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '6'))
        return false;
    std::size_t i = 2;
    for (int number = 0; number < 3; ++number)
    {
        while (i < data.size() && (std::isspace(data[i]) || data[i] == '#'))
        {
            if (data[i] == '#')
                while (i < data.size() && data[i] != '\n' && data[i] != '\r')
                    ++i;
            else
                ++i;
        }
        std::size_t digits = 0;
        for (; i < data.size() && std::isdigit(data[i]); ++i)
            ++digits;
        if (digits > 5)
            return true;
    }
    return false;
}

String failureReason()
{
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "cannot be decoded";
}

struct sStbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

} // namespace

sDecodedImage decodeOtherImage(std::span<const Byte> data)
{
    return Engine::guard("sDecodedImage decodeOtherImage(std::span<const Byte> data)", [&] {
        if (data.empty() || data.size() > INT_MAX)
            throwImageError("image", "empty or too large");
        const int size = static_cast<int>(data.size());
        if (hasOverlongPnmNumber(data))
            throwImageError("image", "a number of the PNM header is too long");
        int width = 0, height = 0, components = 0;
        if (!stbi_info_from_memory(data.data(), size, &width, &height, &components))
            throwImageError("image", failureReason());
        checkImageSize("image", static_cast<std::size_t>(width), static_cast<std::size_t>(height));
        // The loader's conversion of 16-bit PNM samples to 4 channels reads past its buffer; no format the engine
        // takes this way needs them.
        if (stbi_is_16_bit_from_memory(data.data(), size))
            throwImageError("image", "16-bit samples are not supported");
        if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > data.size() * maxPixelsPerByte)
            throwImageError("image", "the pixels are cut short");
        const std::unique_ptr<stbi_uc, sStbFree> rgba(
            stbi_load_from_memory(data.data(), size, &width, &height, &components, 4));
        if (!rgba)
            throwImageError("image", failureReason());
        checkImageSize("image", static_cast<std::size_t>(width), static_cast<std::size_t>(height));

        sDecodedImage image =
            sDecodedImage::allocate(static_cast<UInt>(width), static_cast<UInt>(height), ePixelFormat::A8R8G8B8);
        const stbi_uc* in = rgba.get();
        for (UInt y = 0; y < image.height; ++y)
        {
            Byte* out = image.writableRow(y);
            for (UInt x = 0; x < image.width; ++x, in += 4, out += 4)
            {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = in[3];
            }
        }
        return image;
    });
}
