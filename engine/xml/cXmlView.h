#pragma once
// A text of an XML document kept in the document's own memory, in the node model's character width: it lives exactly
// as long as the document and reads like a view. A caller that keeps it past the document takes the owning string
// (Owned), which the view converts to wherever one is asked for; joined with other text it gives an owning string.
#include "engine/core/Types.h"

#include <string_view>

template <class Char, class Owned> class cXmlView : public std::basic_string_view<Char>
{
    using View = std::basic_string_view<Char>;
    static constexpr Char nothing[1] = {};

public:
    constexpr cXmlView() noexcept : View(nothing, 0) {}
    constexpr cXmlView(const Char* text, size_t length) noexcept : View(text, length) {}
    constexpr explicit cXmlView(View text) noexcept : View(text) {}

    // A copy that owns its characters.
    operator Owned() const { return Owned(this->data(), this->size()); }

    friend Owned operator+(const cXmlView& left, const cXmlView& right) { return join(left, right); }
    friend Owned operator+(const cXmlView& left, const Owned& right) { return join(left, right); }
    friend Owned operator+(const Owned& left, const cXmlView& right) { return join(left, right); }
    friend Owned operator+(const cXmlView& left, const Char* right) { return join(left, right); }
    friend Owned operator+(const Char* left, const cXmlView& right) { return join(left, right); }

private:
    static Owned join(View left, View right)
    {
        Owned joined;
        joined.reserve(left.size() + right.size());
        joined.append(left).append(right);
        return joined;
    }
};
