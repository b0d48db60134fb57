#pragma once
// A bitmap font file as a cached resource: for each character, the rectangle of its glyph in the font image
// and the pen advance. The image itself is an ordinary texture the text line loads by its own name.
#include "engine/resources/cResource.h"

#include <map>
#include <optional>
#include <vector>

class cFont : public cResource
{
public:
    // A glyph, in fractions of the image: left/right from the left edge, top/bottom from the bottom edge up.
    struct COORD
    {
        Float left = 0;
        Float top = 0;
        Float right = 0;
        Float bottom = 0;
        Float advance = 0;
    };
    struct sRange
    {
        UInt16 first = 0;
        UInt16 last = 0;
        UInt16 index = 0;
    };

    // Reads the font file of the (lowered) name through the file index; throws when it is not a font.
    explicit cFont(const String& name);
    ~cFont() noexcept(false) override;

    eResourceType getType() const override { return RT_FONT; }

    Bool isCharAvail(char16_t character) const;
    std::optional<COORD> getCharCoord(char16_t character) const;

    // Parses a whole font file; throws the loader's texts. Exposed for the tests and the fuzz target.
    void parse(const std::vector<Byte>& bytes);

protected:
    // An empty font that reads no file (the fuzz target parses bytes into it).
    struct sEmpty
    {
    };
    cFont(const String& name, sEmpty) : cResource(name) {}

private:
    const COORD* find(char16_t character) const;

    std::map<char16_t, sRange> m_ranges;
    std::vector<COORD> m_coords;
};
