#pragma once
// The overlay's bitmap font, drawn for this engine: the printable ASCII characters (32 to 126) as 5 x 7 glyphs.
#include "engine/core/Types.h"

constexpr UInt overlayFirstGlyph = 32;
constexpr UInt overlayGlyphCount = 95;
constexpr UInt overlayGlyphWidth = 5;
constexpr UInt overlayGlyphHeight = 7;

// Seven rows per glyph, top first; bit 4 is the leftmost column.
extern const Byte overlayGlyphs[overlayGlyphCount][overlayGlyphHeight];
