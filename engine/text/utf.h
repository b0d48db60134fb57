#pragma once
// UTF-8 <-> UTF-16 with every 16-bit unit taken as one character (no surrogate combining).
#include "engine/core/Types.h"

String wstringToUtf8(const WString& text);
WString utf8ToWString(const String& text);
String utf16ToUtf8(size_t count, const char16_t* units);
WString utf8ToUtf16(size_t count, const char* bytes);
