/*
 * Turns a bottom-up 16-, 24- or 32-bit bitmap into top-down RGB rows, encodes them as a JPEG at
 * the screenshot quality, and writes the bytes to the named file. writeJpeg allocates the RGB
 * buffer and row pointers, bitmapRowsToRgb fills them, and encodeJpeg compresses them; every
 * failure returns false with a message in errorText.
 */
#include "engine/graphics/decode/writeJpeg.h"

#include "engine/graphics/decode/encodeJpeg.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"

#include <cstdio>
#include <vector>

// Maps a 5-bit channel to 0 at the bottom, 8 × (v + 1) in between and 255 at the top: 15 becomes
// 128.
Byte expandRgb555(UInt value)
{
    if (value == 0)
        return 0;
    if (value >= 31)
        return 255;
    return static_cast<Byte>(8 * (value + 1));
}

Bool bitmapRowsToRgb(WString* errorText, const void* bits, const sBitmapHeader* header, Int bytesPerRow,
                     Byte* const* rows)
{
    if (errorText == nullptr)
        return false;
    if (header == nullptr || bits == nullptr || rows == nullptr || bytesPerRow <= 0 || header->width <= 0 ||
        header->height <= 0 || static_cast<LongLong>(bytesPerRow) < static_cast<LongLong>(header->width) * 3)
    {
        *errorText = u"Invalid input data";
        return false;
    }
    errorText->clear();
    const std::size_t width = static_cast<std::size_t>(header->width);
    const std::size_t height = static_cast<std::size_t>(header->height);
    std::size_t stride = 0;
    switch (header->bitCount)
    {
    case 16:
        // 16-bit rows hold an even number of pixels, so width 3 reads 8 bytes a row; 24-bit rows
        // round up to 4 bytes, so width 5 reads 16.
        stride = (width + 1) / 2 * 4;
        break;
    case 24:
        stride = (width * 3 + 3) / 4 * 4;
        break;
    case 32:
        stride = width * 4;
        break;
    default:
        *errorText = u"Invalid bitmap bit count";
        return false;
    }
    const Byte* source = static_cast<const Byte*>(bits);
    for (std::size_t i = 0; i < height; ++i)
    {
        // Bitmaps are stored bottom-up.
        const Byte* in = source + (height - 1 - i) * stride;
        Byte* out = rows[i];
        for (std::size_t x = 0; x < width; ++x, out += 3)
        {
            if (header->bitCount == 16)
            {
                // Bits 10 to 14 are red and the low five bits blue, so red is taken from the top
                // to give RGB order.
                const UInt pixel = static_cast<UInt>(in[2 * x]) | static_cast<UInt>(in[2 * x + 1]) << 8;
                out[0] = expandRgb555((pixel >> 10) & 0x1F);
                out[1] = expandRgb555((pixel >> 5) & 0x1F);
                out[2] = expandRgb555(pixel & 0x1F);
            }
            else
            {
                // Bitmap pixels store blue first; the fourth byte of a 32-bit pixel is dropped.
                const Byte* pixel = in + x * (header->bitCount / 8);
                out[0] = pixel[2];
                out[1] = pixel[1];
                out[2] = pixel[0];
            }
        }
    }
    return true;
}

Bool writeJpeg(const WString& fileName, const void* bits, const sBitmapHeader* header, WString* errorText)
{
    // Without errorText there is nowhere to report, so the call fails silently.
    if (header != nullptr && errorText == nullptr)
        return false;
    if (header == nullptr || fileName.empty())
    {
        if (errorText != nullptr)
            *errorText = u"Invalid input data";
        return false;
    }
    // Here header is non-null, so the first check guarantees errorText is too.
    errorText->clear();
    if (header->width <= 0 || header->height <= 0)
    {
        *errorText = u"Invalid input data";
        return false;
    }
    const UInt width = static_cast<UInt>(header->width);
    const UInt height = static_cast<UInt>(header->height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<Byte> rgb(rowBytes * height);
    std::vector<Byte*> rows(height);
    for (UInt i = 0; i < height; ++i)
        rows[i] = rgb.data() + i * rowBytes;
    // The row length must fit the Int parameter of bitmapRowsToRgb before it is narrowed.
    if (rowBytes > 0x7FFFFFFF || !bitmapRowsToRgb(errorText, bits, header, static_cast<Int>(rowBytes), rows.data()))
        return false;

    std::vector<Byte> jpeg;
    String failure;
    if (!encodeJpeg(rgb, width, height, rowBytes, eJpegInput::Rgb, screenshotJpegQuality, jpeg, failure))
    {
        *errorText = toWString(failure);
        return false;
    }

    const String path = wstringToUtf8(fileName);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        *errorText = u"Cannot open " + fileName;
        return false;
    }
    const Bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    // The file is closed even when the write fell short, and a partial file is then removed.
    if (std::fclose(file) != 0 || !written)
    {
        std::remove(path.c_str());
        *errorText = u"Cannot write " + fileName;
        return false;
    }
    return true;
}
