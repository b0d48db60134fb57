/*
 * Stores the device's or decoder's code, and formats the message through the base class's
 * SetMessageV.
 */
#include "engine/particles/CNovaGraphicsException.h"

namespace NovaParticles::NovaGraphics
{

CNovaGraphicsException::CNovaGraphicsException(int code, const char* format, ...) : m_code(code)
{
    va_list arguments;
    va_start(arguments, format);
    SetMessageV(format, arguments);
    va_end(arguments);
}

} // namespace NovaParticles::NovaGraphics
