#pragma once
// Images and sizes the texture paths share: shape frames and mesh bitmaps become device images here.
#include "engine/particles/IDevice.h"
#include "engine/particles/NovaImage.h"

#include <memory>

namespace NovaParticles
{

class CParticleLibrary;

// A device image and the decoded pixels it shows; the pixels live as long as the image.
struct CLoadedImage
{
    CImageRecord pixels;
    std::unique_ptr<NovaGraphics::CImage> image;
};

// Makes a device image of an image file: the encoded bytes themselves when the library's flags say the device
// decodes, else the pixels the library decodes. Returns the device's result (negative when it refuses the image);
// bytes that do not decode throw CNovaGraphicsException "Unable to load bitmap" with the code -1.
int LoadImage(CParticleLibrary& library, const unsigned char* bytes, int size, CLoadedImage& out);

// The size units of a frame whose image is width × height: 64 on the longer side, the other in proportion.
void SetFrameSizeFromImage(float sizeUnits[2], int width, int height);

} // namespace NovaParticles
