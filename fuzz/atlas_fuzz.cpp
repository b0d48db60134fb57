// Feeds arbitrary bytes to the atlas description reader: the XML text loader, then the frame records read from
// the root's children (ids, rectangles, source sizes and offsets) and a lookup of every
// frame by its id.
#include "engine/resources/cAtlas.h"
#include "engine/resources/cResourceManager.h"
#include "engine/xml/cXML.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        cXML document;
        String error;
        if (!cXML::readFromMemory(error, &document, reinterpret_cast<const char*>(data), static_cast<UInt>(size)))
            return 0;
        String textureName;
        cAtlas::FRAME_MAP frames;
        cAtlas::readFrames(document, textureName, frames);
        // Every frame read is found again by its id, which is the lowered form of what the file gave.
        for (const auto& [id, frame] : frames)
            if (frames.find(id) == frames.end() || cResourceManager::toKey(id) != id)
                __builtin_trap();
    }
    catch (...)
    {
        // A copy from another file fails here (there is no file index): an error, as it should be.
    }
    return 0;
}
