#pragma once
// Conversions between the narrow String and the UTF-16 WString, integers to text, and replaceAll.
#include "engine/core/Types.h"

String toString(Int value);
WString toWString(Int value);

// Narrowing: characters up to U+00FF become the byte of the same value; a text with any character above
// that is converted as a whole through the Windows-1252 table ("?" for characters it lacks), at most 255 bytes.
// The text ends at an embedded zero character.
String toString(const WString& text);
String toString(const char16_t* text);

// Widening: every byte becomes the UTF-16 unit of the same value; the text ends at an embedded zero byte.
WString toWString(const String& text);
WString toWString(const char* text);

// Replaces every occurrence, left to right, without searching inserted text again.
void replaceAll(WString& text, const WString& search, const WString& replacement);
