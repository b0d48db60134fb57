/*
 * Holds the exception's message as a strdup copy that only this object frees; copying and
 * assignment duplicate it, so each object frees only its own.
 */
#include "engine/particles/CNovaException.h"

#include "engine/particles/CSharedString.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace NovaParticles
{

namespace
{

// Null stays null, and a failed strdup throws std::bad_alloc.
char* Duplicate(const char* text)
{
    if (text == nullptr)
        return nullptr;
    char* copy = strdup(text);
    if (copy == nullptr)
        throw std::bad_alloc();
    return copy;
}

} // namespace

CNovaException::CNovaException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    SetMessageV(format, arguments);
    va_end(arguments);
}

// Formats into a CSharedString, then replaces any earlier message with a fresh copy.
void CNovaException::SetMessageV(const char* format, va_list arguments)
{
    CSharedString text;
    text.Format(format, arguments);
    std::free(m_message);
    m_message = Duplicate(text.GetCString());
}

CNovaException::CNovaException(const CNovaException& other)
    : std::exception(other), m_message(Duplicate(other.m_message))
{
}

CNovaException& CNovaException::operator=(const CNovaException& other)
{
    if (this != &other)
    {
        // The copy is made before the old text is freed, so a failing copy leaves the message
        // intact.
        char* copy = Duplicate(other.m_message);
        std::free(m_message);
        m_message = copy;
    }
    return *this;
}

CNovaException::~CNovaException()
{
    std::free(m_message);
}

} // namespace NovaParticles
