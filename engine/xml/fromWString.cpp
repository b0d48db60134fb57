#include "engine/xml/fromWString.h"

#include "engine/text/conversions.h"

#include <cstdlib>

namespace
{

template <class T, class Parse> void parseNumber(const WString& text, T& result, Parse parse)
{
    String narrow = toString(text);
    if (narrow.empty())
        return;
    char* end = nullptr;
    auto value = parse(narrow.c_str(), &end);
    if (end != narrow.c_str())
        result = static_cast<T>(value);
}

} // namespace

void fromWString(const WString& text, Bool& result)
{
    if (text.empty())
        return;
    if (text == u"true")
        result = true;
    else if (text == u"false")
        result = false;
    else
    {
        Int value = result ? 1 : 0;
        fromWString(text, value);
        result = value != 0;
    }
}

void fromWString(const WString& text, Int& result)
{
    parseNumber(text, result, [](const char* s, char** end) { return std::strtol(s, end, 10); });
}

void fromWString(const WString& text, UInt& result)
{
    parseNumber(text, result, [](const char* s, char** end) { return std::strtoul(s, end, 10); });
}

void fromWString(const WString& text, Float& result)
{
    parseNumber(text, result, [](const char* s, char** end) { return std::strtof(s, end); });
}

void fromWString(const WString& text, WString& result)
{
    if (!text.empty())
        result = text;
}

void fromWString(const WString& text, String& result)
{
    if (!text.empty())
        result = toString(text);
}
