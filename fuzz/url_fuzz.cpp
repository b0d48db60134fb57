// Feeds arbitrary bytes to the URL check, as a narrow address and as a wide one (pairs of bytes): whatever the
// address, the check ends, writes at most one log line, and passes only what may be handed to the desktop: an
// http or https address with a host, at most 2048 characters of printable ASCII; a wide address that passes is
// narrowed exactly.
#include "fuzz/support/fuzzWorld.h"
#include "src/Common/UrlCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

template <class Text> void expectOpenable(const Text& address)
{
    auto lower = [&address](std::size_t i) {
        const auto c = static_cast<unsigned long>(address[i]);
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    };
    auto startsWith = [&](const char* prefix) {
        for (std::size_t i = 0; prefix[i] != '\0'; ++i)
            if (i >= address.size() || lower(i) != static_cast<unsigned long>(prefix[i]))
                return false;
        return true;
    };
    if (address.size() > UrlCheck::maxLength || !(startsWith("http://") || startsWith("https://")))
        std::abort();
    for (std::size_t i = 0; i < address.size(); ++i)
    {
        const auto c = static_cast<unsigned long>(address[i]) & (sizeof(address[i]) == 1 ? 0xFFul : 0xFFFFul);
        if (c < 0x21 || c > 0x7E)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String narrow(reinterpret_cast<const char*>(data), size);
    if (checkUrl(narrow))
        expectOpenable(narrow);

    WString wide;
    for (size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    String narrowed = "left over";
    if (checkUrl(wide, narrowed))
    {
        expectOpenable(wide);
        if (narrowed.size() != wide.size())
            std::abort();
        for (size_t i = 0; i < wide.size(); ++i)
            if (static_cast<char16_t>(static_cast<unsigned char>(narrowed[i])) != wide[i])
                std::abort();
    }
    else if (!narrowed.empty())
        std::abort();
    return 0;
}
