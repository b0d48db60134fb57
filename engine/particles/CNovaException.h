#pragma once
// The error of the particle library's loader and library object: the message as a heap C string of its own
// (null when the formatted message is empty). Every copy owns a copy of the text.
#include <cstdarg>
#include <exception>

namespace NovaParticles
{

class CNovaException : public std::exception
{
public:
    explicit CNovaException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    CNovaException(const CNovaException& other);
    CNovaException& operator=(const CNovaException& other);
    ~CNovaException() override;

    // Null when the message is empty.
    const char* GetMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message != nullptr ? m_message : ""; }

protected:
    CNovaException() = default;
    void SetMessageV(const char* format, va_list arguments);

private:
    char* m_message = nullptr;
};

} // namespace NovaParticles
