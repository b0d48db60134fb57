#pragma once
// The child elements of an XML node: (name, node) pairs sorted by name (bytewise), children of one name in
// document order. The entries and the names are in the document's own memory; the table is a read-only window on
// them, so copying it copies no entry. Reads like a const multimap: find, count, equal_range, iteration in child
// order, and position by index in constant time.
#include "engine/xml/cXmlName.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

class iXML;

class cXmlChildren
{
public:
    using key_type = cXmlName;
    using mapped_type = iXML*;
    using value_type = std::pair<cXmlName, iXML*>;
    using size_type = size_t;
    using const_iterator = const value_type*;
    using iterator = const_iterator;

    cXmlChildren() = default;
    // The entries must be sorted by name (ties in document order) and outlive the table.
    cXmlChildren(const value_type* entries, size_t count) : m_entries(entries), m_count(count) {}

    const_iterator begin() const { return m_entries; }
    const_iterator end() const { return m_entries + m_count; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const value_type& operator[](size_t index) const { return m_entries[index]; }

    const_iterator lower_bound(std::string_view name) const
    {
        return std::lower_bound(begin(), end(), name, [](const value_type& entry, std::string_view key) {
            return static_cast<const std::string_view&>(entry.first) < key;
        });
    }
    std::pair<const_iterator, const_iterator> equal_range(std::string_view name) const
    {
        const_iterator first = lower_bound(name);
        const_iterator last = std::upper_bound(first, end(), name, [](std::string_view key, const value_type& entry) {
            return key < static_cast<const std::string_view&>(entry.first);
        });
        return {first, last};
    }
    const_iterator find(std::string_view name) const
    {
        const_iterator found = lower_bound(name);
        return found != end() && found->first == name ? found : end();
    }
    size_t count(std::string_view name) const
    {
        auto [first, last] = equal_range(name);
        return static_cast<size_t>(last - first);
    }

private:
    const value_type* m_entries = nullptr;
    size_t m_count = 0;
};
