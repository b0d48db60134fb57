/*
 * Turns the cache's map into a UTF-16 XML log and back. text builds the log from the cache's
 * path-to-resource map, write encodes it little-endian and stores it through the file manager, and
 * load walks a range of a parsed log's children, loading each listed resource through get and at
 * once giving up the reference through drop.
 */
#include "engine/resources/cResourceLog.h"

#include "engine/text/cFont.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/sound/cSoundSample.h"
#include "engine/text/conversions.h"
#include "engine/xml/fromWString.h"
#include "engine/xml/iXML.h"

#include <memory>
#include <vector>

namespace
{

// Each UTF-16 code unit becomes two bytes, low byte first, with no byte-order mark: u'A' (0x0041)
// gives 0x41, 0x00.
std::vector<Byte> utf16le(const WString& text)
{
    std::vector<Byte> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text)
    {
        bytes.push_back(static_cast<Byte>(unit & 0xFF));
        bytes.push_back(static_cast<Byte>(unit >> 8));
    }
    return bytes;
}

} // namespace

WString cResourceLog::text(const cResourceManager& cache)
{
    WString log = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n";
    for (const auto& [path, resource] : cache.getResources())
    {
        Int type = resource->getType();
        if (type == RT_ATLAS)
            continue;
        // The type is written as its enum number.
        log += u"<Tag Path=\"" + toWString(path) + u"\" Type=\"" + toWString(type) + u"\" />\n";
    }
    log += u"</ResourceLog>";
    return log;
}

void cResourceLog::write(const cResourceManager& cache, const String& path)
{
    Engine::guard("void cResourceManager::resourcesToLog(const String& _path)", [&] {
        std::vector<Byte> bytes = utf16le(text(cache));
        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr)
            throw Engine::cTrace("There is no file index to write \"" + path + "\" to.");
        std::unique_ptr<iFile> file(files->create(path, true));
        // A short write raises inside the guard; the unique_ptr still deletes the file object
        // then.
        if (file->write(bytes.data(), static_cast<ULong>(bytes.size())) != bytes.size())
            throw Engine::cTrace("Cannot write the resource log \"" + path + "\".");
        file->close();
    });
}

iResource* cResourceLog::get(cResourceManager& cache, Int type, const String& path)
{
    switch (type)
    {
    case RT_TEXTURE:
        return cache.getTexture(path);
    case RT_ATLAS:
        return cache.getAtlas(path);
    case RT_XML:
        // getXML hands back the document interface; the cast turns it into the same object's
        // resource view.
        return dynamic_cast<iResource*>(cache.getXML(path));
    case RT_SHADER:
        return cache.getShader(path);
    case RT_SOUND:
        return cache.getSound(path);
    case RT_MESH:
        return cache.getMesh(path);
    case RT_ANIMATION:
        return cache.getAnimation(path);
    case RT_FONT:
        return cache.getFont(path);
    default:
        return nullptr;
    }
}

void cResourceLog::drop(iResource* resource)
{
    if (resource == nullptr)
        return;
    // A document's own release keeps it cached; its resource view's does the same.
    if (auto* document = dynamic_cast<iXML*>(resource))
        document->release();
    else
        resource->release();
}

void cResourceLog::load(cResourceManager& cache, iXML* log, UInt first, UInt last)
{
    Engine::guard("void cResourceManager::logToResources(iXML* _log, UInt _first, UInt _last)", [&] {
        if (log == nullptr)
            return;
        const UInt count = log->getNodeCount();
        if (first >= count || first >= last)
            return;
        // Clamped to the children: with 5 children, first 2 and last 10, children 2, 3 and 4 are
        // loaded.
        if (last > count)
            last = count;
        // The children in child order, walked once rather than looked up by position each time.
        auto child = log->getFirst();
        for (UInt i = 0; i < first; ++i)
            ++child;
        for (UInt i = first; i < last; ++i, ++child)
        {
            const iXML& tag = *child->second;
            String path = toString(tag[u"Path"]);
            // A Tag without a type loads nothing.
            Int type = RT_UNKNOWN;
            fromWString(tag[u"Type"], type);
            // Types outside the span RT_TEXTURE to RT_ANIMATION are skipped before anything is
            // loaded.
            if (type < RT_TEXTURE || type > RT_ANIMATION)
                continue;
            // Loads and at once releases: the resource stays only while something else holds it or
            // until the end-of-frame free.
            drop(get(cache, type, path));
        }
    });
}
