/*
 * Loads a font file through the resource reader and turns it into two tables: character ranges and
 * glyph coordinates. A font file holds a signature, a range count and 6-byte range records, then a
 * coordinate count and 20-byte records of five floats. `parse` builds both tables in locals and
 * stores them only at the end. `find` maps a character to its range and then to a slot in the
 * coordinate table. The two public queries share `find` and differ only in whether they return a
 * copy.
 */
#include "engine/text/cFont.h"

#include "engine/core/Guard.h"
#include "engine/resources/cBinaryReader.h"
#include "engine/resources/readResourceFile.h"

namespace
{
// The first UInt of every font file must equal this value.
constexpr UInt fontSignature = 0x666F6E74;
}

cFont::cFont(const String& name) : cResource(name)
{
    Engine::guard("cFont::cFont(const String& _name)", [&] {
        std::vector<Byte> bytes = readResourceFile(name);
        try
        {
            // The "not a font" text that `parse` itself throws also lands in this handler.
            parse(bytes);
        }
        catch (const char*)
        {
            // A file shorter than its counts say is no font either.
            throw String("Specified resourse (" + name + ") is not font.");
        }
    });
}

cFont::~cFont() noexcept(false) = default;

void cFont::parse(const std::vector<Byte>& bytes)
{
    cBinaryReader reader(bytes);
    if (!reader.fits(4) || reader.readUInt() != fontSignature)
        throw "not a font";
    UInt rangeCount = reader.readUInt();
    // The whole block of range records is checked before the loop; the product is taken in 64
    // bits, so a huge count cannot wrap.
    reader.need(std::uint64_t(rangeCount) * 6);
    std::map<char16_t, sRange> ranges;
    for (UInt i = 0; i < rangeCount; ++i)
    {
        std::span<const Byte> record = reader.readBlock(6);
        // Little-endian: bytes 0x41, 0x00 give 0x0041.
        auto u16 = [&](std::size_t at) { return static_cast<UInt16>(record[at] | record[at + 1] << 8); };
        sRange range{u16(0), u16(2), u16(4)};
        // Ranges are keyed by their last character, so `lower_bound` in `find` lands on the range
        // that could hold a character; a second range with the same last character replaces the
        // first.
        ranges[static_cast<char16_t>(range.last)] = range;
    }
    UInt coordCount = reader.readUInt();
    reader.need(std::uint64_t(coordCount) * 20);
    std::vector<COORD> coords(coordCount);
    for (COORD& coord : coords)
    {
        coord.left = reader.readFloat();
        coord.top = reader.readFloat();
        coord.right = reader.readFloat();
        coord.bottom = reader.readFloat();
        coord.advance = reader.readFloat();
    }
    // The members change only after the whole file has parsed, so a throw leaves the previous
    // tables in place.
    m_ranges = std::move(ranges);
    m_coords = std::move(coords);
}

const cFont::COORD* cFont::find(char16_t character) const
{
    // For example, take a range with first 0x41, last 0x5A and index 0. Character 0x43 finds it
    // and gets slot 0 + 2 = 2. A character between two ranges finds the next range up and fails
    // the `first` test.
    auto range = m_ranges.lower_bound(character);
    if (range == m_ranges.end() || character < range->second.first)
        return nullptr;
    // A range whose glyphs run past the table has no glyph for those characters.
    std::size_t index = std::size_t(range->second.index) + (character - range->second.first);
    return index < m_coords.size() ? &m_coords[index] : nullptr;
}

Bool cFont::isCharAvail(char16_t character) const
{
    return find(character) != nullptr;
}

std::optional<cFont::COORD> cFont::getCharCoord(char16_t character) const
{
    const COORD* coord = find(character);
    return coord != nullptr ? std::optional<COORD>(*coord) : std::nullopt;
}
