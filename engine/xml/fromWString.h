#pragma once
// The one text-to-value rule for every key read from XML and the stores: an empty text, or one that does not
// read as the type, leaves the target unchanged. Numbers are read from the start of the text after blanks, and
// whatever follows them is ignored. Each overload returns its target.
#include "engine/core/Types.h"

#include <string_view>

Float& fromWString(std::u16string_view text, Float& result);
Double& fromWString(std::u16string_view text, Double& result);
// Also the rule of Long, which is the same 32-bit type.
Int& fromWString(std::u16string_view text, Int& result);
// Also the rule of ULong, which is the same 32-bit type: hexadecimal after a leading "0x", else decimal (a
// leading "-" wraps).
UInt& fromWString(std::u16string_view text, UInt& result);
LongLong& fromWString(std::u16string_view text, LongLong& result);
UInt16& fromWString(std::u16string_view text, UInt16& result);
// Only the integers 0 and 1.
Bool& fromWString(std::u16string_view text, Bool& result);
// Numbers with one separator character between each two; the components read before a failure are set.
Vector2& fromWString(std::u16string_view text, Vector2& result);
Vector3& fromWString(std::u16string_view text, Vector3& result);
Rect& fromWString(std::u16string_view text, Rect& result);
// Hexadecimal RRGGBB (alpha kept) or, for texts of 7 characters or more, AARRGGBB; "0x" may lead.
DXColor& fromWString(std::u16string_view text, DXColor& result);
// The first word.
String& fromWString(std::u16string_view text, String& result);
// The whole text.
WString& fromWString(std::u16string_view text, WString& result);
Float& fromString(const String& text, Float& result);

// The readings behind the rules, for the node model's text getters.
namespace TextValue
{
// Unsigned decimal only (no hexadecimal prefix); a leading "-" wraps.
Bool readUnsignedDecimal(std::u16string_view text, UInt& result);
// One unsigned 32-bit hexadecimal number: blanks skipped, "0x" or "0X" may lead.
Bool readHexadecimal(std::u16string_view text, UInt& result);
// Each byte of a packed colour times 1/255 in single precision.
Float channel(UInt packed, Int shift);
} // namespace TextValue
