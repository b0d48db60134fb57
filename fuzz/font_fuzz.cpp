// The bitmap font reader over arbitrary bytes: it must refuse or accept without reading past them, and every
// lookup must stay inside the glyph table.
#include "engine/text/cFont.h"

#include <cstddef>
#include <cstdint>

namespace
{
struct cBytesFont : cFont
{
    cBytesFont() : cFont(String("fuzz.fnt"), sEmpty{}) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cBytesFont font;
    try
    {
        font.parse(std::vector<Byte>(data, data + size));
    }
    catch (const char*)
    {
        return 0;
    }
    for (UInt c = 0; c < 0x10000; c += 97)
        if (auto glyph = font.getCharCoord(static_cast<char16_t>(c)))
            (void)glyph->advance;
    return 0;
}
