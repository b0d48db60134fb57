/*
 * Builds the exception's message by formatting the printf-style arguments into its shared string.
 */
#include "engine/particles/CException.h"

namespace Engine
{

CException::CException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NovaParticles::FormatStringV(m_message, format, arguments);
    va_end(arguments);
}

} // namespace Engine
