#pragma once
// The particle library's input and output error: the archive's short reads and writes and a file window of
// impossible size. Copies share the message. The library's user-file loader turns it into a CNovaException.
#include "engine/particles/CSharedString.h"

#include <exception>

namespace Engine
{

class CException : public std::exception
{
public:
    // The message is formatted printf-style.
    explicit CException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    CException(const CException& other) = default;
    CException& operator=(const CException& other) = default;
    ~CException() override = default;

    const NovaParticles::CSharedString& GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message.GetText(); }

private:
    NovaParticles::CSharedString m_message;
};

} // namespace Engine
