#include "src/Common/UrlCheck.h"

#include "engine/core/SysUtils.h"

#include <cstdio>
#include <type_traits>

namespace
{

// How much of a refused address the log line quotes.
constexpr std::size_t quotedLength = 200;

template <class Text> Bool startsWithNoCase(const Text& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size())
            return false;
        auto c = static_cast<unsigned long>(text[i]);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != static_cast<unsigned long>(prefix[i]))
            return false;
    }
    return true;
}

template <class Text> String refusalOf(const Text& address)
{
    if (address.empty())
        return "empty address";
    if (address.size() > UrlCheck::maxLength)
        return "longer than " + std::to_string(UrlCheck::maxLength) + " characters";
    for (std::size_t i = 0; i < address.size(); ++i)
    {
        const auto c =
            static_cast<unsigned long>(static_cast<std::make_unsigned_t<typename Text::value_type>>(address[i]));
        if (c == ' ')
            return "a space at " + std::to_string(i);
        if (c < 0x21 || c > 0x7E)
            return "a control or non-ASCII character at " + std::to_string(i);
    }
    std::size_t rest = 0;
    if (startsWithNoCase(address, "https://"))
        rest = 8;
    else if (startsWithNoCase(address, "http://"))
        rest = 7;
    else
        return "not an http or https address";
    // An absolute address names its host right after the scheme.
    if (rest >= address.size() || address[rest] == '/' || address[rest] == '?' || address[rest] == '#')
        return "no host";
    return String();
}

// The address as the log shows it: printable ASCII as it is, every other byte as \xNN, cut after a while.
template <class Text> String quoted(const Text& address)
{
    String text;
    for (std::size_t i = 0; i < address.size() && i < quotedLength; ++i)
    {
        const auto c =
            static_cast<unsigned long>(static_cast<std::make_unsigned_t<typename Text::value_type>>(address[i]));
        if (c >= 0x20 && c <= 0x7E && c != '\\' && c != '"')
            text.push_back(static_cast<char>(c));
        else
        {
            char escaped[16];
            std::snprintf(escaped, sizeof(escaped), c > 0xFF ? "\\u%04lx" : "\\x%02lx", c);
            text += escaped;
        }
    }
    if (address.size() > quotedLength)
        text += "...";
    return text;
}

template <class Text> Bool check(const Text& address)
{
    const String why = refusalOf(address);
    if (why.empty())
        return true;
    // The address is data of the line, never its format.
    sysLog("Refused to open \"" + quoted(address) + "\": " + why);
    return false;
}

} // namespace

namespace UrlCheck
{

String refusal(const String& address)
{
    return refusalOf(address);
}

String refusal(const WString& address)
{
    return refusalOf(address);
}

} // namespace UrlCheck

Bool checkUrl(const String& address)
{
    return check(address);
}

Bool checkUrl(const WString& address, String& narrowed)
{
    narrowed.clear();
    if (!check(address))
        return false;
    // Every character is printable ASCII here: one byte each, nothing lost.
    narrowed.reserve(address.size());
    for (char16_t c : address)
        narrowed.push_back(static_cast<char>(c));
    return true;
}
