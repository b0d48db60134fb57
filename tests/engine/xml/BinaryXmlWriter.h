#pragma once
// Test helper: writes the engine's binary XML form (lead byte '>', then node records, little-endian counts).
#include "engine/core/Types.h"

#include <utility>
#include <vector>

struct sBinaryChild;

struct sBinaryNode
{
    std::vector<std::pair<WString, WString>> attributes;
    // A vector may hold a type not yet complete; a pair may not (clang's checks of the standard library say so).
    std::vector<sBinaryChild> children;
    WString text;
};

struct sBinaryChild
{
    String name;
    sBinaryNode node;
};

inline void putCount(String& out, UInt count)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((count >> shift) & 0xFF));
}

inline void putWide(String& out, const WString& text)
{
    putCount(out, static_cast<UInt>(text.size()));
    for (char16_t unit : text)
    {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
}

inline void putNode(String& out, const sBinaryNode& node)
{
    putCount(out, static_cast<UInt>(node.attributes.size()));
    for (const auto& [name, value] : node.attributes)
    {
        putWide(out, name);
        putWide(out, value);
    }
    putCount(out, static_cast<UInt>(node.children.size()));
    for (const auto& [name, child] : node.children)
    {
        putCount(out, static_cast<UInt>(name.size()));
        out += name;
        putNode(out, child);
    }
    putWide(out, node.text);
}

inline String binaryXml(const sBinaryNode& root)
{
    String out = ">";
    putNode(out, root);
    return out;
}
