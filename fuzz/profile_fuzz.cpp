// Feeds arbitrary bytes to the profile store's readers, as a player list and as a property file (text or the
// binary form, as the store reads them), then saves what was read and reads the saved text again: the second
// reading must save the same text, so no name or value is changed by a save.
#include "engine/stores/cProfile.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// The document of the bytes, or null when they are rejected.
std::unique_ptr<cXML> parse(const char* data, size_t size)
{
    auto document = std::make_unique<cXML>();
    try
    {
        String error;
        if (size > 0 && data[0] == '>')
            return document->readBinary(reinterpret_cast<const Byte*>(data), reinterpret_cast<const Byte*>(data) + size,
                                        true) != 0
                       ? std::move(document)
                       : nullptr;
        return cXML::readFromMemory(error, document.get(), data, static_cast<UInt>(size)) ? std::move(document)
                                                                                          : nullptr;
    }
    catch (...)
    {
        // A "copy" from another file fails here (there is no file index): a rejected file.
        return nullptr;
    }
}

// The bytes the store saves for a text: FF FE and UTF-16LE units.
String savedBytes(const WString& text)
{
    String bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

void readProps(const iXML& document)
{
    cProfile::clearAllProps();
    auto child = document.getFirst();
    for (UInt i = 0; i < document.getNodeCount(); ++i, ++child)
    {
        const iXML& prop = *child->second;
        cProfile::setProperty(toString(prop[u"Type"]), toString(prop[u"Name"]), prop[u"Val"]);
    }
}

WString headersText(iXML& document)
{
    cProfile store(u"");
    store.loadHeaders(&document);
    return store.makeHeadersText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<cXML> document = parse(reinterpret_cast<const char*>(data), size);
    if (!document)
        return 0;

    readProps(*document);
    WString first = cProfile::makePropsText();
    String bytes = savedBytes(first);
    std::unique_ptr<cXML> saved = parse(bytes.data(), bytes.size());
    if (!saved)
        __builtin_trap();
    readProps(*saved);
    if (cProfile::makePropsText() != first)
        __builtin_trap();
    cProfile::clearAllProps();

    first = headersText(*document);
    bytes = savedBytes(first);
    saved = parse(bytes.data(), bytes.size());
    if (!saved || headersText(*saved) != first)
        __builtin_trap();
    return 0;
}
