// Feeds arbitrary bytes to the binary XML reader: every count is checked against the bytes that are there.
#include "engine/xml/cXML.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cXML document;
    Bool rootTag = size > 0 && data[0] == '>';
    UInt used = document.readBinary(data, data + size, rootTag);
    if (used > size)
        __builtin_trap();
    if (used != 0)
    {
        TAG_LIST all;
        document.getAllNodes("a", all);
        document.getTextDXColor();
        document.getTextVector2();
    }
    return 0;
}
