#pragma once
// The name of an XML element as the node model keys it (narrowed to 8-bit characters): its characters stay in the
// document's own memory and live exactly as long as the document. It reads like a view; a caller that keeps the
// name past the document takes a String, which the name converts to wherever one is asked for.
#include "engine/core/Types.h"

#include <string_view>

class cXmlName : public std::string_view
{
public:
    constexpr cXmlName() noexcept : std::string_view("", 0) {}
    constexpr cXmlName(const char* text, size_t length) noexcept : std::string_view(text, length) {}
    constexpr explicit cXmlName(std::string_view text) noexcept : std::string_view(text) {}

    // A copy that owns its characters.
    operator String() const { return String(data(), size()); }

    // Joined with other text, as a String.
    friend String operator+(const cXmlName& left, const String& right) { return join(left, right); }
    friend String operator+(const String& left, const cXmlName& right) { return join(left, right); }
    friend String operator+(const cXmlName& left, const char* right) { return join(left, right); }
    friend String operator+(const char* left, const cXmlName& right) { return join(left, right); }

private:
    static String join(std::string_view left, std::string_view right)
    {
        String joined;
        joined.reserve(left.size() + right.size());
        joined.append(left).append(right);
        return joined;
    }
};
