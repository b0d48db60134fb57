/*
 * Saves a screenshot. save refuses unsafe names, then cuts the requested area to the back buffer
 * and reads those pixels of the presented frame from the device. toBitmap turns them into a
 * bottom-up 24-bit bitmap, which is written as a JPEG to the application folder under the file
 * manager's key for the name. The file is first created through the file manager so that the name
 * refers to it, and it is deleted again if the JPEG write fails.
 */
#include "engine/graphics/cScreenshot.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/decode/writeJpeg.h"
#include "engine/text/conversions.h"

#include <algorithm>
#include <memory>

namespace
{

// Truncates to a whole pixel; values no screen has (not-a-number included) become harmless ones.
LongLong toPixel(Float value)
{
    // NaN fails every comparison, so it lands here and, being neither above nor below zero,
    // becomes 0. Values at or below -1e9 become -1e9.
    if (!(value > -1.0e9f))
        return value > 0 ? 1000000000 : (value < 0 ? -1000000000 : 0);
    if (value > 1.0e9f)
        return 1000000000;
    // Limiting to plus or minus 1e9 keeps the sum of a position and a size far from LongLong
    // overflow in save.
    return static_cast<LongLong>(value);
}

} // namespace

Bool cScreenshot::isSafeName(const String& name)
{
    // A leading '.' is refused, which rules out "." and "..".
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    // No slash, backslash or colon is allowed, so the name can never hold a path.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
               c == '-' || c == '.';
    });
}

std::vector<Byte> cScreenshot::toBitmap(const std::vector<Byte>& pixels, Int width, Int height)
{
    // Bitmap rows are padded to a multiple of four bytes. For example, width 5 gives 15 bytes,
    // rounded up to (15 + 3) / 4 * 4 = 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<Byte> bitmap(stride * static_cast<size_t>(height), 0);
    for (Int row = 0; row < height; ++row)
    {
        const Byte* in = pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        // The first input row becomes the last bitmap row, which makes the bitmap bottom-up.
        Byte* out = bitmap.data() + static_cast<size_t>(height - 1 - row) * stride;
        for (Int x = 0; x < width; ++x, in += 4, out += 3)
        {
            // Copies the first three bytes in their existing order and drops the fourth.
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return bitmap;
}

cScreenshot::eSaved cScreenshot::save(Platform::iRenderDevice& device, const WString& name, Float x, Float y,
                                      Float width, Float height, Int backBufferWidth, Int backBufferHeight)
{
    return Engine::guard("static Bool cScreenshot::save()", [&]() -> eSaved {
        // A name that does not convert back to the same wide string is refused, together with
        // names isSafeName rejects.
        const String fileName = toString(name);
        // The name comes from the caller: anything but a plain file name could reach outside the user folder.
        if (toWString(fileName) != name || !isSafeName(fileName))
        {
            sysLog("[cScreenshot] Refused the screenshot name \"" + fileName + "\".");
            return eSaved::failed;
        }
        // The area is cut to the back buffer.
        const LongLong px = toPixel(x), py = toPixel(y);
        // Each edge is clamped separately. For example, x = -10 with width 50 on an 800-pixel
        // buffer gives left 0 and right 40.
        Int left = static_cast<Int>(std::clamp<LongLong>(px, 0, backBufferWidth));
        Int top = static_cast<Int>(std::clamp<LongLong>(py, 0, backBufferHeight));
        Int right = static_cast<Int>(std::clamp<LongLong>(px + toPixel(width), 0, backBufferWidth));
        Int bottom = static_cast<Int>(std::clamp<LongLong>(py + toPixel(height), 0, backBufferHeight));
        // An area that is empty, or entirely outside the back buffer, fails before the device is
        // asked for anything.
        if (right <= left || bottom <= top)
            return eSaved::failed;
        std::vector<Byte> pixels;
        // A failed read returns notKept without logging and before any file exists.
        if (!Platform::succeeded(device.readPresentedPixels(left, top, right - left, bottom - top, pixels)))
            return eSaved::notKept;
        sBitmapHeader header;
        header.width = right - left;
        header.height = bottom - top;
        header.bitCount = 24;
        std::vector<Byte> bitmap = toBitmap(pixels, header.width, header.height);

        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr)
            return eSaved::failed;
        // Made through the file index first, so that the name means the new file.
        std::unique_ptr<iFile>(files->create(fileName, true))->close();
        // Builds the path from the same key the file manager uses for fileName, so the JPEG
        // overwrites the file that was just created.
        WString path = files->getAppDir() + toWString(cFileManager::toKey(fileName));
        WString error;
        // If writeJpeg fails, the created file is deleted and the error text is logged.
        if (!writeJpeg(path, bitmap.data(), &header, &error))
        {
            // An empty file is no screenshot.
            files->deleteFile(fileName);
            sysLog("[cScreenshot] " + toString(error));
            return eSaved::failed;
        }
        return eSaved::written;
    });
}
