/*
 * Caches resources by lower-cased path. m_resources maps each key to its resource and m_paths maps
 * back; m_device holds the resources the graphics reset passes through preUpdate and update.
 * Getters lower the path, then give an added reference to a cached resource of the right type or
 * make, remember and return a new one. A release to 0 queues a resource in m_released, and
 * freeReleasedResources deletes those still unreferenced; the destructor empties the map in three
 * groups, so atlases and documents outlive the resources that may still release them.
 */
#include "engine/resources/cResourceManager.h"

#include "engine/core/Guard.h"
#include "engine/resources/cAtlas.h"
#include "engine/resources/cRemoteTexture.h"
#include "engine/resources/cTexture.h"
#include "engine/files/cFileManager.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cResourceLog.h"
#include "engine/resources/cResourceStatistics.h"
#include "engine/resources/cShader.h"
#include "engine/sound/cSoundSample.h"
#include "engine/text/cFont.h"
#include "engine/core/SysUtils.h"
#include "engine/xml/cXML.h"

#include <vector>

cResourceManager::cResourceManager() = default;

cResourceManager::~cResourceManager() noexcept(false)
{
    Engine::guard("cResourceManager::~cResourceManager()", [&] {
        // First deletes what was already queued and unreferenced.
        freeReleasedResources();
        // Atlases are forgotten, not deleted: the textures deleted here release them, and the next pass
        // deletes them. XML documents go last.
        std::vector<iResource*> documents;
        while (!m_resources.empty())
        {
            // Always the first entry, taken anew each time, because deleting a resource may erase
            // entries from the map while the walk goes on.
            auto first = m_resources.begin();
            String path = first->first;
            iResource* resource = first->second;
            eResourceType type = resource->getType();
            if (type == RT_ATLAS)
            {
                // An atlas is kept in m_forgottenAtlases: when a texture deleted later releases
                // it, the final pass deletes it and its destructor takes it out of that set.
                m_forgottenAtlases.insert(resource);
                removeResourceFromList(path);
            }
            else if (type == RT_XML)
            {
                documents.push_back(resource);
                removeResourceFromList(path);
            }
            else
            {
                resource->destroy();
                // A resource whose destructor did not forget itself must not stop the walk.
                removeResourceFromList(path);
            }
        }
        freeReleasedResources();
        // An atlas some user still holds outlives the cache; it is only reported.
        if (!m_forgottenAtlases.empty())
            sysLog("[cResourceManager] " + std::to_string(m_forgottenAtlases.size()) +
                   " atlas(es) still referenced at shut-down.");
        m_forgottenAtlases.clear();
        // Documents are deleted directly, since their release never queues them.
        for (iResource* document : documents)
            delete document;
        m_released.clear();
        // The remaining sets are emptied without touching their pointers.
        m_device.clear();
        m_paths.clear();
    });
}

String cResourceManager::toKey(const String& path)
{
    // Only ASCII A to Z are lowered, other bytes stay: "UI/Btn.PNG" becomes "ui/btn.png".
    String key = path;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

eResourceType cResourceManager::getExtensionType(const String& extension)
{
    static const std::map<String, eResourceType> table = {
        {"dds", RT_TEXTURE},    {"jng", RT_TEXTURE}, {"png", RT_TEXTURE}, {"png4444", RT_TEXTURE},
        {"png565", RT_TEXTURE}, {"jpg", RT_TEXTURE}, {"tga", RT_TEXTURE}, {"bmp", RT_TEXTURE},
        {"atlas", RT_ATLAS},    {"xml", RT_XML},     {"fnt", RT_FONT},    {"vsh", RT_SHADER},
        {"ogg", RT_SOUND},      {"wav", RT_SOUND},   {"mesh", RT_MESH},   {"anim", RT_ANIMATION},
    };
    // An exact match: an extension missing from the table, or written in capitals, gives
    // RT_UNKNOWN.
    auto found = table.find(extension);
    return found != table.end() ? found->second : RT_UNKNOWN;
}

iResource* cResourceManager::findCached(const String& key, eResourceType expected)
{
    auto found = m_resources.find(key);
    if (found == m_resources.end())
        return nullptr;
    // A cached resource of another type under the same key raises instead of being replaced; a hit
    // costs the caller a new reference.
    if (found->second->getType() != expected)
        throw "Wrong resource type.";
    return found->second->addRef();
}

void cResourceManager::remember(const String& key, iResource* resource)
{
    // Overwrites any entry of the key; the reverse map lets a resource find its key when it is
    // deleted.
    m_resources[key] = resource;
    m_paths[resource] = key;
}

iXML* cResourceManager::getXML(const String& path)
{
    return Engine::guard("iXML * cResourceManager::getXML(const String &_path)", [&]() -> iXML* {
        String key = toKey(path);
        if (iResource* cached = findCached(key, RT_XML))
            return dynamic_cast<iXML*>(cached);
        // A new document is cached but not put in the device set.
        auto* document = new cXML(key);
        remember(key, document);
        return document;
    });
}

iResource* cResourceManager::getLoadedResource(const String& path) const
{
    // Looks up without adding a reference.
    auto found = m_resources.find(toKey(path));
    return found != m_resources.end() ? found->second : nullptr;
}

iResource* cResourceManager::getAtlas(const String& path)
{
    return Engine::guard("iResource* cResourceManager::getAtlas(const String& _path)", [&]() -> iResource* {
        iResource* atlas = getResource<cAtlas>(path, RT_ATLAS);
        addDeviceResource(atlas);
        return atlas;
    });
}

cTexture* cResourceManager::getTexture(const String& path)
{
    return Engine::guard("iResource* cResourceManager::getTexture(const String& _path)", [&]() -> cTexture* {
        // The test runs on the lowered path, so "HTTPS://" is a web address too.
        const String key = toKey(path);
        const Bool remote = key.rfind("http://", 0) == 0 || key.rfind("https://", 0) == 0;
        auto* texture = static_cast<cTexture*>(remote ? getResource<cRemoteTexture>(key, RT_TEXTURE)
                                                      : getResource<cTexture>(key, RT_TEXTURE));
        addDeviceResource(texture);
        return texture;
    });
}

void cResourceManager::reloadAtlasTextures(void (*onEach)(), void (*onDone)())
{
    Engine::guard("void cResourceManager::reloadAtlasTextures(void (*_on_each)(), void (*_on_done)())", [&] {
        // A copy: a callback may make or drop resources.
        std::vector<iResource*> resources;
        for (auto& [path, resource] : m_resources)
            resources.push_back(resource);
        // onEach runs once per reloadTexture call; an atlas reached through its own entry and
        // through a texture is reloaded, and counted, once for each.
        for (iResource* resource : resources)
        {
            cAtlas* atlas = nullptr;
            if (resource->getType() == RT_ATLAS)
                atlas = dynamic_cast<cAtlas*>(resource);
            else if (auto* texture = dynamic_cast<cTexture*>(resource))
                atlas = texture->getAtlas();
            if (atlas == nullptr)
                continue;
            atlas->reloadTexture();
            if (onEach != nullptr)
                onEach();
        }
        if (onDone != nullptr)
            onDone();
    });
}

void cResourceManager::unloadAtlasTextures()
{
    Engine::guard("void cResourceManager::unloadAtlasTextures()", [&] {
        // Unlike the reload, only entries whose type is RT_ATLAS are reached, and no callback
        // runs.
        for (auto& [path, resource] : m_resources)
            if (resource->getType() == RT_ATLAS)
                if (auto* atlas = dynamic_cast<cAtlas*>(resource))
                    atlas->unloadTexture();
    });
}

cSoundSample* cResourceManager::getSound(const String& path)
{
    return static_cast<cSoundSample*>(getResource<cSoundSample>(path, RT_SOUND));
}

void cResourceManager::removeResourceFromList(const String& path)
{
    Engine::guard("void cResourceManager::removeResourceFromList(const String& _path)", [&] {
        // The path must already be a key; the lookup is exact.
        auto found = m_resources.find(path);
        if (found == m_resources.end())
            return;
        iResource* resource = found->second;
        m_resources.erase(found);
        m_paths.erase(resource);
        m_device.erase(resource);
    });
}

void cResourceManager::removeResourceFromList(iResource* resource)
{
    Engine::guard("void cResourceManager::removeResourceFromList(iResource* _res)", [&] {
        auto found = m_paths.find(resource);
        if (found != m_paths.end())
        {
            auto entry = m_resources.find(found->second);
            // The key entry is erased only while it still holds this resource, so a resource made
            // anew under the same key stays cached.
            if (entry != m_resources.end() && entry->second == resource)
                m_resources.erase(entry);
            m_paths.erase(found);
        }
        m_device.erase(resource);
        // A resource deleted while queued (the destructor pass deletes directly) must not be looked at
        // again.
        m_released.erase(resource);
        m_releasing.erase(resource);
        m_forgottenAtlases.erase(resource);
    });
}

void cResourceManager::preResetGraphics()
{
    // Every device resource releases its device objects before the device is reset;
    // restoreGraphics then calls update on the same set.
    for (iResource* resource : m_device)
        resource->preUpdate();
}

void cResourceManager::restoreGraphics()
{
    for (iResource* resource : m_device)
        resource->update();
}

void cResourceManager::refresh()
{
    // Atlases are rebuilt by releasing their texture and making it again from the file.
    for (auto& [path, resource] : m_resources)
        if (resource->getType() == RT_ATLAS)
        {
            resource->preUpdate();
            resource->update();
        }
}

const String& cResourceManager::getResourceName(const iResource* resource) const
{
    auto found = m_paths.find(resource);
    // A resource the cache does not know raises.
    if (found == m_paths.end())
        throw "Unknown resource.";
    return found->second;
}

void cResourceManager::onResourceReleased(iResource* resource)
{
    // Documents are never queued: a document stays cached until the cache goes.
    if (resource->getType() == RT_XML)
        return;
    m_released.insert(resource);
}

void cResourceManager::freeReleasedResources()
{
    Engine::guard("void cResourceManager::freeReleasedResources()", [&] {
        // Deleting a resource can release others, which land in m_released during the pass; the
        // outer loop repeats until no pass adds any.
        while (!m_released.empty())
        {
            // Swapping keeps the set being walked apart from the one that fills during the walk.
            m_releasing.swap(m_released);
            m_released.clear();
            while (!m_releasing.empty())
            {
                iResource* resource = *m_releasing.begin();
                m_releasing.erase(m_releasing.begin());
                // A resource fetched again since its release has references and is left alive.
                if (resource != nullptr && !resource->isReferenced())
                    resource->destroy();
            }
        }
    });
}

void cResourceManager::returnKeptMemory()
{
    cXmlNode::returnKeptMemory();
}

void cResourceManager::unloadUselessResource(const String& path)
{
    auto found = m_resources.find(path);
    // Gives up one reference, only while any remain; the path is looked up as given, so it must be
    // a key.
    if (found != m_resources.end() && found->second->isReferenced())
        found->second->release();
}

cFont* cResourceManager::getFont(const String& path)
{
    return static_cast<cFont*>(getResource<cFont>(path, RT_FONT));
}

iResource* cResourceManager::getMesh(const String& path)
{
    return Engine::guard("iResource* cResourceManager::getMesh(const String& _path)", [&]() -> iResource* {
        String key = toKey(path);
        if (iResource* cached = findCached(key, RT_MESH))
            return cached;
        // Meshes are made through iMesh::create and joined to the device set directly.
        iResource* made = iMesh::create(key);
        remember(key, made);
        m_device.insert(made);
        return made;
    });
}

iResource* cResourceManager::getAnimation(const String& path)
{
    return getResource<cAnimation>(path, RT_ANIMATION);
}

iResource* cResourceManager::getShader(const String& path)
{
    iResource* shader = getResource<cShader>(path, RT_SHADER);
    // Shaders join the device set.
    m_device.insert(shader);
    return shader;
}

void cResourceManager::resourcesToLog(const String& path)
{
    cResourceLog::write(*this, path);
}

void cResourceManager::logToResources(iXML* log, UInt first, UInt last)
{
    cResourceLog::load(*this, log, first, last);
}

iResource* cResourceManager::getResourceByPath(const String& path)
{
    // The type comes from the file extension; an unknown one loads nothing and gives null.
    return cResourceLog::get(*this, getExtensionType(cFileManager::getFileExt(path)), path);
}

void cResourceManager::getResourceNames(std::set<String>& names)
{
    // The set is emptied first, then filled with every key.
    names.clear();
    for (const auto& [path, resource] : m_resources)
        names.insert(path);
}

void cResourceManager::printStatistics(iFile* file)
{
    Engine::guard("void cResourceManager::printStatistics(iFile* _file)", [&] {
        cResourceStatistics statistics;
        statistics.collect(*this);
        statistics.write(file);
    });
}
