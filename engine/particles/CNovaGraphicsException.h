#pragma once
// The error of the particle library's graphics paths (device, images, textures, vertex fill): a CNovaException,
// so a handler for that type catches it too, with the negative result of the device or decoder that failed.
#include "engine/particles/CNovaException.h"

namespace NovaParticles::NovaGraphics
{

class CNovaGraphicsException : public CNovaException
{
public:
    CNovaGraphicsException(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));

    int GetCode() const { return m_code; }

private:
    int m_code;
};

} // namespace NovaParticles::NovaGraphics
