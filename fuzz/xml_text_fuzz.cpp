// Feeds arbitrary bytes to the XML text loader (Expat, the copy and remove rules) and walks the tree it builds.
#include "engine/xml/cXML.h"

#include <cstddef>
#include <cstdint>

namespace
{

size_t walk(const iXML* node)
{
    size_t count = 1;
    iXML* child = nullptr;
    for (UInt i = 0; node->get(i, child, nullptr); ++i)
        count += walk(child);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        cXML document;
        String error;
        if (cXML::readFromMemory(error, &document, reinterpret_cast<const char*>(data), static_cast<UInt>(size)))
        {
            walk(&document);
            TAG_LIST all;
            document.getAllNodes("a", all);
        }
    }
    catch (...)
    {
        // A copy from another file fails here (there is no file index): an error, as it should be.
    }
    return 0;
}
