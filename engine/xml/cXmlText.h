#pragma once
// A text of an XML document (an attribute's name or value, a node's own text): its characters stay in the
// document's own memory and live exactly as long as the document. It reads like a view; a caller that keeps the
// text past the document takes a WString, which the text converts to wherever one is asked for.
#include "engine/core/Types.h"

#include <string_view>

class cXmlText : public std::u16string_view
{
public:
    constexpr cXmlText() noexcept : std::u16string_view(u"", 0) {}
    constexpr cXmlText(const char16_t* text, size_t length) noexcept : std::u16string_view(text, length) {}
    constexpr explicit cXmlText(std::u16string_view text) noexcept : std::u16string_view(text) {}

    // A copy that owns its characters.
    operator WString() const { return WString(data(), size()); }

    // Joined with other text, as a WString.
    friend WString operator+(const cXmlText& left, const cXmlText& right) { return join(left, right); }
    friend WString operator+(const cXmlText& left, const WString& right) { return join(left, right); }
    friend WString operator+(const WString& left, const cXmlText& right) { return join(left, right); }
    friend WString operator+(const cXmlText& left, const char16_t* right) { return join(left, right); }
    friend WString operator+(const char16_t* left, const cXmlText& right) { return join(left, right); }

private:
    static WString join(std::u16string_view left, std::u16string_view right)
    {
        WString joined;
        joined.reserve(left.size() + right.size());
        joined.append(left).append(right);
        return joined;
    }
};
