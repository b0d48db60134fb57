// The renderer's image services: device textures made from file images (decoding, then upload at the image's
// own size or, when the device refuses it, at powers of two), the image-data test, and the masks built from
// image alpha and colour.
#include "engine/graphics/cGraphics.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/graphics/cMask.h"
#include "engine/graphics/decode/decodeImage.h"
#include "engine/graphics/decode/decodeOtherImage.h"
#include "engine/graphics/decode/imageSignatures.h"
#include "engine/graphics/decode/sTextureSizes.h"
#include "engine/resources/readResourceFile.h"

#include <optional>

using namespace Platform;

namespace
{

Bool hasPvrMark(const std::vector<Byte>& bytes)
{
    return bytes.size() >= 48 && bytes[44] == 'P' && bytes[45] == 'V' && bytes[46] == 'R' && bytes[47] == '!';
}

// The engine's own formats first, then the general loader's; throws the decoders' error when neither reads it.
sDecodedImage decodeAny(std::span<const Byte> data)
{
    if (std::optional<sDecodedImage> image = decodeImage(data))
        return std::move(*image);
    return decodeOtherImage(data);
}

} // namespace

Bool cGraphics::isImageData(const void* data, UInt length)
{
    return ::isImageData(data, length);
}

void cGraphics::createTextureFromImage(const void* source, ULong sourceSize, iDeviceTexture*& result,
                                       eResourceLoadType loadType, sImageInfo* information)
{
    const std::span<const Byte> data(static_cast<const Byte*>(source), sourceSize);
    // The engine's own decodes are always made in the managed pool; the others in the pool asked for.
    ePool pool = ePool::managed;
    std::optional<sDecodedImage> image = decodeImage(data);
    if (!image)
    {
        try
        {
            image = decodeOtherImage(data);
        }
        catch (const Engine::cTrace& reason)
        {
            sysLog("[cGraphics] " + static_cast<const String&>(reason));
            raiseDirectXError(static_cast<Long>(eResult::invalidCall), "D3DXCreateTextureFromFileInMemoryEx(...)");
        }
        pool = loadType == RLT_MANAGED ? ePool::managed : ePool::videoMemory;
    }

    // A white picture with alpha (the font sheet's glyphs) keeps only its alpha on the device.
    if (std::optional<sDecodedImage> alpha = toA8IfWhite(*image))
        image = std::move(alpha);
    const eFormat format = static_cast<eFormat>(image->format);
    const sTextureSizes sizes = textureSizesFor(image->width, image->height);
    eResult code = eResult::ok;
    for (const auto& size : sizes.attempts)
    {
        code = m_device->createTexture(size.width, size.height, 1, 0, format, pool, result);
        if (code == eResult::outOfVideoMemory && pool == ePool::videoMemory)
            code = m_device->createTexture(size.width, size.height, 1, 0, format, ePool::managed, result);
        if (succeeded(code) && result != nullptr)
            break;
        result = nullptr;
        // Both sides are powers of two already: the second size is the first.
        if (sizes.attempts[1] == sizes.attempts[0])
            break;
    }
    // Neither the image's size nor the powers of two could be made.
    if (result == nullptr)
        raiseDirectXError(static_cast<Long>(succeeded(code) ? eResult::fail : code), "CreateTexture(...)");

    sSurfaceDesc desc;
    sLockedRect locked;
    if (!succeeded(result->getLevelDesc(0, desc)) || !succeeded(result->lockRect(0, locked, 0)) ||
        locked.bits == nullptr)
    {
        result->release();
        result = nullptr;
        raiseDirectXError(static_cast<Long>(eResult::invalidCall), "LockRect(...)");
    }
    image->copyRowsTo(static_cast<Byte*>(locked.bits), static_cast<std::size_t>(locked.pitch), desc.width, desc.height);
    result->unlockRect(0);
    if (information != nullptr)
        *information = sImageInfo{image->width, image->height, format};
}

void cGraphics::getMask(const String& texture, cMask& result)
{
    Engine::guard("void cGraphics::getMask(const String& _texture, cMask& _res)", [&] {
        std::vector<Byte> bytes = readResourceFile(texture);
        // PVR images give no mask: the one held stays.
        if (hasPvrMark(bytes))
            return;
        std::optional<sDecodedImage> image;
        try
        {
            image = toA8R8G8B8(decodeAny(bytes));
        }
        catch (const Engine::cTrace& reason)
        {
            // A button whose mask cannot be read is hit-tested by its rectangle alone.
            sysLog("[cGraphics::getMask] " + texture + ": " + static_cast<const String&>(reason));
            result.bits.clear();
            result.width = result.height = 0;
            return;
        }
        result.resize(image->width, image->height);
        for (UInt y = 0; y < image->height; ++y)
        {
            const Byte* row = image->row(y);
            for (UInt x = 0; x < image->width; ++x)
                result.set(x, y, static_cast<Float>(row[4 * x + 3]) / 255.0f > 0.001f);
        }
    });
}

void cGraphics::getColorMask(const String& file, std::vector<DXColor>& colors, UInt& width, UInt& height)
{
    Engine::guard(
        "void cGraphics::getColorMask(const String& _file, std::vector<DXColor>& _colors, UINT& _w, UINT& _h)", [&] {
            std::vector<Byte> bytes = readResourceFile(file);
            if (bytes.size() < 48)
            {
                sysLog("[cGraphics::getColorMask] ERROR. Bad size file.");
                return;
            }
            if (hasPvrMark(bytes))
                return;
            std::optional<sDecodedImage> image;
            try
            {
                image = toA8R8G8B8(decodeAny(bytes));
            }
            catch (const Engine::cTrace& reason)
            {
                sysLog("[cGraphics::getColorMask] " + file + ": " + static_cast<const String&>(reason));
                return;
            }
            width = image->width;
            height = image->height;
            colors.resize(static_cast<std::size_t>(width) * height);
            for (UInt y = 0; y < height; ++y)
            {
                const Byte* row = image->row(y);
                for (UInt x = 0; x < width; ++x, row += 4)
                    colors[static_cast<std::size_t>(y) * width + x] =
                        DXColor(static_cast<Float>(row[2]) / 255.0f, static_cast<Float>(row[1]) / 255.0f,
                                static_cast<Float>(row[0]) / 255.0f, static_cast<Float>(row[3]) / 255.0f);
            }
        });
}
