#pragma once
// The attributes of an XML node: (name, value) pairs sorted by name (names compare unit by unit), each name once.
// The entries and their texts are in the document's own memory; the table is a read-only window on them, so
// copying it copies no entry. Reads like a const map: find, count, iteration in name order.
#include "engine/xml/cXmlText.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

class cXmlAttributes
{
public:
    using key_type = cXmlText;
    using mapped_type = cXmlText;
    using value_type = std::pair<cXmlText, cXmlText>;
    using size_type = size_t;
    using const_iterator = const value_type*;
    using iterator = const_iterator;

    cXmlAttributes() = default;
    // The entries must be sorted by name without repeats and outlive the table.
    cXmlAttributes(const value_type* entries, size_t count) : m_entries(entries), m_count(count) {}

    const_iterator begin() const { return m_entries; }
    const_iterator end() const { return m_entries + m_count; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    const_iterator find(std::u16string_view name) const
    {
        const_iterator found =
            std::lower_bound(begin(), end(), name, [](const value_type& entry, std::u16string_view key) {
                return static_cast<const std::u16string_view&>(entry.first) < key;
            });
        return found != end() && found->first == name ? found : end();
    }
    size_t count(std::u16string_view name) const { return find(name) != end() ? 1 : 0; }

private:
    const value_type* m_entries = nullptr;
    size_t m_count = 0;
};
