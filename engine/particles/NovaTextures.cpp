/*
 * Makes a device image for the particle library from encoded image bytes: the device either
 * decodes them itself or is given pixels decoded here first. It also sets a frame's size from its
 * image's proportions.
 */
#include "engine/particles/NovaTextures.h"

#include "engine/particles/CMemoryFile.h"
#include "engine/particles/CFileStream.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticleLibrary.h"

namespace NovaParticles
{

int LoadImage(CParticleLibrary& library, const unsigned char* bytes, int size, CLoadedImage& out)
{
    NovaGraphics::IDevice* device = library.GetDevice();
    // Without a device nothing is made and out is left as it was.
    if (device == nullptr)
        return -1;
    NovaGraphics::CImage* image = nullptr;
    if ((library.GetFlags() & CParticleLibrary::flagDeviceDecodes) != 0)
    {
        const int result =
            device->CreateImage(&image, const_cast<unsigned char*>(bytes), static_cast<unsigned>(size), 0, 1);
        // On this path out keeps whatever image the device returned, even when the result is
        // negative.
        out.image.reset(image);
        return result;
    }
    CMemoryFile file(bytes, size);
    CFileStream stream(&file);
    // The decoder reads the whole memory block through the stream, and the pixels stay in out for
    // as long as the image.
    if (!DecodeImage(stream, out.pixels))
        throw NovaGraphics::CNovaGraphicsException(-1, "Unable to load bitmap");
    const int result = device->CreateImage(&image, out.pixels.pixels.get(), static_cast<unsigned>(out.pixels.width),
                                           static_cast<unsigned>(out.pixels.height), 0);
    // A refused image is deleted and the pixels are cleared, so out holds neither.
    if (result < 0)
    {
        delete image;
        out.pixels.Clear();
        return result;
    }
    out.image.reset(image);
    return result;
}

void SetFrameSizeFromImage(float sizeUnits[2], int width, int height)
{
    // Example: 128 × 32 gives 64 × 16 and 32 × 128 gives 16 × 64. A square goes to the else branch
    // and gives 64 × 64.
    if (width > height)
    {
        sizeUnits[0] = 64.0f;
        sizeUnits[1] = 64.0f * static_cast<float>(height) / static_cast<float>(width);
    }
    else
    {
        // A height of 0 would divide by zero, so 0 × 0 gives 64 × 64.
        sizeUnits[0] = height > 0 ? 64.0f * static_cast<float>(width) / static_cast<float>(height) : 64.0f;
        sizeUnits[1] = 64.0f;
    }
}

} // namespace NovaParticles
